// Conversion between an Audio Unit parameter's value and the plug-in's position 0..1,
// through the parameter's value curve, as an Audio Unit adapter applies it.
#pragma once

#include <cstdint>

struct QX_AUParameterInfo {
  enum Unit : uint32_t { kGeneric = 0, kIndexed = 1, kBoolean = 2 };
  uint32_t unit = kGeneric;
  float minValue = 0;
  float maxValue = 1;
};

// The position for an Audio Unit value (not clamped).
float scaleFromAUParameter(const QX_AUParameterInfo& info, int curve, float value);
// The Audio Unit value for a position; whole numbers for indexed and on/off units.
float scaleToAUParameter(const QX_AUParameterInfo& info, int curve, float position);
