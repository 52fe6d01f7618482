// The host's transport as the plug-in last read it, in plain fields: modules never see
// the host interface's own record.
#pragma once

#include <cstdint>

struct QX_Transport {
  // Bits of flags, as hosts set them.
  static constexpr int32_t kChanged = 1;
  static constexpr int32_t kPlaying = 1 << 1;
  static constexpr int32_t kPpqPosValid = 1 << 9;
  static constexpr int32_t kTempoValid = 1 << 10;
  static constexpr int32_t kBarsValid = 1 << 11;

  double samplePos = 0;     // frames since the host's song start
  double sampleRate = 0;
  double ppqPos = 0;        // song position in quarter notes
  double tempo = 0;         // beats per minute
  double barStartPos = 0;   // quarter notes at the start of the current bar
  int32_t timeSigNumerator = 0;
  int32_t timeSigDenominator = 0;
  int32_t flags = 0;
};
