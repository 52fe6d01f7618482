// Per-sample-rate tables: pitch lookups, the linear and logarithmic trigonometric axes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "QX_SampleRateTables.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::unique_ptr<QX_SampleRateTables> tablesFor(int rate) {
  auto tables = std::make_unique<QX_SampleRateTables>();
  tables->fill(rate, rate / 2);
  return tables;
}

// Compares the ratio, since the values span some 60 octaves and one absolute tolerance could not
// suit both ends. The expected value must not be 0.
void expectRelativeNear(double actual, double expected, double tolerance, const char* what) {
  EXPECT_NEAR(actual / expected, 1.0, tolerance) << what << ": " << actual << " vs " << expected;
}

}  // namespace

TEST(RateTables, PitchLookupFollowsTenOctavesPerUnit) {
  const int rates[] = {44100, 48000, 96000};
  const float pitches[] = {-3.0f, -1.0f, -0.1f, 0.0f, 0.05f, 0.1f, 0.2345f, 1.0f, 3.09f};
  for (int rate : rates) {
    const auto t = tablesFor(rate);
    for (float p : pitches) {
      SCOPED_TRACE(testing::Message() << "rate " << rate << ", p " << p);
      // One unit of pitch is ten octaves above or below 13.75 Hz: p = 0.1 is one octave up, 27.5
      // Hz, and p = -0.1 one down, 6.875 Hz.
      const double octaves = 10.0 * p;
      expectRelativeNear(t->pitchToPhaseStep(p), 13.75 * std::exp2(octaves) / rate, 5e-6,
                         "phase step");
      expectRelativeNear(t->pitchToTenthHz(p), 1.375 * std::exp2(octaves), 5e-6, "tenth Hz");
    }
  }
}

TEST(RateTables, PitchZeroIsTheStartOfOctaveThirty) {
  const auto t = tablesFor(44100);
  // 256 table entries per octave times ten octaves per unit. With the range starting at -3, pitch
  // 0 lies at 3 * 2560 = 7680, which is 30 * 256, the start of octave 30.
  EXPECT_EQ(t->pitchIndexScale, 2560.0f);
  EXPECT_EQ(t->pitchStepPairTab[0].value, static_cast<float>(13.75 / 44100));
  // Exact: position 7680 is entry 0 with no fraction, scaled by 2^0.
  EXPECT_EQ(t->pitchToPhaseStep(0.0f), static_cast<float>(13.75 / 44100));
  EXPECT_EQ(t->pitchToTenthHz(0.0f), 1.375f);
  // One octave of the tenth scale is 0.1; the pair tables close on twice their start.
  EXPECT_EQ(t->pitchStepPairTab[256].value, 2.0f * t->pitchStepPairTab[0].value);
  EXPECT_EQ(t->expPairTab[256].value, 2.0f);
  // The octave tables are centred on octave 30: entry 0 scales by 2^-30, entry 30 by 1 and entry
  // 60 by 2^30.
  EXPECT_EQ(t->pow2Tab[0], std::ldexp(1.0f, -30));
  EXPECT_EQ(t->octaveHzTab10[60], std::ldexp(1.375f, 30));
}

TEST(RateTables, PairDeltasMeetTheNextEntry) {
  const auto t = tablesFor(48000);
  // Stops one short of the end because the last pair has no successor. A value plus its full delta
  // must land on the next value, or the pitch would jump between entries.
  for (int j = 0; j + 1 < QX_SampleRateTables::kPairCount; ++j) {
    const QX_InterpPair& step = t->pitchStepPairTab[j];
    const QX_InterpPair& exp = t->expPairTab[j];
    EXPECT_FLOAT_EQ(step.value + step.delta, t->pitchStepPairTab[j + 1].value) << j;
    EXPECT_FLOAT_EQ(exp.value + exp.delta, t->expPairTab[j + 1].value) << j;
  }
}

TEST(RateTables, TopOfPitchRangeStaysInsideTheTables) {
  // 3.1f rounds to 6.1f after adding 3 in float; the lookup must still use octave 60.
  const auto t = tablesFor(44100);
  // 6.1 * 2560 is 15616, or 61 * 256, one octave past the last one. Held to octave 60 at the far
  // end of the pair table, the result is 2^30 * 2, the 2^31 expected below.
  const float top = t->pitchToPhaseStep(3.1f);
  EXPECT_TRUE(std::isfinite(top));
  expectRelativeNear(top, 13.75 * std::exp2(31.0) / 44100, 1e-5, "phase step at 3.1");
}

// Pitches outside the tables' range, and NaN, are held to its ends instead of reading past
// the tables.
TEST(RateTables, PitchesOutsideTheRangeAreHeldToItsEnds) {
  const auto t = tablesFor(44100);
  // The reference ends: -3 is the bottom of the range and 3.0999997 lies just under its top.
  const float low = t->pitchToPhaseStep(-3.0f), high = t->pitchToPhaseStep(3.0999997f);
  const struct {
    // NaN goes to the low end, so a broken pitch gives a very slow oscillation instead of an index
    // made from NaN.
    float p, expected;
  } cases[] = {{-10.0f, low}, {std::nanf(""), low}, {-INFINITY, low}, {10.0f, high}, {INFINITY, high}};
  for (const auto& c : cases) {
    EXPECT_EQ(t->pitchToPhaseStep(c.p), c.expected) << c.p;
    EXPECT_TRUE(std::isfinite(t->pitchToTenthHz(c.p))) << c.p;
  }
  EXPECT_EQ(t->pitchToTenthHz(std::nanf("")), t->pitchToTenthHz(-3.0f));
}

TEST(RateTables, LinearAxisIsFiniteWithEntryZeroCopyingEntryOne) {
  const auto t = tablesFor(44100);
  for (int k = 0; k < QX_SampleRateTables::kAxisCount; ++k) {
    ASSERT_TRUE(std::isfinite(t->tanLinTab[k])) << k;
    ASSERT_TRUE(std::isfinite(t->cotLinTab[k])) << k;
  }
  // Entry 0 stands for 0 Hz, where the cotangent would be infinite. Copying entry 1 keeps that out
  // of the filters' arithmetic.
  EXPECT_EQ(t->tanLinTab[0], t->tanLinTab[1]);
  EXPECT_EQ(t->cotLinTab[0], t->cotLinTab[1]);
  EXPECT_EQ(t->sinLinTab[0], t->sinLinTab[1]);
  EXPECT_EQ(t->cosLinTab[0], t->cosLinTab[1]);

  // A quarter of the rate, then half of it.
  EXPECT_FLOAT_EQ(t->tanLinTab[1024], 1.0f);
  // The sine and cosine tables hold the doubled angle. At entry 1024 w is pi/4, so tan w is 1, sin
  // 2w is 1 and cos 2w is 0.
  EXPECT_FLOAT_EQ(t->sinLinTab[1024], 1.0f);
  EXPECT_NEAR(t->cosLinTab[1024], 0.0f, 1e-7);
  // The double nearest pi/2 is not quite pi/2, so the tangent is huge but finite.
  EXPECT_GT(t->tanLinTab[2048], 1e15f);
  EXPECT_NEAR(t->cotLinTab[2048], 0.0f, 1e-15);
  EXPECT_EQ(t->cosLinTab[2048], -1.0f);
}

TEST(RateTables, LogAxisHoldsTheCapFromItsFirstEntryOn) {
  // The cap is 0.99 of halfRate: 22050 gives 21829.5. Entry l stands for pitch -1 + 2.3 * l /
  // 2048, and 21829.5 Hz is pitch 1.0633, index 1837.2, so 1838 is the first entry at the cap. The
  // 44101 row shows that an odd rate uses the rounded-down half for the cap but the full rate for
  // the angle.
  struct Case {
    int rate;
    int halfRate;
    float cap;
    int firstCapped;
  } cases[] = {
      {44100, 22050, 21829.5f, 1838},
      {44101, 22050, 21829.5f, 1838},
      {48000, 24000, 23760.0f, 1849},
      {96000, 48000, 47520.0f, 1938},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    QX_SampleRateTables t;
    t.fill(c.rate, c.halfRate);
    const double w = c.cap * kPi / c.rate;
    const float capTan = static_cast<float>(std::tan(w));
    // The entry before must still be below the cap, which pins the first capped index from the
    // other side too.
    EXPECT_LT(t.tanLogTab[c.firstCapped - 1], capTan);
    for (int l = c.firstCapped; l < QX_SampleRateTables::kAxisCount; ++l) {
      ASSERT_EQ(t.tanLogTab[l], capTan) << l;
      ASSERT_EQ(t.cotLogTab[l], static_cast<float>(1.0 / std::tan(w))) << l;
      ASSERT_EQ(t.sinLogTab[l], static_cast<float>(std::sin(2.0 * w))) << l;
      ASSERT_EQ(t.cosLogTab[l], static_cast<float>(std::cos(2.0 * w))) << l;
    }
  }
}

TEST(RateTables, LogAxisLookupFollowsTheTenthScale) {
  const int rate = 44100;
  const auto t = tablesFor(rate);
  const double capW = 21829.5 * kPi / rate;
  // The frequency is 13.75 * 2^(10p): p = 0.3 gives 110 Hz and 0.8 gives 3520 Hz. At 1.2 it would
  // be 56320 Hz, far above half the rate, so the capped angle is expected.
  struct Case {
    float p;
    double w;  // pi f / rate
  } cases[] = {
      {-1.0f, 13.75 / 1024 * kPi / rate}, {-0.5f, 13.75 / 32 * kPi / rate},
      {0.0f, 13.75 * kPi / rate},         {0.3f, 110.0 * kPi / rate},
      {0.8f, 3520.0 * kPi / rate},        {1.2f, capW},
      {1.2999999f, capW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    expectRelativeNear(QX_SampleRateTables::logAxisAt(t->tanLogTab, c.p), std::tan(c.w), 2e-5,
                       "tan");
    expectRelativeNear(QX_SampleRateTables::logAxisAt(t->cotLogTab, c.p), 1.0 / std::tan(c.w),
                       2e-5, "cot");
    expectRelativeNear(QX_SampleRateTables::logAxisAt(t->sinLogTab, c.p), std::sin(2 * c.w),
                       2e-5, "sin");
  }
  // The top of the valid range reads entries 2047 and 2048, never past the end.
  EXPECT_EQ(QX_SampleRateTables::logAxisAt(t->tanLogTab, 1.3f), t->tanLogTab[2048]);
}

TEST(RateTables, RefillForAnotherRateLeavesNothingOfTheOld) {
  QX_SampleRateTables refilled;
  refilled.fill(96000, 48000);
  refilled.fill(44100, 22050);
  const auto fresh = tablesFor(44100);
  // Compares the objects byte for byte, so any entry still holding its 96000 Hz value makes the
  // test fail.
  EXPECT_EQ(std::memcmp(&refilled, fresh.get(), sizeof refilled), 0);
}
