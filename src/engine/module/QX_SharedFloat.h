// Floats that several threads read and write (dspValues, the program bank) are touched
// through relaxed atomic views, so the records keep their byte layout and no access is
// a data race.
#pragma once

#include <atomic>

namespace qx {

inline float loadShared(const float& f) {
  return std::atomic_ref<float>(const_cast<float&>(f)).load(std::memory_order_relaxed);
}

inline void storeShared(float& f, float v) {
  std::atomic_ref<float>(f).store(v, std::memory_order_relaxed);
}

}  // namespace qx
