// Our own drum sounds: each kit element synthesized from its voice recipe as the six
// layers a drum voice plays (main, lo-fi, transient, body, reverb tail, noise).
#pragma once

#include <string>
#include <vector>

#include "kit_list.h"

namespace dwkit {

inline constexpr int kSynthRate = 44100;
inline constexpr float kPeak = 0.5f;  // every layer's peak

// The entry roles of an element, in entry order.
enum Role { kMain, kLoFi, kTransient, kBody, kTail, kNoise, kRoleCount };

struct Layers {
  std::vector<float> layer[kRoleCount];  // mono samples at kSynthRate, peaks at kPeak
};

// The six layers of one element; false (with why) for a voice without a recipe. The
// same element gives the same samples on every machine and every run.
bool synthesize(const KitElement& element, Layers& out, std::string& why);

}  // namespace dwkit
