// Upgrades program data of older versions in place, and the converter hook that sub-preset
// files of older versions pass their values through.
#pragma once

#include <cstdint>

class QX_DSP_VST;

// The data version stored in a record's "Version" parameter, in tenths of thousands:
// 0.13 for version 1300.
constexpr float kCurrentDataVersion = 0.13f;

// Brings a record's values up to version 1300 (single-precision comparison, as the stored
// value is a float); a record already at 1300 is left alone.
void Convert_Preset(float* values, QX_DSP_VST* plugin);
// Nothing changes in a sub-preset's values between the versions that exist.
void Convert_SubPreset(float* values, int32_t tag, int32_t version);
