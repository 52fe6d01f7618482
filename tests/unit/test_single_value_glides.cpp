// The single-value glides on small tables: the linear glide of the plug-in's registry
// and the rise-and-fall glide, each feeding the probe.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QX_Contouring.h"
#include "QX_DSP_GUItoV_Glide.h"
#include "QX_DSP_Glide_F.h"
#include "small_graph.h"

using namespace dwtest;
using G = QX_DSP_GUItoV_Glide;
using GF = QX_DSP_Glide_F;

namespace {

constexpr int kGlideType = 6012;
constexpr int kGlideFType = 6653;  // no id of the plug-in builds it: the test's own
constexpr int kGlide = 0, kProbeModule = 1;
constexpr uint64_t kStart = 1025;  // a sub-block start well after the build
constexpr int kGlide30Ms = 1323, kHold100Ms = 4410;  // samples at 44,100 Hz

double tenScale(double y) { return 13.75 * std::exp2(10.0 * y); }

// A glide with the given pins linked (a link alone selects a conversion), its outputs 0
// and 1 on pins 0 and 1 of the probe.
LayoutTable glideTable(int type, std::vector<uint8_t> linkedPins = {}) {
  LayoutTable t;
  t.module(type);
  int i = 0;
  for (uint8_t pin : linkedPins) t.records.back().links[i++] = fixedLink(pin, 0);
  t.records.back().links[i].inPin = qx::kLinksEnd;
  t.module(kProbe, {moduleLink(0, static_cast<int16_t>(type), 0), moduleLink(1, static_cast<int16_t>(type), 1)});
  return t.end();
}

struct GlideGraph {
  explicit GlideGraph(std::vector<uint8_t> linkedPins = {}, int type = kGlideType, bool run = true)
      : g(glideTable(type, std::move(linkedPins)), {{kGlideFType, kGlideFType, createPlain<GF>}}) {
    if (run) g.runTo(kStart);
  }
  void send(uint64_t time, int16_t pin, float f, int32_t i = 0) { g.queue(kGlide, time, pin, i, f); }
  float at(uint64_t time) const { return g.at(0, time); }
  bool asleep() const { return (g.runState(kGlide) & QX_ModuleBase::kAsleep) != 0; }
  SmallGraph g;
};

// The announcements the probe applied on pin 0 after the build.
std::vector<Received> announcements() {
  std::vector<Received> got;
  for (const Received& r : appliedTo(kProbeModule, 0))
    if (r.time >= kStart) got.push_back(r);
  return got;
}

}  // namespace

TEST(GuiToVGlide, OutputOneReportsZeroAndNonZeroOnChanges) {
  GlideGraph g;
  g.send(kStart + 10, G::kInValue, 0.5f);
  g.send(kStart + 20, G::kInValue, 0.7f);
  g.send(kStart + 30, G::kInValue, 0.0f);
  g.send(kStart + 40, G::kInValue, 0.0f);
  g.g.runTo(kStart + 256);
  const auto got = appliedTo(kProbeModule, G::kOutNonZero);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].intValue, 1);
  EXPECT_EQ(got[0].floatValue, 1.0f);
  EXPECT_EQ(got[0].time, kStart + 10);
  EXPECT_EQ(got[1].intValue, 0);
  EXPECT_EQ(got[1].floatValue, 0.0f);
  EXPECT_EQ(got[1].time, kStart + 30);
}

// A change glides linearly over 30 ms, announced live at once and constant, with its
// value, once the end time (glide plus the 100 ms minimum hold) has come; then it sleeps.
TEST(GuiToVGlide, AGlideRampsAndIsAnnouncedConstantAfterTheHold) {
  GlideGraph g;
  g.send(kStart, G::kInValue, 0.5f);
  g.g.runTo(kStart + kGlide30Ms + kHold100Ms + 256);
  const double step = 0.5 / kGlide30Ms;
  for (int i : {0, 1, 100, 700, kGlide30Ms - 2})
    EXPECT_NEAR(g.at(kStart + i), step * (i + 1), 1e-6) << i;
  EXPECT_FLOAT_EQ(g.at(kStart + kGlide30Ms - 1), 0.5f);
  EXPECT_EQ(g.at(kStart + kGlide30Ms + 50), 0.5f);
  const auto got = announcements();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].active, 1);
  EXPECT_EQ(got[0].time, kStart);
  EXPECT_EQ(got[1].active, 0);
  EXPECT_EQ(got[1].intValue, 1);
  EXPECT_EQ(got[1].floatValue, 0.5f);
  const uint64_t end = kStart + kGlide30Ms + kHold100Ms;
  EXPECT_GE(got[1].time, end);
  EXPECT_LT(got[1].time, end + 128);
  EXPECT_TRUE(g.asleep());
}

// A new glide time, or a start value, during a glide glides on towards the same target
// from where the output stands over the whole new length.
TEST(GuiToVGlide, ANewGlideTimeGoesOnFromTheCurrentValue) {
  GlideGraph g;
  g.send(kStart, G::kInValue, 1.0f);
  g.send(kStart + 500, G::kInGlideTime, 1.0f);  // 10 ms
  g.g.runTo(kStart + 2000);
  // (int)(10 ms x samples per ms + 1), in single precision as the rate gives it.
  const int length = static_cast<int>(1.0f * 10.0f * (44100 / 1000.0f) + 1.0f);
  ASSERT_GE(length, 441);
  ASSERT_LE(length, 442);
  const double c = 500.0 / kGlide30Ms;
  for (int i : {0, 100, 439})
    EXPECT_NEAR(g.at(kStart + 500 + i), c + (1.0 - c) * (i + 1) / length, 1e-5) << i;
  EXPECT_FLOAT_EQ(g.at(kStart + 500 + length - 1), 1.0f);

  const uint64_t t = g.g.now();
  g.send(t, G::kInStartValue, 0.25f);
  g.g.runTo(t + 1000);
  for (int i : {0, 220, 439}) EXPECT_NEAR(g.at(t + i), 0.25 + 0.75 * (i + 1) / length, 1e-5) << i;
}

// While the engine starts or re-applies a program, a value jumps and is announced
// constant at once; pin 2 always jumps.
TEST(GuiToVGlide, ValuesJumpWhileTheEngineStartsOrReloads) {
  {
    GlideGraph g;
    g.send(kStart, G::kInJumpValue, 0.8f);
    g.g.runTo(kStart + 128);
    EXPECT_EQ(g.at(kStart), 0.8f);
    ASSERT_EQ(announcements().size(), 1u);
    EXPECT_EQ(announcements()[0].active, 0);
    EXPECT_EQ(announcements()[0].floatValue, 0.8f);
  }
  {
    GlideGraph g;
    g.g.e->graph.reloading = -1;
    g.send(kStart, G::kInValue, 0.6f);
    g.g.runTo(kStart + 128);
    EXPECT_EQ(g.at(kStart), 0.6f);
    ASSERT_EQ(announcements().size(), 1u);
    EXPECT_EQ(announcements()[0].active, 0);
  }
  // Values sent right after the build arrive while the engine is not running yet.
  GlideGraph g({}, kGlideType, false);
  g.send(50, G::kInValue, 0.3f);
  g.g.runTo(kStart);
  EXPECT_EQ(g.at(50), 0.3f);
  EXPECT_EQ(g.at(49), 0.0f);
}

// The curve, then the conversion of the pin linked last.
TEST(GuiToVGlide, ConversionsFollowTheirFormulas) {
  struct Case {
    std::vector<uint8_t> links;
    int curve;
    float x, scale, offset;  // scale and offset as messages give them (a tenth)
    double expected;
    double relative;  // tolerance
  } cases[] = {
      {{}, 0, 0.3f, 0.2f, 0.05f, 0.3 * 2.0 + 0.5, 1e-6},
      {{G::kInLinkSquare}, 0, 0.3f, 0.2f, 0.05f, 0.09 * 2.0 + 0.5, 1e-6},
      {{}, 1, 0.3f, 0.1f, 0.0f, 0.09, 1e-6},
      {{G::kInLinkReversedScale}, 0, 0.4f, 0.1f, 0.0f, (0.4 - 1.0) / -9.0 + 1.0, 1e-6},
      {{G::kInLinkTenThousandthHz}, 0, 0.5f, 0.1f, 0.0f, tenScale(0.5) / 10000.0, 1e-5},
      {{G::kInLinkTenThousandthHz}, 0, -0.23f, 0.1f, 0.0f, tenScale(-0.23) / 10000.0, 1e-5},
      {{G::kInLinkTenthHz}, 0, 0.713f, 0.1f, 0.0f, tenScale(0.713) / 10.0, 1e-5},
      {{G::kInLinkTenthHz}, 0, 1.9f, 0.1f, 0.0f, tenScale(1.9) / 10.0, 1e-5},
      {{G::kInLinkScalePlusOne}, 0, 0.3f, 0.5f, 0.0f, 0.3 * 5.0 + 1.0, 1e-6},
      {{G::kInLinkHzToPitch}, 0, 44.0f, 0.1f, 0.0f, 0.5, 1e-6},  // 440 Hz
      {{G::kInLinkHzToPitch}, 0, 0.0f, 0.1f, 0.0f, -2.3712930, 1e-6},
      {{G::kInLinkHzToPitch}, 0, NAN, 0.1f, 0.0f, -2.3712930, 1e-6},
      {{G::kInLinkTenthHz, G::kInLinkReversedScale}, 0, 0.4f, 0.1f, 0.0f, (0.4 - 1.0) / -9.0 + 1.0, 1e-6},
  };
  for (const Case& c : cases) {
    // In the first sub-block after the build every value jumps.
    GlideGraph g(c.links, kGlideType, false);
    g.send(50, G::kInScale, c.scale);
    g.send(50, G::kInOffset, c.offset);
    g.send(50, G::kInCurve, 0.0f, c.curve);
    g.send(60, G::kInValue, c.x);
    g.g.runTo(kStart);
    const double got = g.at(100);
    EXPECT_NEAR(got, c.expected, std::fabs(c.expected) * c.relative) << c.x << " curve " << c.curve;
    const auto announced = appliedTo(kProbeModule, 0);
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back().active, 0);
    EXPECT_FLOAT_EQ(announced.back().floatValue, static_cast<float>(got));
  }
}

// ---- The rise-and-fall glide --------------------------------------------------------------

namespace {

struct GlideFGraph : GlideGraph {
  explicit GlideFGraph(std::vector<uint8_t> links = {}) : GlideGraph(std::move(links), kGlideFType) {}
  // The distance to target at t + 1 over the distance at t.
  double shrink(uint64_t t, float target) const { return (at(t + 1) - target) / (at(t) - target); }
};

}  // namespace

TEST(GlideF, BothGatesClosedHoldTheCurrentValue) {
  GlideFGraph g;
  g.send(kStart, GF::kInValue, 0.5f);
  g.send(kStart + 300, GF::kInRiseGate, 0.0f, 0);
  g.send(kStart + 310, GF::kInValue, -0.5f);
  g.g.runTo(kStart + 800);
  const float reached = g.at(kStart + 299);
  EXPECT_GT(reached, 0.4f);
  EXPECT_LT(reached, 0.5f);
  for (int t : {300, 310, 400, 590}) EXPECT_EQ(g.at(kStart + t), reached) << t;
  EXPECT_EQ(announcements().back().active, 0) << "a frozen value is constant";
  EXPECT_TRUE(g.asleep());
  // Opening the fall gate glides on from there.
  const uint64_t t = g.g.now();
  g.send(t, GF::kInFallGate, 0.0f, 1);
  g.g.runTo(t + 200);
  EXPECT_LT(g.at(t + 100), reached);
}

// With a gate open the distance to a higher target shrinks per sample by
// exp(-600 / (max(0.0001, rise time) x rate)), to a lower one by the fall time's.
TEST(GlideF, ExponentialGlidesRiseAndFallAtTheirOwnRates) {
  struct Case {
    float rise, fall;
  } cases[] = {{0.5f, 2.0f}, {3.0f, 0.25f}};
  for (const Case& c : cases) {
    GlideFGraph g;
    g.send(kStart, GF::kInRiseTime, c.rise);
    g.send(kStart, GF::kInFallTime, c.fall);
    g.send(kStart, GF::kInValue, 0.8f);
    g.send(kStart + 400, GF::kInValue, -0.4f);
    g.g.runTo(kStart + 800);
    const double rising = std::exp(-600.0 / (c.rise * 44100.0));
    const double falling = std::exp(-600.0 / (c.fall * 44100.0));
    for (int t : {0, 10, 200}) EXPECT_NEAR(g.shrink(kStart + t, 0.8f), rising, 1e-4) << c.rise << " " << t;
    for (int t : {400, 410, 450}) EXPECT_NEAR(g.shrink(kStart + t, -0.4f), falling, 1e-4) << c.fall << " " << t;
  }
  // A time of 0 counts as 0.0001: the output arrives at once.
  GlideFGraph g;
  g.send(kStart, GF::kInRiseTime, 0.0f);
  g.send(kStart, GF::kInValue, 0.8f);
  g.g.runTo(kStart + 128);
  EXPECT_NEAR(g.at(kStart), 0.8f, 1e-6);
}

// Once within 0.00001 of the target the output passes the target itself, is announced
// constant and sleeps after the hold.
TEST(GlideF, AnArrivedGlidePassesTheTargetAndSleeps) {
  GlideFGraph g;
  g.send(kStart, GF::kInValue, 0.5f);
  g.g.runTo(kStart + 6000);
  EXPECT_EQ(g.at(kStart + 5800), 0.5f);
  const auto got = announcements();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].active, 1);
  EXPECT_EQ(got[0].time, kStart);
  EXPECT_EQ(got[1].active, 0);
  EXPECT_TRUE(g.asleep());
  // At the sample of its last live run the value was within reach.
  EXPECT_NEAR(g.at(got[1].time - 1), 0.5f, 0.00001f);
}

// Linear glides move one step a sample and stop at the target; the step of each mode:
// a tenth (0), the distance left (1) or the target (2) over the glide's samples.
TEST(GlideF, EachLinearModeTakesItsStep) {
  struct Case {
    int mode;
    float time, target;
    double step;
  } cases[] = {
      {0, 0.5f, 0.3f, 0.1 / (441.0 * 0.5 + 0.1)},
      {1, 0.5f, 0.3f, 0.3 / (441.0 * 0.5 + 0.000001 + 0.3)},
      {2, 0.5f, 0.3f, 0.3 / (441.0 * 0.5 + 0.3)},
      {0, 1.0f, 0.3f, 0.1 / (441.0 + 0.1)},  // arrives after 1,324 samples
  };
  for (const Case& c : cases) {
    GlideFGraph g;
    g.send(kStart, GF::kInLinear, 0.0f, 1);
    g.send(kStart, GF::kInLinearMode, 0.0f, c.mode);
    g.send(kStart, GF::kInRiseTime, c.time);
    g.send(kStart, GF::kInValue, c.target);
    g.g.runTo(kStart + 2048);
    for (int i : {0, 1, 50}) EXPECT_NEAR(g.at(kStart + i), c.step * (i + 1), 1e-5) << c.mode << " " << i;
    EXPECT_EQ(g.at(kStart + 2000), c.target) << c.mode;
    EXPECT_EQ(announcements().back().active, 0) << c.mode;
  }
  // Falling uses the fall time.
  GlideFGraph g;
  g.send(kStart, GF::kInJumpValue, 0.3f);
  g.send(kStart, GF::kInLinear, 0.0f, 1);
  g.send(kStart, GF::kInFallTime, 2.0f);
  g.send(kStart + 10, GF::kInValue, 0.0f);
  g.g.runTo(kStart + 200);
  EXPECT_NEAR(g.at(kStart + 10 + 99), 0.3 - 100 * 0.1 / (882.0 + 0.1), 1e-5);
}

// Glide enable 0 passes the target straight on; enabling again starts from the start
// value. The conversions of the linked pin apply to every value.
TEST(GlideF, EnableAndConversions) {
  GlideFGraph g;
  g.send(kStart, GF::kInEnable, 0.0f, 0);
  g.send(kStart + 10, GF::kInValue, 0.7f);
  g.g.runTo(kStart + 128);
  EXPECT_EQ(g.at(kStart + 10), 0.7f);
  g.send(kStart + 200, GF::kInJumpValue, 0.2f);
  g.send(kStart + 300, GF::kInValue, 0.9f);
  g.send(kStart + 400, GF::kInEnable, 0.0f, 1);
  g.g.runTo(kStart + 512);
  EXPECT_EQ(g.at(kStart + 300), 0.9f);
  const float rising = std::exp(-600.0f / (0.5f * 44100.0f));
  EXPECT_NEAR(g.at(kStart + 400), 0.9f - 0.7f * rising, 1e-5) << "glides again from the start value";

  struct Case {
    std::vector<uint8_t> links;
    float x;
    double expected;
  } cases[] = {
      {{GF::kInLinkReversedScale}, 0.4f, (0.4 - 1.0) / -9.0 + 1.0},
      {{GF::kInLinkTenThousandthHz}, 0.5f, tenScale(0.5) / 10000.0},
      {{GF::kInLinkTenthHz}, 0.2f, tenScale(0.2) / 10.0},
      {{GF::kInLinkScalePlusOne}, 0.3f, 1.3},
      {{GF::kInLinkScalePlusOne}, -0.03f, 0.7},  // y x 10 + 1 at or below 0
  };
  for (const Case& c : cases) {
    GlideFGraph f(c.links);
    f.send(kStart, GF::kInJumpValue, c.x);
    f.g.runTo(kStart + 128);
    EXPECT_NEAR(f.at(kStart + 5), c.expected, std::fabs(c.expected) * 1e-5) << c.x;
  }
}
