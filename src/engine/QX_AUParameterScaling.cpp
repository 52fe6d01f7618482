/*
 * Maps linearly between a parameter's range and 0..1, with the curve applied on the position side;
 * the two functions take these steps in opposite order.
 */
#include "QX_AUParameterScaling.h"

#include <cmath>

#include "QX_ValueCurves.h"

float scaleFromAUParameter(const QX_AUParameterInfo& info, int curve, float value) {
  const float range = info.maxValue - info.minValue;
  const float x = range == 0.0f ? 0.0f : (value - info.minValue) / range;
  return ContourToGUIValue(x, curve);
}

float scaleToAUParameter(const QX_AUParameterInfo& info, int curve, float position) {
  const float p = position < 1.0f ? position : 1.0f;
  const float value = info.minValue + (info.maxValue - info.minValue) * ContourFromGUIValue(p, curve);
  const bool whole = info.unit == QX_AUParameterInfo::kIndexed || info.unit == QX_AUParameterInfo::kBoolean;
  // Rounds halves upward: 2.5 becomes 3, and -2.5 becomes -2.
  return whole ? std::floor(value + 0.5f) : value;
}
