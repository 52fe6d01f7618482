#include "QX_ProgramUpgrade.h"

#include <cstddef>

namespace {

struct ValueRun {
  int firstTag, lastTag;
  float value;
};

// Parameters that did not exist before version 1200 (Air Direct and Hard Gate, Fill
// velocities and height, Flow offsets, swings, humanise).
constexpr ValueRun kBefore1200[] = {
    {2116, 2131, 0.0f}, {2132, 2147, 1.0f}, {2148, 2148, 1.0f},
    {2149, 2156, 0.5f}, {2157, 2164, 0.0f}, {2165, 2165, 0.0f},
};

// Parameters that did not exist before version 1300 (master pitch, fill length and loop,
// chokes, boosts, the numeric step options).
constexpr ValueRun kBefore1300[] = {
    {2166, 2166, 0.5f}, {2167, 2167, 1.0f}, {2168, 2168, 0.0f}, {2169, 2176, 0.0f},
    {2177, 2184, 0.0f}, {2185, 2192, 1.0f}, {2193, 2200, 0.0f}, {2201, 2208, 0.0f},
};

template <std::size_t N>
void writeRuns(float* values, const ValueRun (&runs)[N]) {
  for (const ValueRun& r : runs)
    for (int tag = r.firstTag; tag <= r.lastTag; ++tag) values[tag] = r.value;
}

}  // namespace

void Convert_Preset(float* values, QX_DSP_VST*) {
  const float version = values[kVersionTag] * 10000.0f;
  if (!(version < 1300.0f)) return;  // NaN counts as current: nothing is guessed
  if (version < 1200.0f) writeRuns(values, kBefore1200);
  writeRuns(values, kBefore1300);
  values[kVersionTag] = kCurrentDataVersion;
}

void Convert_SubPreset(float*, int32_t, int32_t) {}
