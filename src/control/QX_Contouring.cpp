/*
 * Evaluates plain polynomials that keep 0 at 0 and 1 at 1, so a curve changes only the path
 * between.
 */
#include "QX_Contouring.h"

#include <cmath>

float Contouring(int curve, float x) {
  const float d = x - 0.5f;
  const float y = 1.0f - x;
  switch (curve) {
    case 1: return x * x;
    case 2: return x * x * x * x;
    case 3: return 1.0f - y * y;
    case 4: return 0.5f + 2.0f * d * std::fabs(d);
    case 5: return 0.5f + 4.0f * d * d * d;
    // Steep in the middle, mirroring curve 4: x = 0.25 gives 0.125 here and 0.375 there.
    case 6: return x + d - 2.0f * d * std::fabs(d);
    case 7: return 1.0f - y * y * y * y;
    default: return x;
  }
}

float Vel_Contour_Sensitivity(int curve, float x, float sensitivity) {
  const float shaped = curve >= 1 && curve <= 6 ? Contouring(curve, x) : x;
  return shaped * sensitivity + (1.0f - sensitivity);
}
