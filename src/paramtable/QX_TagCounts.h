// How many tags, host parameters and text parameters there are: stored in programs,
// banks and hosts' sessions, so they never change.
#pragma once

namespace qx {

constexpr int kTagCount = 2538;         // tags 0..2537: parameters, GUI-only controls, internal ids
constexpr int kHostParamCount = 2315;   // tags 0..2314 are host parameters
constexpr int kTextParamCount = 20;     // tags 0..19 hold texts

}  // namespace qx
