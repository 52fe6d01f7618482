// Loops of the module routines over a run of samples: four samples at a time in SSE
// registers, the rest one by one, with the same operations in both, so a sample's value
// never depends on where a run starts or ends. A run writes only its own samples.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace qx::block {

// Walks a run of count samples that starts at ring position `position`: one(i) for the
// samples before the next multiple of four, four(i) for each whole group of four from
// there (so groups sit on 16-byte boundaries of a buffer that starts on one), one(i) for
// the rest. i counts from the run's first sample; nothing outside the run is touched.
template <class One, class Four>
inline void alignedRun(int64_t position, int64_t count, One&& one, Four&& four) {
  int64_t head = (4 - (position & 3)) & 3;
  if (head > count) head = count;
  int64_t i = 0;
  for (; i < head; ++i) one(i);
  for (; i + 4 <= count; i += 4) four(i);
  for (; i < count; ++i) one(i);
}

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

// out[0 .. count-1] = in[0 .. count-1].
inline void copy(float* out, const float* in, int64_t count) {
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(out + i, _mm_loadu_ps(in + i));
  for (; i < count; ++i) out[i] = in[i];
}

// out[i] = a[i] * b[i].
inline void multiply(float* out, const float* a, const float* b, int64_t count) {
  int64_t i = 0;
  for (; i + 4 <= count; i += 4)
    _mm_storeu_ps(out + i, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
  for (; i < count; ++i) out[i] = a[i] * b[i];
}

// out[i] = a[i] * b[i] * c, the product taken in that order.
inline void scaledProduct(float* out, const float* a, const float* b, float c, int64_t count) {
  const __m128 c4 = _mm_set1_ps(c);
  int64_t i = 0;
  for (; i + 4 <= count; i += 4)
    _mm_storeu_ps(out + i, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), c4));
  for (; i < count; ++i) out[i] = a[i] * b[i] * c;
}

}  // namespace qx::block
