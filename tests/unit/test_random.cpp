// The xor-add generator: its sequence from the initial state and the ranges of its draws.
#include <gtest/gtest.h>

#include <set>

#include "QX_Random.h"

TEST(Random, FirstDrawsFromTheInitialState) {
  QX_RandomGenerator generator;
  const float expected[] = {0.44662806f, 0.30573913f, 0.89037007f, 0.35236168f};
  for (float value : expected) EXPECT_FLOAT_EQ(static_cast<float>(generator.nextUnit()), value);

  // A second generator starts from the same state, so its first draw is again 0.4466; times 100
  // that is 44.66, cut to 44.
  QX_RandomGenerator integers;
  EXPECT_EQ(static_cast<int>(100u * integers.nextUnit()), 44);
}

TEST(Random, UnitDrawsCoverTheHalfOpenInterval) {
  QX_RandomGenerator generator;
  double lowest = 1.0;
  double highest = 0.0;
  // With 200000 draws about 200 should fall below 0.001 and as many above 0.999, so missing both
  // ends by chance is practically impossible.
  for (int i = 0; i < 200000; ++i) {
    const double u = generator.nextUnit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  EXPECT_LT(lowest, 0.001);
  EXPECT_GT(highest, 0.999);
}

// Other code may already have drawn from the shared generator, so the test checks ranges and not
// exact values.
TEST(Random, SharedDrawsStayWithinTheirRanges) {
  EXPECT_EQ(&QX_SharedRandom(), &QX_SharedRandom());
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const float up = Frandom(2.0f);
    ASSERT_GE(up, 0.0f);
    ASSERT_LE(up, 2.0f);
    const float down = Frandom(-1.0f);
    ASSERT_GE(down, -1.0f);
    ASSERT_LE(down, 0.0f);
    const int whole = random(7);
    ASSERT_GE(whole, 0);
    ASSERT_LT(whole, 7);
    seen.insert(whole);
  }
  EXPECT_EQ(seen.size(), 7u);
}
