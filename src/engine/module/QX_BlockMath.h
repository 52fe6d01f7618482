// Loops of the module routines over a run of samples: four samples at a time in SSE
// registers, the rest one by one, with the same operations in both, so a sample's value
// never depends on where a run starts or ends. A run writes only its own samples.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace qx::block {

// The scalar forms of minps and maxps: the second operand wins on NaN.
inline float minOf(float a, float b) { return a < b ? a : b; }
inline float maxOf(float a, float b) { return a > b ? a : b; }

// out[0 .. count-1] = v.
inline void fill(float* out, int64_t count, float v) {
  const __m128 v4 = _mm_set1_ps(v);
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(out + i, v4);
  for (; i < count; ++i) out[i] = v;
}

// out[i] = a[i] * b[i].
inline void multiply(float* out, const float* a, const float* b, int64_t count) {
  int64_t i = 0;
  for (; i + 4 <= count; i += 4)
    _mm_storeu_ps(out + i, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
  for (; i < count; ++i) out[i] = a[i] * b[i];
}

}  // namespace qx::block
