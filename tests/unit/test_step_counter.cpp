// A drum's step counter on a small graph: pulses from the test in place of the clock's,
// the Kick's Length, Swing, Humanise and Play as parameters, and a recorder of the steps
// and cycle triggers it sends.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "QX_DSP_Counter_Indexing.h"
#include "QX_DSP_FixedValueToINT_FLOAT.h"
#include "QX_HeadlessEditor.h"
#include "QX_ModuleTypeIds.h"
#include "QX_TagMap.h"
#include "scripted_transport.h"

using namespace dwtest;
namespace pt = qx::paramtable;
using Counter = QX_DSP_Counter_Indexing;
using qx::types::kFixedNumberSource;

namespace {

// Drives one step counter with hand-timed pulses and compares the steps, cycle triggers and
// pattern view notices it sends with worked-out values. counterLayout wires a fixed number source,
// the counter and a recorder in that order, which gives the module indices here. CounterGraph
// builds that graph, sets the parameters, runs one block and clears the logs, so nothing from the
// build counts as a result. A test then queues messages, runs blocks past their times and reads
// the shared journal through sentTo or stepsSent.
constexpr int kCounterModule = 1, kRecorderModule = 2;
constexpr int kCounterType = qx::types::stepCounterType(0);
const int kPatternView = pt::kPatViews.tag(0);

// Output n of the fixed number source carries n tenths, so seedOutput 3 scales the counter's seeds
// by 0.3. Linking the position mode pin makes the counter read step positions from its pulses;
// without that link it counts pulses itself, and Swing and Humanise stay unconnected.
LayoutTable counterLayout(bool positionMode, int seedOutput = 1) {
  LayoutTable t;
  t.module(kFixedNumberSource, {fixedLink(0, 0), fixedLink(1, 1), fixedLink(2, 2), fixedLink(3, 3),
                                fixedLink(4, 4), fixedLink(5, 5), fixedLink(6, 6), fixedLink(7, 7),
                                fixedLink(8, 8)});
  if (positionMode) {
    t.module(kCounterType, {moduleLink(Counter::kInPositionMode, kFixedNumberSource, 2),
                            moduleLink(Counter::kInSeedScale, kFixedNumberSource, static_cast<uint8_t>(seedOutput)),
                            tagLink(Counter::kInLength, static_cast<int16_t>(pt::lengthTag(0))),
                            tagLink(Counter::kInSwing, static_cast<int16_t>(pt::kSwing.tag(0))),
                            tagLink(Counter::kInPlay, pt::kPlayTag), tagLink(Counter::kInTiming, pt::kHumaniseTag),
                            guiLink(Counter::kSlotPatternView, static_cast<int16_t>(kPatternView), 0)});
  } else {
    t.module(kCounterType, {moduleLink(Counter::kInSeedScale, kFixedNumberSource, static_cast<uint8_t>(seedOutput)),
                            tagLink(Counter::kInLength, static_cast<int16_t>(pt::lengthTag(0))),
                            tagLink(Counter::kInPlay, pt::kPlayTag),
                            guiLink(Counter::kSlotPatternView, static_cast<int16_t>(kPatternView), 0)});
  }
  // sentTo compares these input pins with the counter's output constants, so the two numberings
  // must stay the same.
  t.module(kRecorderFirst, {moduleLink(0, kCounterType, Counter::kOutStep), moduleLink(1, kCounterType, Counter::kOutCycle)});
  t.end();
  return t;
}

struct CounterGraph : TransportGraph {
  explicit CounterGraph(bool positionMode = true, int seedOutput = 1)
      : TransportGraph(counterLayout(positionMode, seedOutput),
                       {{kFixedNumberSource, kFixedNumberSource, createPlain<QX_DSP_FixedValueToINT_FLOAT>},
                        {kCounterType, kCounterType, createPlain<Counter>}}) {
    set(pt::lengthTag(0), 15.0f / 63.0f);  // 16 steps
    set(pt::kSwing.tag(0), 0.0f);
    set(pt::kHumaniseTag, 0.0f);
    set(pt::kPlayTag, 1.0f);
    block(128);
    journal().clear();
    QX_ClearHeadlessNotices();
  }
  QX_ModuleBase* counter() { return e->graph.modules[kCounterModule]; }
  void message(uint64_t time, int16_t pin, int32_t i, float f) { counter()->AddLinkMsg(time, pin, 0, i, f, nullptr); }
  void pulse(uint64_t time, float position) { message(time, Counter::kInStepPulse, 10, position); }
  void clockStart(uint64_t time) { message(time, Counter::kInPlayState, 10, 1.0f); }
  // Runs to just past time.
  void runTo(uint64_t time) {
    while (now() <= time) block(128);
  }
};

std::vector<Received> sentTo(int pin) {
  std::vector<Received> v;
  for (const Received& r : journal().queued)
    if (r.module == kRecorderModule && r.inPin == pin) v.push_back(r);
  return v;
}

std::vector<int> stepsSent() {
  std::vector<int> v;
  for (const Received& r : sentTo(Counter::kOutStep)) v.push_back(r.intValue);
  return v;
}

// The counter's timing draws, modelled apart from the class: the open seeds
// scaled in single precision, then b ^= a, a += b.
struct TimingModel {
  uint32_t a, b;
  // Converting the 32-bit seed to float rounds it to 24 significant bits before scaling, and the
  // cast then drops the fraction. Both roundings belong to the expected sequence; the same sum in
  // double could give other delays.
  explicit TimingModel(float scale)
      : a(static_cast<uint32_t>(static_cast<int64_t>(scale * static_cast<float>(0xcb8fade9u)))),
        b(static_cast<uint32_t>(static_cast<int64_t>(scale * static_cast<float>(0x37260451u)))) {}
  // Each call advances the seeds, so it must be made once per step and in step order. The sum
  // wraps at 32 bits; divided by 2^32 it lies in 0 to just below 1, so the truncated delay stays
  // below amount.
  int delay(float amount) {
    b ^= a;
    a += b;
    return static_cast<int>(a / 4294967296.0 * amount);
  }
};

}  // namespace

// The whole part of the position is taken modulo the length, the offset is added and the sum folds
// at 64. Position 15.05 at length 16 and offset 32 gives 15 + 32 = 47; position 20 at length 64
// and offset 48 gives 68, which folds to 4. A fraction of 0.099 still counts as a step's start,
// 0.3 does not. The cycle trigger depends on the step before the offset is added.
TEST(StepCounter, PositionsBecomeStepsOfTheLengthShiftedAndFolded) {
  struct Case {
    int length, offset;
    float position;
    std::optional<int> step;  // none: the pulse is not at a step's start
    bool cycle;
  };
  const Case cases[] = {
      {16, 32, 0.0f, 32, true},    {16, 32, 15.05f, 47, false}, {16, 32, 16.0f, 32, true},
      {64, 48, 20.0f, 4, false},   {64, 0, 63.0f, 63, false},   {16, 0, 5.3f, std::nullopt, false},
      {16, 0, 5.099f, 5, false},   {1, 0, 7.0f, 0, true},       {16, 16, 17.0f, 17, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " steps, offset " << c.offset << ", position " << c.position);
    CounterGraph g;
    g.set(pt::lengthTag(0), (c.length - 1) / 63.0f);
    g.message(g.now(), Counter::kInPatternOffset, c.offset, 0.1f * c.offset);
    g.block(128);
    journal().clear();
    QX_ClearHeadlessNotices();
    const uint64_t t = g.now() + 40;
    g.pulse(t, c.position);
    g.runTo(t + 1);
    const auto steps = sentTo(Counter::kOutStep);
    const auto cycle = sentTo(Counter::kOutCycle);
    const auto notices = QX_HeadlessNotices();
    if (!c.step) {
      EXPECT_TRUE(steps.empty());
      EXPECT_TRUE(notices.empty()) << "a late pulse lights nothing";
      continue;
    }
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].time, t);
    EXPECT_EQ(steps[0].intValue, *c.step);
    EXPECT_EQ(steps[0].floatValue, static_cast<float>(*c.step));
    // A cycle trigger is a pair, on at the step and back to 0 one sample later, which is why the
    // run goes to t + 1.
    ASSERT_EQ(cycle.size(), c.cycle ? 2u : 0u);
    if (c.cycle) {
      EXPECT_EQ(cycle[0].time, t);
      EXPECT_EQ(cycle[0].intValue, 1);
      EXPECT_EQ(cycle[0].floatValue, 10.0f);
      EXPECT_EQ(cycle[1].time, t + 1);
      EXPECT_EQ(cycle[1].floatValue, 0.0f);
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].tag, kPatternView);
    EXPECT_EQ(notices[0].code, 255);
    EXPECT_FLOAT_EQ(notices[0].value, *c.step + 0.2f);
  }
}

// Length 4 ends at step 3, below the start at 4. The span is then held at one step, so position 9
// folds to 0 and lands on the start itself.
TEST(StepCounter, ALengthBelowTheStartCountsOneStep) {
  CounterGraph g;
  g.set(pt::lengthTag(0), 3.0f / 63.0f);
  g.message(g.now(), Counter::kInStart, 4, 0.4f);  // start past the end: no whole cycle
  g.block(128);
  journal().clear();
  const uint64_t t = g.now();
  g.pulse(t, 9.0f);
  g.runTo(t);
  EXPECT_EQ(stepsSent(), std::vector<int>{4});
}

// The delay comes from the interval since the previous pulse, as the next one is not known yet:
// 5,512 samples x 0.5 = 2,756 for steps 1 and 3. A sixteenth at 120 BPM is 5,512.5 samples, hence
// the uneven pulse times.
TEST(StepCounter, SwingDelaysOddStepsByAShareOfThePulseInterval) {
  CounterGraph g;
  g.set(pt::kSwing.tag(0), 1.0f);  // 0.5: odd steps half a step late
  g.block(128);
  journal().clear();
  const uint64_t t = g.now();
  g.pulse(t, 0.0f);
  g.pulse(t + 5512, 1.0f);
  g.pulse(t + 11025, 2.0f);
  g.pulse(t + 16537, 3.0f);
  g.runTo(t + 20000);
  const auto steps = sentTo(Counter::kOutStep);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].time, t);
  EXPECT_EQ(steps[1].time, t + 5512 + 2756);
  EXPECT_EQ(steps[2].time, t + 11025);
  EXPECT_EQ(steps[3].time, t + 16537 + 2756);
}

// If the pause counted as a pulse interval, step 3 would be late by half of at least 441,000
// samples, five seconds. A restart must clear the interval; step 5 then measures 5,513 samples
// from step 4 and is 2,756 late.
TEST(StepCounter, AnOddStepAfterARestartIsNotSwungByThePauseBefore) {
  struct Case {
    const char* restart;
    bool suspend;
    bool viaPlay;
  };
  const Case cases[] = {{"clock start", false, false}, {"clock start after suspend", true, false},
                        {"Play back on", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restart);
    CounterGraph g;
    g.set(pt::kSwing.tag(0), 1.0f);
    g.block(128);
    uint64_t t = g.now();
    g.pulse(t, 0.0f);
    g.pulse(t + 5512, 1.0f);
    g.runTo(t + 5512 + 44100 * 10);  // ten seconds stopped
    if (c.suspend) {
      g.e->suspend();
      g.e->resume();
      g.block(128);
    }
    if (c.viaPlay) {
      g.set(pt::kPlayTag, 0.0f);
      g.block(128);
      g.set(pt::kPlayTag, 1.0f);
      g.block(128);
    }
    journal().clear();
    t = g.now();
    // The clock start is queued ahead of the pulse at the same time; the Play case goes without
    // one to show that Play alone clears the interval.
    if (!c.viaPlay) g.clockStart(t);
    g.pulse(t, 3.0f);
    g.pulse(t + 5512, 4.0f);
    g.pulse(t + 11025, 5.0f);
    g.runTo(t + 20000);
    const auto steps = sentTo(Counter::kOutStep);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].time, t) << "the first odd step is on its pulse";
    EXPECT_EQ(steps[1].time, t + 5512);
    EXPECT_EQ(steps[2].time, t + 11025 + 2756) << "then swing measures again";
  }
}

TEST(StepCounter, HumaniseDelaysRepeatTheirSequenceFromEveryClockStart) {
  for (int drum : {2, 5}) {  // seed scales 0.3 and 0.6
    SCOPED_TRACE(drum);
    CounterGraph g(true, drum + 1);
    const float position = 0.8165f;  // about 40 ms on the square curve of "Humanise (ms)"
    // The DSP value counts in tens of milliseconds, and 10 ms are 441 samples at 44.1 kHz: 4.0 x
    // 441 = 1,764.
    const float amount = g.e->dspValueOf(pt::kHumaniseTag, position) * 441.0f;  // samples
    ASSERT_NEAR(amount, 1764.0f, 1.0f);
    g.set(pt::kHumaniseTag, position);
    g.block(128);
    std::vector<std::vector<uint64_t>> rounds;
    for (int round = 0; round < 2; ++round) {
      journal().clear();
      const uint64_t t = g.now();
      g.clockStart(t);
      for (int n = 0; n < 12; ++n) g.pulse(t + 5512 * n, static_cast<float>(n));
      g.runTo(t + 5512 * 12 + 2000);
      std::vector<uint64_t> delays;
      int n = 0;
      // Delays below 1,764 are shorter than the 5,512 between pulses, so the nth step belongs to
      // the nth pulse. The subtraction is unsigned: an early step would wrap to a huge delay and
      // fail the bound below.
      for (const Received& r : sentTo(Counter::kOutStep)) delays.push_back(r.time - (t + 5512 * n++));
      rounds.push_back(delays);
    }
    ASSERT_EQ(rounds[0].size(), 12u);
    EXPECT_EQ(rounds[0], rounds[1]);
    TimingModel model(0.1f * (drum + 1));
    for (uint64_t d : rounds[0]) {
      EXPECT_LT(static_cast<float>(d), amount);
      EXPECT_EQ(static_cast<int>(d), model.delay(amount));
    }
  }
}

// Play gates the step output, not the notice. Expecting exactly one notice also shows that
// switching Play off sends none itself.
TEST(StepCounter, WithPlayOffThePatternViewStillFollows) {
  CounterGraph g;
  g.set(pt::kPlayTag, 0.0f);
  g.block(128);
  const uint64_t t = g.now();
  g.pulse(t, 6.0f);
  g.runTo(t);
  EXPECT_TRUE(stepsSent().empty());
  const auto notices = QX_HeadlessNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_FLOAT_EQ(notices[0].value, 6.2f);
}

// With 4 steps the range is 0 to 3, and a mode's first pulse gives the end it starts from.
// Ping-pong plays an end once per turn (2, 3, 2), the repeat-ends modes twice (2, 3, 3, 2).
TEST(StepCounter, CountingModesMoveBetweenStartAndEnd) {
  struct Case {
    int mode;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {Counter::kModeUp, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
      {Counter::kModeDown, {3, 2, 1, 0, 3, 2, 1, 0, 3, 2}},
      {Counter::kModePingPongUp, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}},
      {Counter::kModePingPongDown, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0}},
      {Counter::kModeRepeatEndsUp, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1}},
      {Counter::kModeRepeatEndsDown, {3, 2, 1, 0, 0, 1, 2, 3, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CounterGraph g(false);
    g.set(pt::lengthTag(0), 3.0f / 63.0f);
    g.block(128);
    g.message(g.now(), Counter::kInMode, c.mode, 0.1f * c.mode);
    g.block(128);
    journal().clear();
    const uint64_t t = g.now();
    for (int n = 0; n < 10; ++n) g.pulse(t + 1000 * n, 1.0f);
    g.message(t + 10000, Counter::kInStepPulse, 0, 0.0f);  // int 0: no count
    g.runTo(t + 10000);
    EXPECT_EQ(stepsSent(), c.steps);
  }
}

TEST(StepCounter, RandomCountingAndASetPositionRequest) {
  CounterGraph g(false);
  g.set(pt::lengthTag(0), 7.0f / 63.0f);
  g.block(128);
  g.message(g.now(), Counter::kInMode, Counter::kModeRandom, 0.4f);
  g.block(128);
  journal().clear();
  uint64_t t = g.now();
  g.clockStart(t);  // reseeds with 0.1
  for (int n = 0; n < 8; ++n) g.pulse(t + 100 * n, 1.0f);
  g.runTo(t + 800);
  // The step generator's model: seeds 0xcdefab89 and 0x45367201 scaled by 0.1.
  uint32_t a = static_cast<uint32_t>(static_cast<int64_t>(0.1f * static_cast<float>(0xcdefab89u)));
  uint32_t b = static_cast<uint32_t>(static_cast<int64_t>(0.1f * static_cast<float>(0x45367201u)));
  std::vector<int> expected;
  for (int n = 0; n < 8; ++n) {
    b ^= a;
    a += b;
    // Adding 0.5 before truncation rounds to the nearest of steps 0 to 7, so the two end steps get
    // half the share of the others.
    expected.push_back(static_cast<int>(a / 4294967296.0 * 7.0f + 0.5));
  }
  EXPECT_EQ(stepsSent(), expected);

  // Counting up, a request for 5.3 starts at 6 (past the tenth, the next step).
  g.message(g.now(), Counter::kInMode, Counter::kModeUp, 0.0f);
  // The fraction decides here, not the int 5. With 8 steps the count then wraps from 7 to 0.
  g.message(g.now(), Counter::kInSetPosition, 5, 5.3f);
  g.block(128);
  journal().clear();
  t = g.now();
  for (int n = 0; n < 3; ++n) g.pulse(t + 100 * n, 1.0f);
  g.runTo(t + 300);
  EXPECT_EQ(stepsSent(), (std::vector<int>{6, 7, 0}));
}

// A step's notice is step + 0.2; here the value is -2 + 0.2 = -1.8, below any step.
TEST(StepCounter, RunOffDarkensThePatternView) {
  CounterGraph g;
  g.message(g.now(), Counter::kInRun, 0, 0.0f);
  g.block(128);
  const auto notices = QX_HeadlessNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_FLOAT_EQ(notices[0].value, -1.8f);
  journal().clear();
  const uint64_t t = g.now();
  g.pulse(t, 2.0f);
  g.runTo(t);
  EXPECT_TRUE(stepsSent().empty()) << "a stopped counter ignores pulses";
}
