// The multi-channel value glide on small tables: tags feed its channels and settings, a
// probe reads its first sixteen channel buffers and logs their announcements.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QX_DSP_GUItoV_Glide_Multi.h"
#include "mixed_graph.h"

using namespace dwtest;
using G = QX_DSP_GUItoV_Glide_Multi;

namespace {

constexpr int kGlideType = 6018;
constexpr int kGlide = 0, kProbeIndex = 1;
constexpr int kChannelTag = 2400;  // + channel
constexpr int kSettingTag = 2450;  // + pin - 49, for pins 49 to 60

enum Mode { kPlain, kExponential, kFrequency };

// Channels 0..channels-1 on tags, the given setting pins on tags, frequency mode by a
// link on pin 61.
LayoutTable glideTable(int channels, std::vector<int> settingPins = {}, Mode mode = kPlain) {
  LayoutTable t;
  std::vector<QX_DSPLink> links, probe;
  for (int c = 0; c < channels; ++c) links.push_back(tagLink(G::kInChannel + c, kChannelTag + c));
  if (mode == kExponential) settingPins.push_back(G::kInExponential);
  for (int pin : settingPins) links.push_back(tagLink(pin, kSettingTag + pin - G::kInGlideTime));
  if (mode == kFrequency) links.push_back(fixedLink(G::kInFrequencyMode, 0));
  addModule(t, kGlideType, links);
  for (int c = 0; c < 16 && c < channels; ++c) probe.push_back(moduleLink(c, kGlideType, G::kOutChannel + c));
  addModule(t, kProbe, probe);
  return t.end();
}

TagEvent setting(uint64_t at, int pin, float v) { return valueAt(at, kSettingTag + pin - G::kInGlideTime, v); }
TagEvent flag(uint64_t at, int pin, int32_t v) {
  return {at, kSettingTag + pin - G::kInGlideTime, 0.1f * static_cast<float>(v), v};
}

// The first sub-block start at or after a time, for host blocks of 128 from sample 1.
uint64_t runStartFrom(uint64_t t) { return 1 + (t - 1 + 127) / 128 * 128; }

struct Announcement {
  uint64_t time;
  int16_t active;
  int32_t intValue;
  float floatValue;
};

std::vector<Announcement> announcements(int channel) {
  std::vector<Announcement> v;
  for (const Received& r : appliedTo(kProbeIndex, static_cast<int16_t>(channel)))
    v.push_back({r.time, r.active, r.intValue, r.floatValue});
  return v;
}

void expectAnnouncement(const Announcement& a, uint64_t time, int16_t active, int32_t i, float f,
                        const char* what) {
  EXPECT_EQ(a.time, time) << what;
  EXPECT_EQ(a.active, active) << what;
  EXPECT_EQ(a.intValue, i) << what;
  EXPECT_FLOAT_EQ(a.floatValue, f) << what;
}

}  // namespace

// The value jumps in the first block after the build; a later change ramps over 30 ms,
// is announced live at once and constant once 100 ms have passed; the glide then sleeps
// and wakes on the next value. Lengths come from the single-precision samples per ms.
TEST(ValueGlide, RampsOverTheGlideTimeAndAnnouncesConstantAfterTheMinimumHold) {
  const struct {
    float rate;
    int glide, hold;
  } rates[] = {{44100.0f, 1323, 4410}, {48000.0f, 1440, 4800}};
  for (const auto& r : rates) {
    MixedGraph g(glideTable(2), {}, 128, r.rate);
    constexpr uint64_t kChange = 1000;
    const auto out = g.render({valueAt(1, kChannelTag, 0.5f), valueAt(kChange, kChannelTag, 1.0f)}, 7000);
    for (uint64_t t = 1; t < kChange; ++t) ASSERT_EQ(out[0][t - 1], 0.5f) << "jumped at once, " << t;
    for (int n = 0; n < r.glide; ++n)
      ASSERT_NEAR(out[0][kChange - 1 + n], 0.5 + (n + 1) * 0.5 / r.glide, 1e-6) << r.rate << " n " << n;
    for (size_t i = kChange - 1 + r.glide; i < out[0].size(); ++i) ASSERT_EQ(out[0][i], 1.0f) << i;

    const auto a = announcements(0);
    ASSERT_EQ(a.size(), 3u) << r.rate;
    expectAnnouncement(a[0], 1, 0, 1, 0.5f, "constant at once after the build");
    expectAnnouncement(a[1], kChange, 1, 0, 1.0f, "live at the change");
    expectAnnouncement(a[2], runStartFrom(kChange + r.hold), 0, 1, 1.0f, "constant after the hold");
    EXPECT_TRUE(g.runState(kGlide) & QX_ModuleBase::kAsleep);

    g.render({valueAt(g.now() + 5, kChannelTag + 1, 0.25f)}, 128);
    EXPECT_FALSE(g.runState(kGlide) & QX_ModuleBase::kAsleep) << "awake for the next value";
    EXPECT_EQ(announcements(1).back().active, 1);
  }
}

TEST(ValueGlide, SecondChangeRestartsTheRampFromWhereItStands) {
  MixedGraph g(glideTable(1));
  const auto out = g.render({valueAt(1, kChannelTag, 0.5f), valueAt(1000, kChannelTag, 1.0f),
                             valueAt(1500, kChannelTag, 0.0f)},
                            4000);
  const float reached = out[0][1500 - 2];  // the last sample before the second change
  EXPECT_NEAR(reached, 0.5 + 500 * 0.5 / 1323, 1e-6);
  for (int n = 0; n < 1323; ++n)
    ASSERT_NEAR(out[0][1500 - 1 + n], reached - (n + 1) * reached / 1323.0, 1e-6) << n;
  EXPECT_EQ(out[0][1500 - 1 + 1323], 0.0f);
  const auto a = announcements(0);
  ASSERT_EQ(a.size(), 2u) << "still live: no second live announcement";
  EXPECT_EQ(a[1].time, 1000u);
}

TEST(ValueGlide, ARepeatedValueChangesNothing) {
  MixedGraph g(glideTable(1));
  const auto out = g.render({valueAt(1, kChannelTag, 0.5f), valueAt(700, kChannelTag, 0.5f)}, 1024);
  for (float v : out[0]) ASSERT_EQ(v, 0.5f);
  EXPECT_EQ(announcements(0).size(), 1u);
  EXPECT_TRUE(g.runState(kGlide) & QX_ModuleBase::kAsleep);
}

// Glide time 0 is one sample; a negative time none: both reach the value at once, are
// announced live and constant after the minimum hold. 1.0 is 10 ms.
TEST(ValueGlide, GlideTimeSetsTheRampLength) {
  const struct {
    float time;
    int samples;
  } cases[] = {{0.0f, 1}, {-0.5f, 1}, {0.1f, 45}, {1.0f, 442}, {1e30f, 1 << 24}};
  for (const auto& c : cases) {
    MixedGraph g(glideTable(1, {G::kInGlideTime}));
    const int shown = std::min(c.samples, 1000);
    const auto out = g.render({setting(1, G::kInGlideTime, c.time), valueAt(1, kChannelTag, 0.0f),
                               valueAt(600, kChannelTag, 1.0f)},
                              600 + shown + 5000);
    EXPECT_LT(out[0][600 - 1 + shown - 2], 1.0f) << c.time;
    EXPECT_NEAR(out[0][600 - 1 + shown - 1], static_cast<double>(shown) / c.samples, 1e-6) << c.time;
    const auto a = announcements(0);
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a[1].time, 600u);
    EXPECT_EQ(a[1].active, 1);
    if (c.samples < 3000) {
      ASSERT_EQ(a.size(), 3u) << c.time;
      EXPECT_EQ(a[2].time, runStartFrom(600 + 4410)) << c.time;
      EXPECT_EQ(a[2].active, 0);
    }
  }
}

// Enable 0 sends every channel to the offset (in exponential mode to 2^(offset x 5/3));
// scale and offset apply to every channel; exponential mode turns tenths of a decibel
// into gains.
TEST(ValueGlide, ScaleOffsetEnableAndExponentialMode) {
  const std::vector<int> pins{G::kInGainA, G::kInOffset, G::kInGainB, G::kInEnable};
  const struct {
    Mode mode;
    float gainA, gainB, offset, raw;
    int32_t enable;
    double expected;
  } cases[] = {
      {kPlain, 0.1f, 0.1f, 0.0f, 0.7f, 10, 0.7},
      {kPlain, 0.2f, 0.15f, 0.03f, 0.5f, 10, 0.5 * 2 * 1.5 + 0.3},
      {kPlain, 0.2f, 0.15f, 0.03f, 0.5f, 0, 0.3},
      {kExponential, 0.1f, 0.1f, 0.0f, 0.6f, 10, std::exp2(0.6 * 1.6666666)},
      {kExponential, 0.1f, 0.1f, 0.0f, -0.6f, 10, std::exp2(-0.6 * 1.6666666)},
      {kExponential, 0.1f, 0.1f, 0.06f, 0.9f, 0, std::exp2(0.6 * 1.6666666)},
  };
  for (const auto& c : cases) {
    MixedGraph g(glideTable(3, pins, c.mode));
    std::vector<TagEvent> ev{setting(1, G::kInGainA, c.gainA), setting(1, G::kInGainB, c.gainB),
                             setting(1, G::kInOffset, c.offset), flag(1, G::kInEnable, 10),
                             valueAt(1, kChannelTag + 2, c.raw)};
    if (c.mode == kExponential) ev.push_back(flag(1, G::kInExponential, 2));
    ev.push_back(flag(300, G::kInEnable, c.enable));
    const auto out = g.render(ev, 300 + 1400);
    EXPECT_NEAR(out[2][300 + 1400 - 1], c.expected, 1e-5 * std::abs(c.expected)) << c.mode << " " << c.raw;
  }
}

// Frequencies in hertz / 10 to pitches, 440 Hz at 0.5; zero, negative and NaN take the
// logarithm of 1e-6.
TEST(ValueGlide, FrequencyModeGivesPitches) {
  const struct {
    float raw;
    double expected;
  } cases[] = {{44.0f, 0.5}, {2.0f, 0.0540568}, {1500.0f, 1.0091315}, {88.0f, 0.6},
               {0.0f, -2.3713}, {NAN, -2.3713}, {-3.0f, -2.3713}, {1e-8f, -2.3713}};
  for (const auto& c : cases) {
    MixedGraph g(glideTable(1, {}, kFrequency));
    const auto out = g.render({valueAt(1, kChannelTag, c.raw)}, 256);
    EXPECT_NEAR(out[0][200], c.expected, 1e-4) << c.raw;
    EXPECT_TRUE(std::isfinite(appliedTo(kProbeIndex, 0).back().floatValue)) << c.raw;
  }
}

// A program re-applied while a channel ramps makes it jump to the program's value, which
// is announced constant at once.
TEST(ValueGlide, AProgramReappliedMidRampJumps) {
  constexpr int kLevelTag = 21;  // a host parameter, stored in the program
  LayoutTable t;
  t.module(kGlideType, {tagLink(G::kInChannel, kLevelTag)});
  // Probe output 2: the program-change fade works on the first output pair.
  t.module(kProbe, {moduleLink(2, kGlideType, G::kOutChannel)}).end();
  MixedGraph g(t);
  g.e->setParameter(kLevelTag, 0.3f);
  g.render({}, 256);
  const float stored = g.e->dspValueOf(kLevelTag, 0.3f);
  const float other = g.e->dspValueOf(kLevelTag, 0.9f);
  g.e->graph.sendToTag({0, kLevelTag, 0, 0, other});  // a value the program does not hold
  auto out = g.render({}, 256);
  EXPECT_NE(out[2][255], stored);
  EXPECT_NE(out[2][255], other) << "ramping";
  g.e->ReInitProgram();
  out = g.render({}, 2048);
  size_t jump = 0;
  while (jump < out[2].size() && out[2][jump] != stored) ++jump;
  ASSERT_LT(jump, out[2].size()) << "the program's value came back";
  ASSERT_GT(jump, 0u);
  EXPECT_GT(std::abs(out[2][jump - 1] - stored), 0.01f) << "no ramp to it";
  for (size_t i = jump; i < out[2].size(); ++i) ASSERT_EQ(out[2][i], stored) << i;
  const Received last = appliedTo(kProbeIndex, 2).back();
  EXPECT_EQ(last.active, 0);
  EXPECT_EQ(last.floatValue, stored);
}

// Changes after the first sub-block (during it, values jump).
TEST(ValueGlide, HostBlockLengthChangesNoSample) {
  std::vector<TagEvent> script;
  for (int c = 0; c < 4; ++c) script.push_back(valueAt(1, kChannelTag + c, 0.1f * c));
  script.push_back(valueAt(199, kChannelTag + 0, 0.9f));
  script.push_back(valueAt(777, kChannelTag + 1, -0.4f));
  script.push_back(valueAt(1234, kChannelTag + 0, 0.2f));
  script.push_back(valueAt(1235, kChannelTag + 2, 0.3f));  // the same value: nothing
  script.push_back(valueAt(4000, kChannelTag + 3, 1.5f));
  std::vector<std::vector<float>> reference;
  for (int hostBlock : {128, 1, 37, 4096}) {
    MixedGraph g(glideTable(4));
    const auto out = g.render(script, 9000, hostBlock);
    if (reference.empty()) reference = out;
    else
      for (int c = 0; c < 4; ++c) {
        size_t i = 0;
        while (i < out[c].size() && out[c][i] == reference[c][i]) ++i;
        EXPECT_EQ(i, out[c].size()) << "channel " << c << ", blocks of " << hostBlock << ": sample " << i
                                    << " " << (i < out[c].size() ? out[c][i] : 0) << " vs "
                                    << (i < out[c].size() ? reference[c][i] : 0);
      }
  }
}
