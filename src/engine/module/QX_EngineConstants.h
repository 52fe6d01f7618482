// Fixed sizes of the engine: stored in programs, banks and hosts' sessions, so they never change.
#pragma once

#include <cstdint>

#include "QX_TagCounts.h"

namespace qx {

constexpr int kMaxModules = 3200;       // module slots of the graph
constexpr int kTextSlotSize = 260;      // bytes of one program text slot
constexpr int kProgramCount = 128;
constexpr int kProgramNameSize = 25;    // 24 characters and a NUL
constexpr int kOutputCount = 16;        // 8 stereo pairs
constexpr int kMaxSubBlock = 128;       // longest sub-block and module buffer ring
constexpr int kDefaultSampleRate = 44100;
constexpr int kMaxSampleRate = 1000000;

constexpr int32_t kPluginVendorVersion = 1300;

}  // namespace qx
