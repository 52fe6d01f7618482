/*
 * Multiplies a drum's four targets by its accent amount and step value, and sends the products.
 * Messages only store values; a step's arrival marks its drum, and the next run serves the marked
 * drums, then sleeps.
 */
#include "QX_DSP_Drumweave_Accent.h"

namespace {

constexpr int16_t kTargetOutputs[] = {QX_DSP_Drumweave_Accent::kOutVelocityAccent,
                                      QX_DSP_Drumweave_Accent::kOutDecayAccent,
                                      QX_DSP_Drumweave_Accent::kOutPitchAccent,
                                      QX_DSP_Drumweave_Accent::kOutFilterAccent};

}  // namespace

void QX_DSP_Drumweave_Accent::open() { useRoutine(&QX_DSP_Drumweave_Accent::SubProcess); }

void QX_DSP_Drumweave_Accent::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int pin = m->inPin;
  // Pin 23 splits into drum 3 of group 2, its pitch target; units digits 8 and 9 are no drum.
  const int k = pin % 10;
  const int group = pin / 10;
  if (k >= kDrums || group > kInAccentStep / 10) return;
  Drum& d = drums[k];
  if (group < 4) {
    d.targets[group] = m->floatValue;
  } else if (pin - k == kInAccentAmount) {
    d.amount = m->floatValue;
  } else {
    d.stepValue = m->floatValue;
    d.stepArrived = true;
  }
}

// Targets and amounts that changed since take effect at the drum's next step.
void QX_DSP_Drumweave_Accent::SubProcess(int64_t, int64_t) {
  for (int k = 0; k < kDrums; ++k) {
    Drum& d = drums[k];
    if (!d.stepArrived) continue;
    d.stepArrived = false;
    // Amount 0.5 and step value 0.8 turn a target of 10 into 4; step value 0 sends zeros.
    const float b = d.amount * d.stepValue;
    for (int target = 0; target < 4; ++target)
      SendMsg(blockStartTime, static_cast<int16_t>(kTargetOutputs[target] + k), 0, 0,
              d.targets[target] * b, nullptr);
  }
  sleepNow();
}
