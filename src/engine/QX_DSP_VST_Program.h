// One program of the bank, stored byte for byte in chunks and files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QX_EngineConstants.h"

struct QX_DSP_VST_Program {
  float paramValues[qx::kHostParamCount];         // positions 0..1 by tag
  int16_t midiControllerMap[qx::kHostParamCount]; // 0..127 controller, 200 + n NRPN n, -1 none
  char textSlots[qx::kTextParamCount][qx::kTextSlotSize];
  char programName[qx::kProgramNameSize];
  char spare;
};

static_assert(sizeof(QX_DSP_VST_Program) == 19116);
static_assert(offsetof(QX_DSP_VST_Program, midiControllerMap) == 9260);
static_assert(offsetof(QX_DSP_VST_Program, textSlots) == 13890);
static_assert(offsetof(QX_DSP_VST_Program, programName) == 19090);
static_assert(offsetof(QX_DSP_VST_Program, spare) == 19115);

namespace qx {
constexpr int kProgramSize = sizeof(QX_DSP_VST_Program);
constexpr int kBankSize = kProgramSize * kProgramCount;
static_assert(kBankSize == 2446848);
}  // namespace qx

// Ends every text slot and program name of count records with a NUL, whatever the data
// that filled them.
inline void QX_TerminateTexts(QX_DSP_VST_Program* records, size_t count) {
  for (size_t r = 0; r < count; ++r) {
    for (auto& slot : records[r].textSlots) slot[qx::kTextSlotSize - 1] = 0;
    records[r].programName[qx::kProgramNameSize - 1] = 0;
  }
}
