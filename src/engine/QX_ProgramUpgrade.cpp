#include "QX_ProgramUpgrade.h"

#include <cstddef>

#include "QX_SharedFloat.h"
#include "QX_TagMap.h"

namespace {

using namespace qx::paramtable;

struct ValueRun {
  int firstTag, lastTag;
  float value;
};

// Parameters that did not exist before version 1200 (Air Direct and Hard Gate, Fill
// velocities and height, Flow offsets, swings, humanise).
constexpr ValueRun kBefore1200[] = {
    {kAirGateSwitches.first, kAirGateSwitches.last(), 0.0f},
    {kFillVel.first, kFillVel.last(), 1.0f},
    {kFillAmpHeightTag, kFillAmpHeightTag, 1.0f},
    {kFlowOff.first, kFlowOff.last(), 0.5f},
    {kSwing.first, kSwing.last(), 0.0f},
    {kHumaniseTag, kHumaniseTag, 0.0f},
};

// Parameters that did not exist before version 1300 (master pitch, fill length and loop,
// chokes, boosts, the numeric step options).
constexpr ValueRun kBefore1300[] = {
    {kMasterPitchTag, kMasterPitchTag, 0.5f}, {kFillLengthTag, kFillLengthTag, 1.0f},
    {kFillLoopTag, kFillLoopTag, 0.0f},       {kChoke.first, kChoke.last(), 0.0f},
    {kBoost.first, kBoost.last(), 0.0f},      {kNumDepth.first, kNumDepth.last(), 1.0f},
    {kNumOff.first, kNumOff.last(), 0.0f},    {kNumTab.first, kNumTab.last(), 0.0f},
};

// Through the same atomic views as every other writer of a live record: a host reading
// or storing a position meanwhile sees either its old or its upgraded value.
template <std::size_t N>
void writeRuns(float* values, const ValueRun (&runs)[N]) {
  for (const ValueRun& r : runs)
    for (int tag = r.firstTag; tag <= r.lastTag; ++tag) qx::storeShared(values[tag], r.value);
}

}  // namespace

void Convert_Preset(float* values, QX_DSP_VST*) {
  const float version = qx::loadShared(values[kVersionTag]) * 10000.0f;
  if (!(version < 1300.0f)) return;  // NaN counts as current: nothing is guessed
  if (version < 1200.0f) writeRuns(values, kBefore1200);
  writeRuns(values, kBefore1300);
  qx::storeShared(values[kVersionTag], kCurrentDataVersion);
}

void Convert_SubPreset(float*, int32_t, int32_t) {}
