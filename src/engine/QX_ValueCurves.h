// A parameter's value curve and its inverse, the typed-number parser, and the small
// conversions between option lists and display ranges.
#pragma once

#include <cmath>
#include <cstdint>

// A position as the parameter road takes it: not a number counts as 0, the rest is kept
// inside 0..1.
inline float QX_UsablePosition(float v) {
  if (!std::isfinite(v) || v <= 0.0f) return 0.0f;
  return v >= 1.0f ? 1.0f : v;
}

// The curved value of position v (0..1) for curve c: 2 v^4, 3 v^2, 4 1-(1-v)^2,
// 5 1-(1-v)^4, others linear; bit 7 of c's low byte gives 1 minus the result.
float ContourFromGUIValue(float v, int curve);
// The inverse; 0 and 1 come back unchanged (after the inversion).
float ContourToGUIValue(float y, int curve);

// An optionally signed decimal number ending at the NUL or a comma; anything else gives
// 1e32, the mark of a text that is not a number. An empty text gives 0.
float Text2Float(const char* text);
constexpr float kNotANumber = 1e32f;

// A position on an n-option list mapped through a translation table onto an m-option
// list; *p becomes the new position, the entry is returned.
int32_t ConvertOptInterMix(float* p, const int16_t* table, int n, int m);
// The size word of a stored string record.
int32_t GetStringLength(const char* record);
