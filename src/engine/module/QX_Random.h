// The shared xor-add pseudo-random generator.
#pragma once

#include <atomic>
#include <cstdint>

// One generator. Its two words are atomics with relaxed order: callers on the audio and
// the user-interface thread may interleave, which only disturbs the sequence.
class QX_RandomGenerator {
 public:
  static constexpr uint32_t kInitialSeedXU = 3365778422u;
  static constexpr uint32_t kInitialXorU = 1629827143u;

  // One step; a uniform number in [0, 1 - 2^-32].
  double nextUnit();
  // [any-thread] Back to the initial state (tests replay a sequence from the start).
  void reset() {
    RandSeedXU.store(kInitialSeedXU, std::memory_order_relaxed);
    RandXorU.store(kInitialXorU, std::memory_order_relaxed);
  }

 private:
  std::atomic<uint32_t> RandSeedXU{kInitialSeedXU};
  std::atomic<uint32_t> RandXorU{kInitialXorU};
};

// [any-thread] The process's generator, shared by every instance and the editor.
QX_RandomGenerator& QX_SharedRandom();

// [any-thread] x times a uniform number in [0, 1) (x itself for the very top states).
float Frandom(float x);
// [any-thread] A whole number in [0, n).
int random(unsigned n);
