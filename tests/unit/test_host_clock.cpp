// The sequencer's clock on a small graph: a number source, the clock and a recorder of
// everything it sends, with the host's transport scripted block by block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QX_DSP_FixedValueToINT_FLOAT.h"
#include "QX_DSP_Host_Clock_x8.h"
#include "QX_ModuleTypeIds.h"
#include "QX_TagMap.h"
#include "scripted_transport.h"

using namespace dwtest;
namespace pt = qx::paramtable;
using Clock = QX_DSP_Host_Clock_x8;
using qx::types::kFixedNumberSource;
using qx::types::kHostClock;

namespace {

constexpr int kClockModule = 1, kRecorderModule = 2;
constexpr int kRunSwitchTag = pt::kMute.tag(0);  // a free on/off tag standing in for a switch
constexpr double kSamplesPerQuarter = 22050.0;   // 120 BPM at 44,100 Hz
constexpr float kSixteenth = 12.0f / 14.0f;      // "1/16" on the Speed list
constexpr float kThirtySecond = 1.0f;            // "1/32"

struct Layout {
  bool positionForm = true;
  int resyncOutput = 1;  // the number source output (= its value) on pin 1
  bool runSwitch = false;
};

LayoutTable clockLayout(Layout l = {}) {
  LayoutTable t;
  t.module(kFixedNumberSource, {fixedLink(0, 0), fixedLink(1, 1), fixedLink(2, 2)});
  t.module(kHostClock, {tagLink(Clock::kInPlay, pt::kPlayTag), tagLink(Clock::kInPlayMode, pt::kPlayModeTag),
                        moduleLink(Clock::kInResyncMode, kFixedNumberSource, static_cast<uint8_t>(l.resyncOutput))});
  QX_DSPLayoutRecord& clock = t.records.back();
  int d = 3;
  auto add = [&](QX_DSPLink link) { clock.links[d++] = link; };
  for (int k = 0; k < 8; ++k) add(tagLink(static_cast<uint8_t>(Clock::kInSpeed + k), static_cast<int16_t>(pt::speedTag(k))));
  add(tagLink(Clock::kInSpeed + Clock::kFillChannel, pt::kFillSpeedTag));
  for (int c = 0; c < Clock::kChannels; ++c)
    add(moduleLink(static_cast<uint8_t>(Clock::kInChannelEnable + c), kFixedNumberSource, 2));
  if (l.positionForm) add(moduleLink(Clock::kInPositionForm, kFixedNumberSource, 2));
  if (l.runSwitch) add(tagLink(Clock::kInRunSwitch, kRunSwitchTag));
  clock.links[d].inPin = qx::kLinksEnd;

  t.module(kRecorderFirst, {moduleLink(Clock::kOutPlayState, kHostClock, Clock::kOutPlayState),
                            moduleLink(Clock::kOutTempo, kHostClock, Clock::kOutTempo)});
  QX_DSPLayoutRecord& rec = t.records.back();
  for (int c = 0; c < Clock::kChannels; ++c)
    rec.links[2 + c] = moduleLink(static_cast<uint8_t>(Clock::kOutStepPulse + c), kHostClock,
                                  static_cast<uint8_t>(Clock::kOutStepPulse + c));
  rec.links[2 + Clock::kChannels].inPin = qx::kLinksEnd;
  t.end();
  return t;
}

struct ClockGraph : TransportGraph {
  explicit ClockGraph(Layout l = {}, int blockSize = 128, float rate = 44100.0f)
      : TransportGraph(clockLayout(l),
                       {{kFixedNumberSource, kFixedNumberSource, createPlain<QX_DSP_FixedValueToINT_FLOAT>},
                        {kHostClock, kHostClock, createPlain<Clock>}},
                       blockSize, rate) {}

  // Own count or host follow, "Play" on, the Kick at `speed`, the Fill at "1/16"; the
  // first block applies it all, and the journal starts after it.
  void setUp(bool ownCount, float speed = kSixteenth, float play = 1.0f) {
    set(pt::kPlayModeTag, ownCount ? 1.0f : 0.0f);
    set(pt::kPlayTag, play);
    set(pt::speedTag(0), speed);
    set(pt::kFillSpeedTag, 6.0f / 8.0f);  // "1/16" on the Fill list
    block(128);
    journal().clear();
    transport.requests.clear();
  }
  // "Play" off for a block, then on: the own count starts at the returned time.
  uint64_t startOwnCount() {
    set(pt::kPlayTag, 0.0f);
    block(128);
    journal().clear();
    set(pt::kPlayTag, 1.0f);
    return now();
  }
};

// Messages the recorder was sent on one pin, in order.
std::vector<Received> sentTo(int pin) {
  std::vector<Received> v;
  for (const Received& r : journal().queued)
    if (r.module == kRecorderModule && r.inPin == pin) v.push_back(r);
  return v;
}

// Expects pulse n at from + ceil(n x samplesPerStep), one sample later allowed where that
// product is whole, with the step number n in the float.
void expectStepGrid(const std::vector<Received>& pulses, uint64_t from, double samplesPerStep,
                    int firstStep = 0, int stepStride = 1) {
  for (size_t i = 0; i < pulses.size(); ++i) {
    const int n = firstStep + static_cast<int>(i) * stepStride;
    const double exact = (n - firstStep) * samplesPerStep;
    const auto expected = static_cast<uint64_t>(std::ceil(exact));
    const uint64_t at = pulses[i].time - from;
    const bool whole = exact == std::floor(exact);
    EXPECT_TRUE(at == expected || (whole && at == expected + 1))
        << "step " << n << " at " << at << ", expected " << expected;
    EXPECT_EQ(static_cast<int>(pulses[i].floatValue), n) << "step " << n;
    EXPECT_LT(pulses[i].floatValue - n, 0.1f) << "step " << n;
    EXPECT_EQ(pulses[i].intValue, 10);
  }
}

}  // namespace

TEST(HostClock, OwnCountPulsesEverySixteenthFromThePlayStart) {
  ClockGraph g;
  g.setUp(true);
  const uint64_t s = g.startOwnCount();
  g.run(44100 * 2, 128);

  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_EQ(kick.size(), 16u) << "two seconds of sixteenths at 120 BPM, the first at the start";
  expectStepGrid(kick, s, 5512.5);
  const auto play = sentTo(Clock::kOutPlayState);
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].time, s);
  EXPECT_EQ(play[0].intValue, 10);
  EXPECT_EQ(play[0].floatValue, 1.0f);
}

TEST(HostClock, PlayOffStopsTheDrumsButNotTheFill) {
  ClockGraph g;
  g.setUp(true);
  g.set(pt::kPlayTag, 0.0f);
  g.run(44100, 128);
  EXPECT_TRUE(sentTo(Clock::kOutStepPulse).empty());
  EXPECT_EQ(sentTo(Clock::kOutStepPulse + Clock::kFillChannel).size(), 8u)
      << "the own count goes on and the Fill channel keeps pulsing";
}

TEST(HostClock, AskTheHostOncePerSubBlockWithTheTimeFilter) {
  ClockGraph g(Layout{}, 128);
  g.setUp(false);
  g.run(4 * 512, 512);
  ASSERT_EQ(g.transport.requests.size(), 16u) << "host blocks of 512 run as four sub-blocks of 128";
  for (const TimeRequest& r : g.transport.requests) EXPECT_EQ(r.filter, 0x600);
}

TEST(HostClock, TheTempoIsSentOnceWhenItChanges) {
  struct Case {
    double hostTempo;
    std::vector<std::pair<int32_t, float>> sent;  // output 1 after the change
    double heldTempo;                             // the tempo the steps then run at
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.0, {{120, 12.0f}}, 120.0},        {nan, {}, 100.0},
      {-50.0, {}, 100.0},                  {1e12, {{10000, 1000.0f}}, 10000.0},
      {std::numeric_limits<double>::infinity(), {}, 100.0},
      {150.0, {{150, 15.0f}}, 150.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostTempo);
    ClockGraph g;
    g.transport.tempo = 100.0;
    g.setUp(true);
    const uint64_t s = g.startOwnCount();
    g.transport.tempo = c.hostTempo;
    g.run(44100, 128);
    const auto tempo = sentTo(Clock::kOutTempo);
    ASSERT_EQ(tempo.size(), c.sent.size());
    for (size_t i = 0; i < tempo.size(); ++i) {
      EXPECT_EQ(tempo[i].time, s);
      EXPECT_EQ(tempo[i].intValue, c.sent[i].first);
      EXPECT_EQ(tempo[i].floatValue, c.sent[i].second);
    }
    // The steps run at the tempo in force; at 10,000 BPM the dead time lets every
    // second or third sixteenth through.
    const auto kick = sentTo(Clock::kOutStepPulse);
    ASSERT_GE(kick.size(), 2u);
    const double perStep = 60.0 / c.heldTempo / 4.0 * 44100.0;
    if (c.heldTempo <= 150.0) expectStepGrid(kick, s, perStep);
    else EXPECT_GE(kick[1].time - kick[0].time, 882u);
  }
}

TEST(HostClock, HostFollowStartsAtTheHostPosition) {
  struct Case {
    double ppq;
    uint64_t firstPulse;  // after the start, allowed one later
    int firstStep;
  };
  const Case cases[] = {
      {0.0, 0, 0},
      {0.3, 4410, 2},   // step 1 is past its first tenth; step 2 starts 0.2 quarter notes on
      {0.26, 0, 1},     // 1.04 steps: within step 1's first tenth
      {3.995, 110, 16},  // 0.02 steps before the next bar's first step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppq);
    ClockGraph g;
    g.setUp(false);
    g.transport.position = c.ppq;
    g.transport.playing = true;
    const uint64_t s = g.now();
    g.run(44100, 128);
    const auto kick = sentTo(Clock::kOutStepPulse);
    ASSERT_FALSE(kick.empty());
    const uint64_t at = kick[0].time - s;
    EXPECT_TRUE(at == c.firstPulse || at == c.firstPulse + 1) << at;
    EXPECT_EQ(static_cast<int>(kick[0].floatValue), c.firstStep);
    const auto play = sentTo(Clock::kOutPlayState);
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0].time, s);
    EXPECT_EQ(play[0].intValue, 10);
  }
}

TEST(HostClock, HostJumpsBackAtABlockStart) {
  struct Case {
    double from;      // where the clock is when the host jumps to 0
    bool playing;
    bool pulseAtJump;
  };
  const Case cases[] = {
      {15.9, true, true},    // the step 63 pulse is 0.15 quarter notes old: step 0 sounds
      {15.76, true, false},  // within 20 ms of the step 63 pulse: no pulse there
      {15.9, false, false},  // stopped: nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ClockGraph g;
    g.setUp(false);
    constexpr int kBlocks = 6;
    g.transport.position = c.from - kBlocks * 128 / kSamplesPerQuarter;
    g.transport.playing = true;
    g.run(kBlocks * 128, 128);
    if (!c.playing) {
      g.transport.playing = false;
      g.run(128, 128);
    }
    EXPECT_NEAR(g.transport.position, c.from, 1e-9);
    journal().clear();
    g.transport.position = 0.0;
    const uint64_t jump = g.now();
    g.run(128, 128);
    const auto kick = sentTo(Clock::kOutStepPulse);
    if (c.pulseAtJump) {
      ASSERT_EQ(kick.size(), 1u);
      EXPECT_EQ(kick[0].time, jump);
      EXPECT_EQ(kick[0].floatValue, 0.0f);
    } else {
      EXPECT_TRUE(kick.empty());
    }
    if (!c.playing) continue;
    journal().clear();
    g.run(44100, 128);
    const auto later = sentTo(Clock::kOutStepPulse);
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(static_cast<int>(later[0].floatValue), 1) << "counting on from the new position";
  }
}

TEST(HostClock, WithoutResyncAJumpBackLocksTheClockToItsOwnCount) {
  ClockGraph g(Layout{.resyncOutput = 0});
  g.setUp(false);
  g.transport.position = 4.0;
  g.transport.playing = true;
  g.run(22050, 128);  // to 5.0 quarter notes: steps 16..19
  journal().clear();
  g.transport.position = 1.0;  // a bar back
  g.run(22000, 128);
  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_EQ(kick.size(), 4u);
  EXPECT_EQ(static_cast<int>(kick[0].floatValue), 20) << "the clock ignores the host";
  const auto tempo = sentTo(Clock::kOutTempo);
  ASSERT_EQ(tempo.size(), 1u) << "the tempo goes out again once, after the lock";
  EXPECT_EQ(tempo[0].intValue, 120);

  journal().clear();
  g.transport.playing = false;
  g.run(128, 128);
  g.transport.position = 2.0;
  g.transport.playing = true;
  g.run(128, 128);
  const auto restart = sentTo(Clock::kOutStepPulse);
  ASSERT_EQ(restart.size(), 1u) << "a new start follows the host again";
  EXPECT_EQ(restart[0].floatValue, 8.0f);
}

TEST(HostClock, SmallLeadsStandFourRunsAndTheFifthTakesTheHost) {
  // The own count runs a hair ahead of the host, so after the 10 ms guard (blocks 0 to 3
  // take the host's position) every fifth block takes it: blocks 9, 14, ..., 39 start
  // with no slight lead counted. From block 39 on the host reports its position 0.01
  // quarter notes (220.5 samples) behind: the clock keeps its own in blocks 39 to 42 and
  // takes the host's in block 43. Step 1 falls in block 41 and keeps its time; step 2
  // comes 220.5 samples late.
  ClockGraph g;
  g.setUp(false);
  constexpr int kStepOneAt = 41 * 128 + 64;
  g.transport.position = 0.25 - kStepOneAt / kSamplesPerQuarter;
  g.transport.playing = true;
  const uint64_t s = g.now();
  g.run(39 * 128, 128);
  for (int b = 0; b < 100; ++b) {
    const double saved = g.transport.position;
    g.transport.position = saved - 0.01;
    g.block(128);
    g.transport.position = saved + 128 / kSamplesPerQuarter;
  }
  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_GE(kick.size(), 3u);
  EXPECT_EQ(kick[0].time, s);
  const uint64_t first = kick[1].time - s, second = kick[2].time - s;
  EXPECT_TRUE(first == kStepOneAt || first == kStepOneAt + 1) << first;
  EXPECT_TRUE(second == kStepOneAt + 5733 || second == kStepOneAt + 5734) << second;
}

TEST(HostClock, TheDeadTimeLetsOnlyEverySecondThirtySecondThroughAt400Bpm) {
  ClockGraph g;
  g.transport.tempo = 400.0;
  g.setUp(true, kThirtySecond);
  const uint64_t s = g.startOwnCount();
  g.run(44100, 128);
  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_GE(kick.size(), 20u);
  // 18.75 ms steps against 20 ms of dead time.
  expectStepGrid(kick, s, 60.0 / 400.0 / 8.0 * 44100.0, 0, 2);
}

TEST(HostClock, ASpeedChangeWaitsARingAndPulsesAtTheNextStep) {
  ClockGraph g;
  g.setUp(true);
  const uint64_t s = g.now() - 128;  // the own count started at the set-up block
  g.run(2048, 128);                  // to 2,176 samples: inside step 0 of "1/16"
  journal().clear();
  g.set(pt::speedTag(0), 13.0f / 14.0f);  // "1/16T": six steps a quarter, 3,675 samples
  g.run(44100, 128);
  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_FALSE(kick.empty());
  EXPECT_TRUE(kick[0].time - s == 3675u || kick[0].time - s == 3676u) << kick[0].time - s;
  EXPECT_EQ(static_cast<int>(kick[0].floatValue), 1);
}

TEST(HostClock, RateIndicesOutsideTheTableAreHeldToIt) {
  // Index -5 counts as the first entry (a step a bar), 99 as the last (never a pulse).
  ClockGraph g;
  g.setUp(true);
  QX_ModuleBase* clock = g.e->graph.modules[kClockModule];
  const uint64_t s = g.now();
  clock->AddLinkMsg(s, Clock::kInSpeed, 0, -5, -0.5f, nullptr);
  clock->AddLinkMsg(s, Clock::kInSpeed + Clock::kFillChannel, 0, 99, 9.9f, nullptr);
  g.run(44100 * 5, 128);
  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_EQ(kick.size(), 2u) << "a step every two seconds";
  EXPECT_NEAR(static_cast<double>(kick[1].time - kick[0].time), 88200.0, 1.0);
  EXPECT_TRUE(sentTo(Clock::kOutStepPulse + Clock::kFillChannel).empty());
}

TEST(HostClock, StartStopStartRepeatsTheDrumsFirstStepButNotTheFills) {
  ClockGraph g;
  g.setUp(false);
  g.transport.position = 0.25 - 10 / kSamplesPerQuarter;  // step 1 ten samples on
  g.transport.playing = true;
  g.run(128, 128);
  g.transport.playing = false;
  g.run(1024, 128);
  const auto fillBefore = sentTo(Clock::kOutStepPulse + Clock::kFillChannel).size();
  ASSERT_EQ(sentTo(Clock::kOutStepPulse).size(), 1u);
  journal().clear();
  g.transport.playing = true;
  const uint64_t again = g.now();
  g.run(128, 128);
  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_EQ(kick.size(), 1u);
  EXPECT_EQ(kick[0].time, again);
  EXPECT_EQ(fillBefore, 1u);
  EXPECT_TRUE(sentTo(Clock::kOutStepPulse + Clock::kFillChannel).empty());
  const auto play = sentTo(Clock::kOutPlayState);
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].intValue, 10);
}

TEST(HostClock, StoppedWithHoldNothingMoves) {
  ClockGraph g;
  g.setUp(false);
  g.transport.playing = true;
  g.run(2000, 100);
  journal().clear();
  g.transport.playing = false;
  const uint64_t stop = g.now();
  g.run(44100, 128);
  const auto play = sentTo(Clock::kOutPlayState);
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].time, stop);
  EXPECT_EQ(play[0].intValue, 0);
  EXPECT_EQ(play[0].floatValue, 0.0f);
  EXPECT_TRUE(sentTo(Clock::kOutStepPulse).empty());
  EXPECT_TRUE(sentTo(Clock::kOutStepPulse + Clock::kFillChannel).empty());
}

TEST(HostClock, APreRollSendsNothingUntilTheSongStarts) {
  ClockGraph g;
  g.setUp(false);
  g.transport.position = -0.5;
  g.transport.playing = true;
  const uint64_t s = g.now();
  g.run(22050, 128);
  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_FALSE(kick.empty());
  const uint64_t at = kick[0].time - s;
  EXPECT_TRUE(at == 11025 || at == 11026) << at;
  EXPECT_EQ(static_cast<int>(kick[0].floatValue), 0);
}

TEST(HostClock, ThePulseFormIsATriggerOfOneSample) {
  ClockGraph g(Layout{.positionForm = false});
  g.setUp(true);
  g.run(6000, 128);
  const auto kick = sentTo(Clock::kOutStepPulse);
  ASSERT_EQ(kick.size(), 2u);
  EXPECT_EQ(kick[0].intValue, 10);
  EXPECT_EQ(kick[0].floatValue, 1.0f);
  EXPECT_EQ(kick[1].time, kick[0].time + 1);
  EXPECT_EQ(kick[1].intValue, 0);
  EXPECT_EQ(kick[1].floatValue, 0.0f);
}

TEST(HostClock, PositionsTheHostCannotMeanStandInForTheOwnCount) {
  const double huge = 1e300, nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {huge, -huge, nan, 1e8 + 1}) {
    SCOPED_TRACE(bad);
    ClockGraph g;
    g.setUp(false);
    g.transport.playing = true;
    const uint64_t s = g.now();
    g.run(128 * 10, 128);
    g.transport.position = bad;
    g.run(44100 - 1280, 128);
    const auto kick = sentTo(Clock::kOutStepPulse);
    ASSERT_EQ(kick.size(), 8u);
    expectStepGrid(kick, s, 5512.5);
  }
}

TEST(HostClock, NoTimeInformationMeansNoRun) {
  ClockGraph g;
  g.setUp(true);
  g.transport.answers = false;
  g.run(44100, 128);
  EXPECT_TRUE(journal().queued.empty());
  g.transport.answers = true;
  g.run(128, 128);
  const auto kick = sentTo(Clock::kOutStepPulse);
  EXPECT_TRUE(kick.empty()) << "the position did not move: step 0 is past";
  g.run(5512, 128);
  ASSERT_EQ(sentTo(Clock::kOutStepPulse).size(), 1u);
}

TEST(HostClock, TheRunSwitchSilencesOnceAndSleeps) {
  ClockGraph g(Layout{.runSwitch = true});
  g.set(kRunSwitchTag, 0.0f);
  g.setUp(true);
  const auto silenced = journal().queued.size();
  g.run(1280, 128);
  EXPECT_TRUE(g.transport.requests.empty()) << "asleep: no time requests";
  EXPECT_EQ(silenced, 0u);
  g.set(kRunSwitchTag, 1.0f);
  g.run(128, 128);
  EXPECT_EQ(g.transport.requests.size(), 1u);
  journal().clear();
  g.set(kRunSwitchTag, 0.0f);
  const uint64_t off = g.now();
  g.run(1280, 128);
  // Off: zeros on the play state and the nine pulse outputs, at once, then sleep.
  const auto& q = journal().queued;
  ASSERT_EQ(q.size(), 10u);
  for (const Received& r : q) {
    EXPECT_EQ(r.time, off);
    EXPECT_EQ(r.intValue, 0);
  }
  EXPECT_EQ(g.transport.requests.size(), 1u);
}

TEST(HostClock, EverySubBlockOfALongHostBlockSeesTheRepeatedPosition) {
  // Host blocks of 4,096 run as 32 sub-blocks that all get the block's first position;
  // the own count must carry them all, never the stale figure.
  for (int hostBlock : {512, 4096}) {
    SCOPED_TRACE(hostBlock);
    ClockGraph g(Layout{}, hostBlock);
    g.setUp(false);
    g.transport.playing = true;
    const uint64_t s = g.now();
    g.run(44100 * 2, hostBlock);
    const auto kick = sentTo(Clock::kOutStepPulse);
    ASSERT_EQ(kick.size(), 16u);
    expectStepGrid(kick, s, 5512.5);
  }
}

TEST(HostClock, TheFirstPlayMessageAfterABuildStartsTheOwnCountEvenAtZero) {
  ClockGraph g;
  g.set(pt::kPlayModeTag, 1.0f);
  g.set(pt::kPlayTag, 0.0f);
  g.block(128);
  g.e->suspend();
  g.e->setSampleRate(48000.0f);  // a rebuild: every value, "Play" 0 too, is sent again
  g.e->resume();
  journal().clear();
  g.block(128);
  const auto play = sentTo(Clock::kOutPlayState);
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].time, 1u);
  EXPECT_EQ(play[0].intValue, 10);
  EXPECT_TRUE(sentTo(Clock::kOutStepPulse).empty()) << "with Play at 0 the drums stay silent";
}

TEST(HostClock, HoursStoppedLeaveTheDeadTimeRunOut) {
  // Stopped with hold, every run lowers each channel's dead time by its length: after
  // 2^31 samples a counter that did not stop at -1 would wrap round to a dead time of
  // years. Three runs of 2^30 samples each stand for twenty hours.
  ClockGraph g;
  g.setUp(false);
  QX_ModuleBase* clock = g.e->graph.modules[kClockModule];
  for (int i = 0; i < 3; ++i) clock->ProcessBlock(0, int64_t{1} << 30);
  g.transport.playing = true;
  g.transport.position = 0.25 - 10 / kSamplesPerQuarter;
  g.run(44100, 128);
  EXPECT_EQ(sentTo(Clock::kOutStepPulse).size(), 8u);
  EXPECT_EQ(sentTo(Clock::kOutStepPulse + Clock::kFillChannel).size(), 8u)
      << "the Fill channel, which a start does not reset, pulses as before";
}
