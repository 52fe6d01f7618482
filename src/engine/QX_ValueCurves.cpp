/*
 * Bends 0..1 positions through power curves and back, and turns typed text, option positions and
 * record heads into numbers. The two curve functions mirror each other: one inverts after bending,
 * the other before unbending, so a changed case in one needs its counterpart in the other. No
 * state is kept between calls.
 */
#include "QX_ValueCurves.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kInverted = 0x80;

int curveNumber(int curve) { return curve & 0x7F; }
bool isInverted(int curve) { return (curve & kInverted) != 0; }

}  // namespace

float ContourFromGUIValue(float v, int curve) {
  float r = v;
  // For v 0.5, curve 2 gives 0.0625 and curve 5 gives 0.9375; curve 0x85 turns the latter into
  // 0.0625.
  switch (curveNumber(curve)) {
    case 2: r = v * v * v * v; break;
    case 3: r = v * v; break;
    case 4: r = 1.0f - (1.0f - v) * (1.0f - v); break;
    case 5: {
      const float u = 1.0f - v;
      r = 1.0f - u * u * u * u;
      break;
    }
    default: break;
  }
  return isInverted(curve) ? 1.0f - r : r;
}

float ContourToGUIValue(float y, int curve) {
  if (isInverted(curve)) y = 1.0f - y;
  if (y == 0.0f || y == 1.0f) return y;
  switch (curveNumber(curve)) {
    case 2: return static_cast<float>(std::sqrt(std::sqrt(static_cast<double>(y))));
    case 3: return std::sqrt(y);
    case 4: return static_cast<float>(1.0 - std::sqrt(1.0 - y));
    case 5: return static_cast<float>(1.0 - std::sqrt(std::sqrt(1.0 - y)));
    default: return y;
  }
}

float Text2Float(const char* text) {
  const char* c = text;
  bool negative = false;
  if (*c == '-') {
    negative = true;
    ++c;
  }
  // A plus is accepted after a minus too, so "-+5" reads as -5.
  if (*c == '+') ++c;
  float r = 0.0f;
  bool afterPoint = false;
  float step = 0.1f;  // place value of the next fraction digit
  for (; *c != 0 && *c != ','; ++c) {
    if (*c >= '0' && *c <= '9') {
      const float digit = static_cast<float>(*c - '0');
      if (!afterPoint) {
        r = 10.0f * r + digit;
      } else {
        r += digit * step;
        step *= 0.1f;
      }
    } else if (*c == '.' && !afterPoint) {
      // A second point fails this test and makes the whole text not a number.
      afterPoint = true;
    } else {
      return kNotANumber;
    }
  }
  return negative ? -r : r;
}

int32_t ConvertOptInterMix(float* p, const int16_t* table, int n, int m) {
  // The index stays on the table whatever the position.
  float position = std::isfinite(*p) ? *p : 0.0f;
  position = position < 0.0f ? 0.0f : (position > 1.0f ? 1.0f : position);
  // Truncates: with n 5, position 0.7 gives 2.8 and so index 2; an entry of 4 with m 9 then
  // becomes position 0.5.
  const int index = static_cast<int>(static_cast<float>(n - 1) * position);
  const int32_t entry = table[index < 0 ? 0 : (index >= n ? n - 1 : index)];
  *p = m > 1 ? static_cast<float>(entry) / static_cast<float>(m - 1) : 0.0f;
  return entry;
}

int32_t GetStringLength(const char* record) {
  uint32_t word;
  std::memcpy(&word, record, sizeof word);
  const uint32_t top = word >> 24;
  // A top byte of 5 gives 0x40005; 0xFF means a 16-bit length follows the word, so such a record
  // needs six readable bytes.
  if (top < 0xFF) return static_cast<int32_t>(0x40000 + top);
  int16_t length;
  std::memcpy(&length, record + 4, sizeof length);
  return 0x60000 + length;
}
