// The linear ramp of an envelope, x += d once per sample in single precision, taken many
// samples at once with exactly the same values. Between two powers of two the floats are
// evenly spaced (the spacing u is x's unit in the last place), so adding d rounds to
// adding the same multiple of u every time, as long as the sum stays inside that octave
// and d / u is not halfway between two whole numbers (where the rounding would go by the
// last bit of x). Inside such a stretch the level after k samples is x + k x step exactly.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace qx::envelope {

struct Glide {
  int64_t samples = 0;  // how many samples the step holds from here (0: take one alone)
  float step = 0.0f;    // what each of them adds to x, exactly
};

// The spacing of the floats in the octave of a normal x: 2^(biased exponent - 150), made
// from the bits (the envelopes ask for it several times a run).
inline double floatSpacing(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const uint64_t biased = (bits >> 23) & 0xFFu;
  const uint64_t spacing = (biased + (1023 - 150)) << 52;
  double unit;
  std::memcpy(&unit, &spacing, sizeof unit);
  return unit;
}

// std::floor without the library call for the values a ramp meets; the same result.
inline double floorOf(double v) {
  if (!(std::fabs(v) < 4.0e15)) return std::floor(v);
  const auto whole = static_cast<double>(static_cast<int64_t>(v));
  return whole > v ? whole - 1.0 : whole;
}

// The stretch from x (> 0) for a ramp of d (not 0): samples whose sums x + d stay a whole
// unit inside x's octave, so that neither an octave edge nor the level 1 or 0 (the ends
// of the attack and the decay) lies within it.
inline Glide glideFrom(float x, float d) {
  if (!std::isnormal(x) || x < 0.0f || (d > 0.0f && x >= 1.0f)) return {};
  const double unit = floatSpacing(x);  // the spacing of the floats in x's octave
  const double t = static_cast<double>(d) / unit;
  const double whole = floorOf(t);
  if (t - whole == 0.5) return {};  // a halfway sum rounds by the last bit of x
  const double units = t - whole < 0.5 ? whole : whole + 1.0;
  if (units == 0.0) return {};  // d is too small to move x: taken alone, it stays
  // x / unit lies in [2^23, 2^24); every sum must stay within [2^23 + 1, 2^24 - 1].
  const double at = static_cast<double>(x) / unit;
  const double room = units > 0.0 ? (16777215.0 - at - t) : (at + t - 8388609.0);
  if (room < 0.0) return {};
  const auto steps = static_cast<int64_t>(floorOf(room)) / static_cast<int64_t>(std::fabs(units)) + 1;
  return {steps, static_cast<float>(units * unit)};
}

// x after k samples of a glide (k at most its samples).
inline float glideTo(float x, const Glide& g, int64_t k) { return x + static_cast<float>(k) * g.step; }

}  // namespace qx::envelope
