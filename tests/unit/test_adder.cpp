// The summing module on a small table: a signal source feeds its sixteen inputs, tags set
// its selectors, offsets, limits, enable and forced-live input, and a probe reads its sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "QX_DSP_Adder.h"
#include "mixed_graph.h"

using namespace dwtest;
using A = QX_DSP_Adder;

namespace {

constexpr int kAdderType = 6110;
// Tags driving the table: the source's outputs, then the adder's own pins.
constexpr int kSourceTag = 2400;
// The ranges must not overlap: sixteen B selectors take 2440 to 2455, and the three offsets follow
// directly at 2456 to 2458, just below the limits.
constexpr int kSelectorATag = 2420, kSelectorBTag = 2440;
constexpr int kOffsetTag = 2456, kLowerTag = 2459, kUpperTag = 2460, kEnableTag = 2461,
              kForcedTag = 2462;

// Source, (ramp,) adder, probe. With a ramp, input 0 reads a buffer that never announces.
struct AdderGraph {
  // The ramp, when present, takes position 1 and pushes the adder to 2 and the probe to 3. These
  // positions must match the order in which table() adds the modules, because runState() and
  // appliedTo() are asked by position.
  explicit AdderGraph(bool limits, bool rampOnInput0 = false)
      : adder(rampOnInput0 ? 2 : 1), probe(adder + 1), g(table(limits, rampOnInput0),
                                                         {{kRampOutput, kRampOutput, createPlain<RampOutput>}}) {}
  static LayoutTable table(bool limits, bool rampOnInput0) {
    LayoutTable t;
    std::vector<QX_DSPLink> source, links;
    for (int j = 0; j < 16; ++j) source.push_back(tagLink(j, kSourceTag + j));
    addModule(t, kSignalSource, source);
    if (rampOnInput0) t.module(kRampOutput);
    for (int k = 0; k < 16; ++k) {
      // Only input 0 moves to the ramp; inputs 1 to 15 keep reading the source output of their own
      // number, so the source tags mean the same in both tables.
      const int16_t from = rampOnInput0 && k == 0 ? kRampOutput : kSignalSource;
      links.push_back(moduleLink(A::kInData + k, from, k));
      links.push_back(tagLink(A::kInSelectorA + k, kSelectorATag + k));
      links.push_back(tagLink(A::kInSelectorB + k, kSelectorBTag + k));
    }
    for (int i = 0; i < 3; ++i) links.push_back(tagLink(A::kInOffset + i, kOffsetTag + i));
    // Without limits the two pins stay unlinked, which is what selects the plain sum. The limit
    // events from settings() then have no link in this table to act on.
    if (limits) {
      links.push_back(tagLink(A::kInLowerLimit, kLowerTag));
      links.push_back(tagLink(A::kInUpperLimit, kUpperTag));
    }
    links.push_back(tagLink(A::kInEnable, kEnableTag));
    links.push_back(tagLink(A::kInForcedLive, kForcedTag));
    addModule(t, kAdderType, links);
    t.module(kProbe, {moduleLink(0, kAdderType, A::kOutSum)}).end();
    return t;
  }
  // Declaration order counts here: probe is initialised from adder, so adder must come first.
  const int adder, probe;
  MixedGraph g;
};

// The float carries a tenth of the integer, so 10 travels with 1.0 and -1 with -0.1.
TagEvent intAt(uint64_t at, int tag, int32_t v) { return {at, tag, 0.1f * static_cast<float>(v), v}; }

// Selectors equal, the given offsets, limits 0 and 1.1, enabled, nothing forced.
std::vector<TagEvent> settings(float o0 = 0, float o1 = 0, float o2 = 0) {
  // Everything is stamped 1, the time of the first rendered sample, so the settings are in force
  // from the start and element i of a first render belongs to time 1 + i.
  std::vector<TagEvent> ev;
  for (int k = 0; k < 16; ++k) {
    ev.push_back(intAt(1, kSelectorATag + k, 0));
    ev.push_back(intAt(1, kSelectorBTag + k, 0));
  }
  ev.push_back(valueAt(1, kOffsetTag, o0));
  ev.push_back(valueAt(1, kOffsetTag + 1, o1));
  ev.push_back(valueAt(1, kOffsetTag + 2, o2));
  ev.push_back(valueAt(1, kLowerTag, 0.0f));
  ev.push_back(valueAt(1, kUpperTag, 1.1f));
  ev.push_back(intAt(1, kEnableTag, 10));
  ev.push_back(intAt(1, kForcedTag, -1));
  return ev;
}

// What the source writes on output k at sample time t.
float sourceSample(float value, int wiggle, int k, uint64_t t) {
  // The wiggle is given in thousandths: 800 scales the source's live movement by 0.8. With 0 the
  // value is returned untouched, so constants can be compared exactly.
  const float w = static_cast<float>(wiggle) / 1000.0f;
  return wiggle ? value + w * SignalSource::liveWiggle(k, t) : value;
}

}  // namespace

// Every variant: 0 to 16 live inputs, plain and clamped, against a sum made here.
TEST(Adder, EveryVariantMatchesAReferenceSum) {
  int clamped = 0;
  for (bool limits : {false, true}) {
    for (int n = 0; n <= 16; ++n) {
      AdderGraph a(limits);
      std::vector<TagEvent> ev = settings(0.3f, 0.2f, 0.05f);
      float constants[16];
      for (int k = 0; k < 16; ++k) {
        // The constants run from -0.09 to 0.09 and cancel over each group of seven. Inputs 14 and
        // 15 leave -0.15, so with no live input the sum is 0.55 - 0.15 = 0.4, inside the limits;
        // it takes the live inputs to reach them.
        constants[k] = 0.03f * static_cast<float>(k % 7) - 0.09f;
        ev.push_back(k < n ? liveAt(1, kSourceTag + k, constants[k], 800)
                           : valueAt(1, kSourceTag + k, constants[k]));
      }
      const auto out = a.g.render(ev, 640);
      for (int i = 0; i < 640; ++i) {
        const uint64_t t = 1 + static_cast<uint64_t>(i);
        // The reference is summed in double, while the adder's output is float; the tolerance of
        // 2e-6 below covers the rounding of up to nineteen terms.
        double s = 0.3 + 0.2 + 0.05;
        for (int k = 0; k < 16; ++k) s += sourceSample(constants[k], k < n ? 800 : 0, k, t);
        if (limits) {
          const double c = std::max(std::min(s, 1.1), 0.0);
          clamped += c != s;
          s = c;
        }
        ASSERT_NEAR(out[0][i], s, 2e-6) << "limits " << limits << ", " << n << " live, sample " << i;
      }
      const auto announced = appliedTo(a.probe, 0);
      // Offsets, selectors and all sixteen inputs change at time 1, yet the probe gets one
      // announcement for the lot. It is active as soon as a single input is live.
      ASSERT_EQ(announced.size(), 1u) << n;
      EXPECT_EQ(announced[0].active, n > 0 ? 1 : 0) << n;
      EXPECT_EQ(announced[0].time, 1u);
    }
  }
  EXPECT_GT(clamped, 1000) << "the limits are exercised";
}

TEST(Adder, LimitsApplyOnceEitherLimitPinIsLinked) {
  const struct {
    bool limits, live;
    float value, expected;
  } cases[] = {
      {false, false, 1.5f, 1.5f}, {true, false, 1.5f, 1.1f},   {true, false, -0.3f, 0.0f},
      {true, true, -0.2f, 0.0f},  {true, true, 1.3f, 1.1f},    {false, true, -0.2f, -0.2f},
      {true, false, 0.7f, 0.7f},
  };
  for (const auto& c : cases) {
    AdderGraph a(c.limits);
    std::vector<TagEvent> ev = settings();
    // The offsets are zero and the other inputs hold 0, so the sum is the value itself. The live
    // cases give no wiggle, which leaves a level signal that still goes through the summing of
    // live inputs.
    ev.push_back(c.live ? liveAt(1, kSourceTag, c.value) : valueAt(1, kSourceTag, c.value));
    const auto out = a.g.render(ev, 256);
    EXPECT_FLOAT_EQ(out[0][200], c.expected) << c.limits << " " << c.live << " " << c.value;
  }
}

// A constant sum is announced once per change, written for more than a ring, then the
// adder sleeps; the ring keeps the constant; a change wakes it and announces again.
TEST(Adder, ConstantSumAnnouncesOnceHoldsAndSleeps) {
  AdderGraph a(false);
  std::vector<TagEvent> ev = settings(0.1f);
  ev.push_back(valueAt(1, kSourceTag, 0.25f));
  ev.push_back(valueAt(1, kSourceTag + 1, 0.5f));
  const auto first = a.g.render(ev, 300);
  EXPECT_TRUE(a.g.runState(a.adder) & QX_ModuleBase::kAsleep) << "asleep after its hold";
  // The brackets repeat the order of the sum, offsets first and then the inputs by number, because
  // the samples are compared exactly and float addition depends on order.
  const float before = ((0.1f + 0.0f + 0.0f) + 0.25f) + 0.5f;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(first[0][i], before) << i;

  // The change falls ten samples into the next render, so elements 0 to 9 keep the old sum and
  // element 10 is the first with the new one.
  const uint64_t change = a.g.now() + 10;
  const auto second = a.g.render({valueAt(change, kSourceTag + 1, 0.75f)}, 128);
  EXPECT_FALSE(a.g.runState(a.adder) & QX_ModuleBase::kAsleep) << "holding after the change";
  const float after = ((0.1f + 0.0f + 0.0f) + 0.25f) + 0.75f;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(second[0][i], before) << i;
  for (int i = 10; i < 128; ++i) EXPECT_EQ(second[0][i], after) << i;
  // The adder falls asleep during this render while the probe goes on reading its ring. Had the
  // new constant been written for less than a whole ring, old samples of the previous sum would
  // come round again.
  const auto rest = a.g.render({}, 512);
  EXPECT_TRUE(a.g.runState(a.adder) & QX_ModuleBase::kAsleep);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(rest[0][i], after) << "the ring holds it, " << i;

  const auto announced = appliedTo(a.probe, 0);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1].time, change);
  EXPECT_EQ(announced[1].active, 0) << "announced again although it stays constant";
}

TEST(Adder, AnInputTurningLiveAndBackIsAnnouncedEachTime) {
  AdderGraph a(false);
  std::vector<TagEvent> ev = settings();
  ev.push_back(valueAt(1, kSourceTag, 0.2f));
  ev.push_back(valueAt(1, kSourceTag + 3, 0.1f));
  ev.push_back(liveAt(200, kSourceTag, 0.2f, 500));
  ev.push_back(valueAt(700, kSourceTag, 0.4f));
  const auto out = a.g.render(ev, 1200);
  for (int i = 0; i < 1200; ++i) {
    const uint64_t t = 1 + static_cast<uint64_t>(i);
    // The live stretch covers times 200 to 699. Input 3 adds its constant 0.1 throughout, so a
    // live input must not displace the constant ones.
    const float in0 = t < 200 ? 0.2f : t < 700 ? sourceSample(0.2f, 500, 0, t) : 0.4f;
    ASSERT_NEAR(out[0][i], in0 + 0.1f, 1e-6) << i;
  }
  const auto announced = appliedTo(a.probe, 0);
  ASSERT_EQ(announced.size(), 3u);
  const int16_t flags[] = {0, 1, 0};
  const uint64_t times[] = {1, 200, 700};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(announced[i].active, flags[i]) << i;
    EXPECT_EQ(announced[i].time, times[i]) << i;
  }
  EXPECT_TRUE(a.g.runState(a.adder) & QX_ModuleBase::kAsleep) << "constant again, it sleeps";
}

// Differing selectors take an input out, value and liveness; a selector message alone
// re-chooses the variant.
TEST(Adder, DifferingSelectorsLeaveAnInputOut) {
  AdderGraph a(false);
  std::vector<TagEvent> ev = settings();
  ev.push_back(liveAt(1, kSourceTag, 0.0f, 500));
  ev.push_back(valueAt(1, kSourceTag + 1, 0.3f));
  ev.push_back(valueAt(1, kSourceTag + 2, 0.05f));
  ev.push_back(intAt(200, kSelectorATag, 10));  // input 0 out: the sum turns constant
  ev.push_back(intAt(300, kSelectorBTag + 1, 3));  // input 1 out as well
  // Only equality counts, not the value: input 0 started with both selectors at 0, left when A
  // became 10, and returns when B becomes 10 too.
  ev.push_back(intAt(500, kSelectorBTag, 10));  // input 0 back
  const auto out = a.g.render(ev, 800);
  for (int i = 0; i < 800; ++i) {
    const uint64_t t = 1 + static_cast<uint64_t>(i);
    float expected = 0.05f;
    if (t < 200 || t >= 500) expected += sourceSample(0.0f, 500, 0, t);
    if (t < 300) expected += 0.3f;
    ASSERT_NEAR(out[0][i], expected, 1e-6) << i;
  }
  const auto announced = appliedTo(a.probe, 0);
  ASSERT_EQ(announced.size(), 4u);
  EXPECT_EQ(announced[1].time, 200u);
  EXPECT_EQ(announced[1].active, 0);
  // The sum drops from 0.35 to 0.05 here. It was constant before and stays constant, so it is the
  // new value that calls for the announcement.
  EXPECT_EQ(announced[2].time, 300u) << "a new constant is announced";
  EXPECT_EQ(announced[3].time, 500u);
  EXPECT_EQ(announced[3].active, 1);
}

TEST(Adder, EnableZeroGivesZerosAtOnceAndAnyOtherValueTheSum) {
  AdderGraph a(false);
  std::vector<TagEvent> ev = settings(0.2f);
  ev.push_back(liveAt(1, kSourceTag, 0.5f, 300));
  ev.push_back(intAt(300, kEnableTag, 0));
  ev.push_back(intAt(900, kEnableTag, 3));
  const auto out = a.g.render(ev, 1200);
  for (int i = 0; i < 1200; ++i) {
    const uint64_t t = 1 + static_cast<uint64_t>(i);
    // The zeros replace the offset of 0.2 as well as the input. The source keeps running
    // meanwhile, so at 900 the sum resumes at the wiggle's current position, not where it stopped.
    const float expected = t >= 300 && t < 900 ? 0.0f : 0.2f + sourceSample(0.5f, 300, 0, t);
    ASSERT_NEAR(out[0][i], expected, 1e-6) << i;
  }
  const auto announced = appliedTo(a.probe, 0);
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced[1].time, 300u);
  EXPECT_EQ(announced[1].active, 0) << "zeros are a constant";
  EXPECT_EQ(announced[2].active, 1);
}

// Input 0 reads a ramp whose source never announces: only forcing it makes it count.
// Input 1's source holds 0, so forcing it makes the sum live but no different. Indices
// that name no input force nothing.
TEST(Adder, ForcedLiveInputIsSummedFromItsBuffer) {
  const struct {
    int32_t forced;
    bool ramp, live;
  } cases[] = {{0, true, true},    {1, false, true},   {-1, false, false},
               {-5, false, false}, {16, false, false}, {200, false, false}};
  for (const auto& c : cases) {
    AdderGraph a(false, true);
    std::vector<TagEvent> ev = settings(0.5f);
    ev.push_back(intAt(300, kForcedTag, c.forced));
    ev.push_back(intAt(600, kForcedTag, -1));  // no longer forced: constant again
    const auto out = a.g.render(ev, 900);
    for (int i = 0; i < 900; ++i) {
      const uint64_t t = 1 + static_cast<uint64_t>(i);
      const bool forced = c.ramp && t >= 300 && t < 600;
      // The ramp's sample equals its time, so forcing input 0 at time 300 gives 300.5 at once.
      // Before and after, the input counts as 0 and only the offset 0.5 remains.
      const float expected = forced ? static_cast<float>(t) + 0.5f : 0.5f;
      ASSERT_EQ(out[0][i], expected) << c.forced << " at " << i;
    }
    const auto announced = appliedTo(a.probe, 0);
    // The three announcements come at the start and with each message to the forced-live pin. Even
    // one that repeats -1 or names no input is followed by an announcement, though the sum does
    // not change.
    ASSERT_EQ(announced.size(), 3u) << c.forced;
    EXPECT_EQ(announced[1].active, c.live ? 1 : 0) << c.forced;
    EXPECT_EQ(announced[2].active, 0) << c.forced;
  }
}

// Changes at odd samples, live and constant inputs, selectors, limits: the same samples
// whatever the host's block length.
TEST(Adder, HostBlockLengthChangesNoSample) {
  // The script crosses each kind of change at uneven times: input 1 turns constant, input 2 leaves
  // by its selector, the adder is off for the single sample 2222, and input 5 turns live. An adder
  // that applied changes only at block starts would differ between lengths.
  std::vector<TagEvent> script = settings(0.1f, 0.0f, -0.05f);
  for (int k = 0; k < 5; ++k) script.push_back(liveAt(1, kSourceTag + k, 0.1f * k, 700));
  script.push_back(valueAt(1, kSourceTag + 5, 0.6f));
  script.push_back(valueAt(333, kSourceTag + 1, 0.25f));
  script.push_back(intAt(1001, kSelectorATag + 2, 10));
  script.push_back(intAt(2222, kEnableTag, 0));
  script.push_back(intAt(2223, kEnableTag, 10));
  script.push_back(liveAt(3001, kSourceTag + 5, -0.4f, 900));
  script.push_back(valueAt(3500, kUpperTag, 0.9f));
  for (bool limits : {false, true}) {
    std::vector<float> reference;
    for (int hostBlock : {128, 1, 37, 4096}) {
      // Each length gets a fresh graph, since the script's times count from the start of a graph.
      // The first length, 128, supplies the reference for the other three, and limits on and off
      // have separate references.
      AdderGraph a(limits);
      const auto out = a.g.render(script, 5000, hostBlock);
      if (reference.empty()) reference = out[0];
      else EXPECT_EQ(out[0], reference) << "host blocks of " << hostBlock << ", limits " << limits;
    }
  }
}
