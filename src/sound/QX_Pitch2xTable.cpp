#include "QX_Pitch2xTable.h"

#include <cmath>
#include <mutex>

namespace qx::pitch2x {

namespace {

float Pitch2x_Tab[kEntries];
std::once_flag built;

// Entry i = 0.1 x 2^(i / 512 - 30), in double with the single-precision 0.1.
void fill() {
  const double tenth = static_cast<double>(0.1f);
  for (int i = 0; i < kEntries; ++i)
    Pitch2x_Tab[i] = static_cast<float>(tenth * std::exp2(i / 512.0 - 30.0));
}

}  // namespace

const float* table() {
  std::call_once(built, fill);
  return Pitch2x_Tab;
}

}  // namespace qx::pitch2x
