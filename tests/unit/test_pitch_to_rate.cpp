// The two pitch-to-rate converters side by side on a small table: tags feed the message
// converter's pitch and both converters' offsets, a signal source the audio-rate one's
// pitch; a probe reads both rates and logs their announcements.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QX_DSP_Pitch_to_PlayRateF.h"
#include "QX_DSP_Pitch_to_PlaybackRate.h"
#include "QX_Pitch2xTable.h"
#include "mixed_graph.h"

using namespace dwtest;
using RateF = QX_DSP_Pitch_to_PlayRateF;
using RateLive = QX_DSP_Pitch_to_PlaybackRate;

namespace {

constexpr int kRateFType = 6506, kRateLiveType = 6496;
constexpr int kRateF = 1, kRateLive = 2, kProbeIndex = 3;
constexpr int kPitchTag = 2400, kSourceTag = 2401, kReferenceTag = 2402, kGainTag = 2403;
constexpr int kOffsetTags[3] = {2404, 2405, 2406};
constexpr int kHoldPerRunTag = 2407;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

LayoutTable rateTable(bool linkReferenceAndGain) {
  LayoutTable t;
  t.module(kSignalSource, {tagLink(0, kSourceTag)});
  std::vector<QX_DSPLink> f{tagLink(RateF::kInPitch, kPitchTag)};
  std::vector<QX_DSPLink> l{moduleLink(RateLive::kInPitch, kSignalSource, 0),
                            tagLink(RateLive::kInHoldPerRun, kHoldPerRunTag)};
  for (int k = 0; k < 3; ++k) {
    f.push_back(tagLink(static_cast<uint8_t>(RateF::kInFirstOffset + k), kOffsetTags[k]));
    l.push_back(tagLink(static_cast<uint8_t>(RateLive::kInFirstOffset + k), kOffsetTags[k]));
  }
  if (linkReferenceAndGain) {
    for (auto* links : {&f, &l}) {
      links->push_back(tagLink(RateF::kInReferencePitch, kReferenceTag));
      links->push_back(tagLink(RateF::kInGain, kGainTag));
    }
  }
  addModule(t, kRateFType, f);
  addModule(t, kRateLiveType, l);
  t.module(kProbe, {moduleLink(0, kRateFType, RateF::kOutRate), moduleLink(1, kRateLiveType, RateLive::kOutRate)});
  return t.end();
}

struct Sums {
  float pitch;
  float offsets[3] = {0, 0, 0};
  float reference = 0.425f;
  float gain = 1.0f;
};

// Every tag of the table at time t: the pitch to both converters, a constant source.
std::vector<TagEvent> settings(uint64_t t, const Sums& s) {
  std::vector<TagEvent> ev{valueAt(t, kPitchTag, s.pitch), valueAt(t, kSourceTag, s.pitch),
                           valueAt(t, kReferenceTag, s.reference), valueAt(t, kGainTag, s.gain),
                           valueAt(t, kHoldPerRunTag, 0.0f)};
  for (int k = 0; k < 3; ++k) ev.push_back(valueAt(t, kOffsetTags[k], s.offsets[k]));
  return ev;
}

// Table entry i as the table is defined: 0.1 x 2^(i / 512 - 30), with the float 0.1.
float entry(int i) { return static_cast<float>(static_cast<double>(0.1f) * std::exp2(i / 512.0 - 30.0)); }

double rateOfSum(double s) { return 0.1 * std::exp2(10.0 * s); }

}  // namespace

TEST(PitchToRate, RatesOfPitchSums) {
  const struct Case {
    const char* what;
    Sums sums;
    float expected;
    float tolerance;  // relative; 0: exactly
  } cases[] = {
      {"note 60 plays the entry's speed", {0.425f}, 0.1f, 0},
      {"an octave up", {0.525f}, 0.2f, 1e-6f},
      {"a quarter octave by the first offset", {0.425f, {0.025f, 0, 0}}, 0.1189207f, 1e-6f},
      {"the other two offsets", {0.425f, {0, 0.025f, -0.1f}}, static_cast<float>(rateOfSum(-0.075)), 1e-6f},
      {"an octave down", {0.325f}, 0.05f, 1e-6f},
      {"gain", {0.425f, {0, 0, 0}, 0.425f, 0.5f}, 0.05f, 0},
      {"reference", {0.425f, {0, 0, 0}, 0.325f}, 0.2f, 1e-6f},
      // A sum of 2^-11 lies halfway between entries 15,362 and 15,363.
      {"halfway between two entries", {0.00048828125f, {0, 0, 0}, 0.0f}, (entry(15362) + entry(15363)) / 2, 1e-7f},
      {"above the table: its top", {10.0f}, entry(30720), 1e-5f},
      {"below the table: entry 0", {-10.0f}, entry(0), 0},
      {"NaN: entry 0", {kNaN}, entry(0), 0},
  };
  for (const Case& c : cases) {
    MixedGraph g(rateTable(true));
    const auto out = g.render(settings(1, c.sums), 256);
    for (int ch : {0, 1}) {
      const float got = out[ch][200];
      if (c.tolerance == 0) EXPECT_EQ(got, c.expected) << c.what << ", converter " << ch;
      else EXPECT_NEAR(got, c.expected, c.tolerance * c.expected) << c.what << ", converter " << ch;
    }
  }
}

// Unlinked reference and gain: 0.425 and 1.
TEST(PitchToRate, ReferenceAndGainDefaults) {
  MixedGraph g(rateTable(false));
  const auto out = g.render(settings(1, {0.525f}), 256);
  EXPECT_NEAR(out[0][200], 0.2f, 2e-7f);
  EXPECT_NEAR(out[1][200], 0.2f, 2e-7f);
}

TEST(PitchToRate, TableEntries) {
  const float* t = qx::pitch2x::table();
  EXPECT_EQ(t[qx::pitch2x::kUnityEntry], 0.1f);
  for (int i : {0, 1, 511, 512, 15359, 15361, 30719, 30720}) EXPECT_EQ(t[i], entry(i)) << i;
  EXPECT_NEAR(t[0], 9.31e-11, 0.01e-11);
  EXPECT_NEAR(t[30720], 1.07e8, 0.01e8);
}

// The message converter recomputes and announces at the sample of every message, even of
// several in one sub-block or one that changes nothing, and sleeps a ring after the last
// with the rate in its ring.
TEST(PitchToRate, MessageConverterAnnouncesEachMessageAtItsSample) {
  MixedGraph g(rateTable(true));
  std::vector<TagEvent> ev = settings(1, {0.425f});
  ev.push_back(valueAt(140, kPitchTag, 0.525f));
  ev.push_back(valueAt(145, kPitchTag, 0.325f));
  ev.push_back(valueAt(177, kOffsetTags[1], 0.1f));
  ev.push_back(valueAt(450, kOffsetTags[2], 0.0f));  // no change, announced all the same
  const auto out = g.render(ev, 600, 50);
  std::vector<uint64_t> times;
  for (const Received& r : appliedTo(kProbeIndex, 0)) {
    EXPECT_EQ(r.active, 0);
    times.push_back(r.time);
  }
  ASSERT_GE(times.size(), 5u);
  EXPECT_EQ(std::vector<uint64_t>(times.end() - 4, times.end()), (std::vector<uint64_t>{140, 145, 177, 450}));
  EXPECT_EQ(out[0][138], 0.1f);  // sample time 139
  for (int i = 139; i < 144; ++i) EXPECT_NEAR(out[0][i], 0.2f, 2e-7f) << i;
  for (int i = 144; i < 176; ++i) EXPECT_NEAR(out[0][i], 0.05f, 1e-7f) << i;
  for (int i = 176; i < 600; ++i) ASSERT_NEAR(out[0][i], 0.1f, 1e-7f) << i;
  EXPECT_TRUE(g.runState(kRateF) & QX_ModuleBase::kAsleep);
  const auto later = g.render({}, 300);
  for (float v : later[0]) ASSERT_NEAR(v, 0.1f, 1e-7f);
}

// The audio-rate converter announces live once when its pitch turns live and follows it
// per sample; when the pitch turns constant it announces that, again after every
// message, and sleeps.
TEST(PitchToRate, AudioRateConverterFollowsALivePitch) {
  MixedGraph g(rateTable(true));
  std::vector<TagEvent> ev = settings(1, {0.425f});
  ev.push_back(liveAt(100, kSourceTag, 0.425f, 20));
  ev.push_back(valueAt(600, kSourceTag, 0.525f));
  ev.push_back(valueAt(700, kOffsetTags[0], 0.0f));  // a constant is announced again
  const auto out = g.render(ev, 1000, 64);
  std::vector<std::pair<uint64_t, int16_t>> announced;
  for (const Received& r : appliedTo(kProbeIndex, 1)) announced.push_back({r.time, r.active});
  ASSERT_GE(announced.size(), 4u);
  EXPECT_EQ(std::vector(announced.end() - 3, announced.end()),
            (std::vector<std::pair<uint64_t, int16_t>>{{100, 1}, {600, 0}, {700, 0}}));
  for (int i = 99; i < 599; ++i) {
    const double pitchWiggle = 0.02 * SignalSource::liveWiggle(0, static_cast<uint64_t>(i) + 1);
    ASSERT_NEAR(out[1][i], rateOfSum(pitchWiggle), 1e-5 * rateOfSum(pitchWiggle)) << i;
  }
  for (int i = 599; i < 1000; ++i) ASSERT_NEAR(out[1][i], 0.2f, 2e-7f) << i;
  EXPECT_TRUE(g.runState(kRateLive) & QX_ModuleBase::kAsleep);
}

// With pin 9 set and a live pitch, every run announces a constant and holds the rate of
// its first sample's pitch: a step function that changes only where runs start.
TEST(PitchToRate, HoldPerRunStepsAtRunStarts) {
  MixedGraph g(rateTable(true));
  std::vector<TagEvent> ev = settings(1, {0.425f});
  ev.push_back(valueAt(1, kHoldPerRunTag, 1.0f));
  ev.push_back(liveAt(2, kSourceTag, 0.425f, 200));
  const auto out = g.render(ev, 1500, 37);
  std::vector<uint64_t> runStarts;
  for (const Received& r : appliedTo(kProbeIndex, 1)) {
    if (r.time < 2) continue;
    EXPECT_EQ(r.active, 0);
    runStarts.push_back(r.time);
  }
  ASSERT_GE(runStarts.size(), 1500u / 37);
  runStarts.push_back(1501);
  for (size_t k = 0; k + 1 < runStarts.size(); ++k) {
    const uint64_t start = runStarts[k];
    const double rate = rateOfSum(0.2 * SignalSource::liveWiggle(0, start));
    for (uint64_t t = start; t < runStarts[k + 1]; ++t)
      ASSERT_NEAR(out[1][t - 1], rate, 1e-5 * rate) << "run from " << start << ", sample " << t;
  }
  EXPECT_FALSE(g.runState(kRateLive) & QX_ModuleBase::kAsleep);
}
