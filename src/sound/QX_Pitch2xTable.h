// The process-wide table of powers of two that turns a pitch sum into a playback rate:
// 512 entries per octave over 60 octaves, entry 15,360 = 0.1 (an entry's own speed).
// Built once, by the first converter to open, and never freed.
#pragma once

namespace qx::pitch2x {

inline constexpr int kEntries = 30721;
inline constexpr int kUnityEntry = 15360;  // the sum 0: rate 0.1
inline constexpr float kEntriesPerUnit = 5120.0f;  // 512 per octave, 0.1 per octave
inline constexpr float kSumOffset = 3.0f;          // the table starts at the sum -3

// [any-thread] The table, complete on return: the first caller builds it, callers that
// meet the build under way wait for it (std::call_once).
const float* table();

// [audio] 0.1 x 2^(10 sum), interpolated linearly between two entries. The index is held
// to [0, 30,720), so sums outside -3 .. +3 read the ends and a NaN sum reads entry 0.
inline float rateOf(const float* table, float sum) {
  constexpr float kLastIndex = 30719.998046875f;  // the largest float below 30,720
  float g = (sum + kSumOffset) * kEntriesPerUnit;
  if (!(g >= 0.0f)) g = 0.0f;
  if (g > kLastIndex) g = kLastIndex;
  const int h = static_cast<int>(g);
  return table[h] + (g - static_cast<float>(h)) * (table[h + 1] - table[h]);
}

}  // namespace qx::pitch2x
