// The shared xor-add pseudo-random generator and its float and integer draws.
#include "QX_Random.h"

namespace {

constexpr float kUnitScale = 0x1p-32f;  // maps the 32-bit sum onto [0, 1)

}  // namespace

double QX_RandomGenerator::nextUnit() {
  // Plain loads and stores rather than read-modify-write: a step interleaved by another
  // thread only perturbs the sequence, and the audio thread never waits.
  const uint32_t seed = RandSeedXU.load(std::memory_order_relaxed);
  const uint32_t mixed = RandXorU.load(std::memory_order_relaxed) ^ seed;
  RandXorU.store(mixed, std::memory_order_relaxed);
  const uint32_t sum = seed + mixed;
  RandSeedXU.store(sum, std::memory_order_relaxed);
  return static_cast<double>(kUnitScale) * sum;
}

QX_RandomGenerator& QX_SharedRandom() {
  static QX_RandomGenerator generator;
  return generator;
}

float Frandom(float x) { return static_cast<float>(x * QX_SharedRandom().nextUnit()); }

int random(unsigned n) {
  // Through unsigned, so that an n above INT_MAX wraps instead of overflowing.
  return static_cast<int>(static_cast<unsigned>(n * QX_SharedRandom().nextUnit()));
}
