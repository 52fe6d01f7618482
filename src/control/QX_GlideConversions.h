// The value conversions the single-value glides share: a reversed scale, a tenth-scale
// pitch as a frequency (from the per-rate tables, 256 steps an octave), and a frequency
// back to a pitch.
#pragma once

#include <cmath>

#include "QX_SampleRateTables.h"

namespace qx::glide {

// 1 at y = 1, falling by a ninth per unit below it.
inline float reversedScale(float y) { return (y - 1.0f) / -9.0f + 1.0f; }

// The frequency in hertz of pitch y (13.75 x 2^(10y)), divided by 10,000 and by 10; the
// look-up holds y to -3 <= y < 3.1.
inline float tenThousandthHz(const QX_SampleRateTables& t, float y) {
  return t.pitchToTenthHz(y) / 1000.0f;
}
inline float tenthHz(const QX_SampleRateTables& t, float y) { return t.pitchToTenthHz(y); }

// A frequency in hertz to the pitch scale, 440 Hz at 0.5 and 0.1 an octave. Zero,
// negative and NaN frequencies take the logarithm of 1e-6 (giving -2.3713), not of 0.
inline float pitchOfHz(double hz) {
  constexpr double kLog10Of440 = 2.6434526764861874;
  constexpr double kLog10Of2 = 0.3010299956639812;
  constexpr double kSmallestHz = 1e-6;
  const double f = hz >= kSmallestHz ? hz : kSmallestHz;
  return static_cast<float>(((std::log10(f) - kLog10Of440) / kLog10Of2 + 5.0) * 0.1);
}

}  // namespace qx::glide
