// The envelope's ramp taken many samples at once gives exactly the levels of adding the
// step sample by sample, in single precision, up to the ends of the attack and the decay.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "QX_EnvelopeRamp.h"

using qx::envelope::Glide;
using qx::envelope::glideFrom;
using qx::envelope::glideTo;

namespace {

// Levels after each of n samples from x, one add at a time, until a level passes 1 or
// falls below 0 (as the envelope's step finds the end of its attack or decay).
std::vector<float> bySample(float x, float d, int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) {
    x += d;
    v.push_back(x);
    if (x > 1.0f || x < 0.0f) break;
  }
  return v;
}

// The same levels from glides, with single adds where no glide is offered; a glide may
// not reach the end of the ramp.
std::vector<float> byGlides(float x, float d, int n, int64_t& glided) {
  std::vector<float> v;
  while (static_cast<int>(v.size()) < n) {
    const Glide g = glideFrom(x, d);
    if (g.samples > 0) {
      const int64_t k = std::min<int64_t>(g.samples, n - static_cast<int64_t>(v.size()));
      for (int64_t j = 1; j <= k; ++j) {
        const float y = glideTo(x, g, j);
        EXPECT_TRUE(y <= 1.0f && y >= 0.0f) << "a glide crossed an end";
        v.push_back(y);
      }
      x = glideTo(x, g, k);
      glided += k;
      continue;
    }
    x += d;
    v.push_back(x);
    if (x > 1.0f || x < 0.0f) break;
  }
  return v;
}

void expectSameLevels(float x, float d, int n, int64_t* glidedOut = nullptr) {
  int64_t glided = 0;
  const std::vector<float> a = bySample(x, d, n), b = byGlides(x, d, n, glided);
  ASSERT_EQ(a.size(), b.size()) << "x " << x << ", d " << d;
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i]))
        << "sample " << i << " from x " << x << ", d " << d;
  if (glidedOut) *glidedOut = glided;
}

}  // namespace

// The ramps of the drum graph: attacks and decays of whole sample counts, from 0 and 1.
TEST(EnvelopeRamp, AttacksAndDecaysOfTheLayout) {
  for (int c : {1, 2, 3, 221, 442, 883, 4411, 44101, 88201}) {
    SCOPED_TRACE(c);
    int64_t glided = 0;
    expectSameLevels(0.0f, 1.0f / static_cast<float>(c), c + 2, &glided);
    if (c > 100) {
      EXPECT_GT(glided, c * 9 / 10) << "most of a long attack glides";
    }
    expectSameLevels(1.0f, -1.0f / static_cast<float>(c), c + 2, &glided);
    if (c > 100) {
      EXPECT_GT(glided, c * 9 / 10) << "most of a long decay glides";
    }
  }
  // The all-notes-off fade and a fall from part of the way.
  expectSameLevels(0.37f, -0.37f / (44100.0f * 0.019f), 900);
}

// A step halfway between two multiples of the spacing rounds by the level's last bit:
// no glide is offered there, and single adds keep the levels exact.
TEST(EnvelopeRamp, HalfwayStepsGoOneByOne) {
  const float unit = std::ldexp(1.0f, -24);  // the spacing in [0.5, 1)
  EXPECT_EQ(glideFrom(0.75f, 3.5f * unit).samples, 0);
  EXPECT_EQ(glideFrom(0.75f + unit, -2.5f * unit).samples, 0);
  expectSameLevels(0.75f, 3.5f * unit, 5000);
  expectSameLevels(0.75f + unit, -2.5f * unit, 5000);
  EXPECT_GT(glideFrom(0.75f, 3.0f * unit).samples, 1000);
  EXPECT_EQ(glideFrom(1.0f, 0.001f).samples, 0) << "at 1 an attack ends with its next sample";
  EXPECT_EQ(glideFrom(0.0f, 0.001f).samples, 0) << "from 0 the first sample goes alone";
}

// Random levels and steps, large and small, rising and falling.
TEST(EnvelopeRamp, RandomRampsMatchSampleBySample) {
  std::mt19937 random(21);
  std::uniform_real_distribution<float> level(0.0f, 1.0f);
  std::uniform_real_distribution<double> exponent(0.0, 7.0);
  for (int n = 0; n < 4000; ++n) {
    const float x = level(random);
    const float magnitude = static_cast<float>(std::pow(10.0, -exponent(random)));
    const float d = (n & 1) ? magnitude : -magnitude;
    expectSameLevels(x, d, 3000);
    if (HasFatalFailure()) return;
  }
}

// The spacing of the floats taken from the bits is the library's, from the smallest
// normal float to the largest.
TEST(EnvelopeRamp, FloatSpacingFromTheBits) {
  for (float x : {std::numeric_limits<float>::min(), 1e-30f, 0.001f, 0.4999999f, 0.5f, 0.75f, 1.0f, 3.0f,
                  std::numeric_limits<float>::max()}) {
    int e = 0;
    std::frexp(x, &e);
    EXPECT_EQ(qx::envelope::floatSpacing(x), std::ldexp(1.0, e - 24)) << x;
  }
}

// The ramp's own floor agrees with the library's, either side of 0 and of whole numbers,
// and hands the very large ones to it.
TEST(EnvelopeRamp, FloorAgreesWithTheLibrary) {
  for (double v : {-1e20, -4.5e15, -3.0, -2.5, -1.0, -0.75, 0.0, 0.25, 0.9999999999, 1.0, 7.5, 3.9e15 + 0.5, 1e20})
    EXPECT_EQ(qx::envelope::floorOf(v), std::floor(v)) << v;
}
