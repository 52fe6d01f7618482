// Curve shapes of a 0..1 value, shared by the voice allocators (velocity, pressure) and
// the glide modules.
#pragma once

// 1: x^2, 2: x^4, 3: 1 - (1 - x)^2, 4: 0.5 + 2d|d|, 5: 0.5 + 4d^3, 6: x + d - 2d|d|,
// 7: 1 - (1 - x)^4 (d = x - 0.5); any other curve number leaves x unchanged.
float Contouring(int curve, float x);

// Curves 1 to 6 of Contouring (any other number: x), blended with the sensitivity s:
// result x s + (1 - s), so s = 1 is the curve alone and s = 0 always 1.
float Vel_Contour_Sensitivity(int curve, float x, float sensitivity);
