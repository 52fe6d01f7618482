// Program text slots that several threads read and write are touched byte by byte
// through relaxed atomic views, so the records keep their byte layout and no access is a
// data race.
#pragma once

#include <atomic>
#include <cstddef>

namespace qx {

inline char loadSharedByte(const char& c) {
  return std::atomic_ref<char>(const_cast<char&>(c)).load(std::memory_order_relaxed);
}

inline void storeSharedByte(char& c, char v) {
  std::atomic_ref<char>(c).store(v, std::memory_order_relaxed);
}

// Copies at most size - 1 characters of a shared text into out and ends it with a NUL.
inline void loadSharedText(const char* text, size_t size, char* out) {
  size_t i = 0;
  for (; i + 1 < size; ++i) {
    out[i] = loadSharedByte(text[i]);
    if (!out[i]) return;
  }
  out[i] = 0;
}

}  // namespace qx
