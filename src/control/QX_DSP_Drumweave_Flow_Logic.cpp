/*
 * Turns tempo, Speed and Flow rate into one frequency per drum, and accent steps and cycle
 * triggers into random offsets and restarts. Offsets and restarts leave as their message arrives;
 * frequency changes only mark drums stale, so several changes before a run cost one message per
 * drum.
 */
#include "QX_DSP_Drumweave_Flow_Logic.h"

#include <algorithm>

#include "QX_DSP_Host_Clock_x8.h"
#include "QX_Random.h"

void QX_DSP_Drumweave_Flow_Logic::open() { useRoutine(&QX_DSP_Drumweave_Flow_Logic::SubProcess); }

void QX_DSP_Drumweave_Flow_Logic::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int pin = m->inPin;
  // Tested before the split by digits, where pin 29's 9 would be rejected as a drum.
  if (pin == kInTempo) {
    tempo = m->floatValue;
    for (Drum& d : drums) d.frequencyStale = true;
    anyStale = true;
    return;
  }
  const int k = pin % 10;
  if (k >= kDrums) return;
  Drum& d = drums[k];
  switch (pin - k) {
    case kInResetMode: d.resetMode = m->intValue; break;
    case kInAccentStep: accentStep(k, m->floatValue); break;
    case kInCycle:
      if (d.resetMode == kResetPattern && m->floatValue > 0) restart(k);
      break;
    case kInSpeed:
      d.speedIndex = QX_ClockDivIndex(m->intValue);
      d.frequencyStale = anyStale = true;
      break;
    case kInFlowRate:
      // Kept at 1 or more because frequency() divides by it.
      d.flowRate = std::max(m->intValue, 1);
      d.frequencyStale = anyStale = true;
      break;
    case kInRandomAmount: d.randomAmount = m->floatValue; break;
    case kInFlowAmount: d.flowAmount = m->floatValue; break;
    case kInOffset: d.offset = m->floatValue; break;
    default: break;
  }
}

// Every step draws a new offset within +-random amount around the Flow offset; "Accent"
// restarts the oscillator at the first accented step after an unaccented one.
void QX_DSP_Drumweave_Flow_Logic::accentStep(int k, float value) {
  Drum& d = drums[k];
  // Random amount 0.2, offset 0.5 and Flow amount 0.5 give results between 0.15 and 0.35.
  const float spread = (Frandom(2.0f) - 1.0f) * d.randomAmount;
  SendMsg(blockStartTime, static_cast<int16_t>(kOutRandomOffset + k), 0, 0,
          (spread + d.offset) * d.flowAmount, nullptr);
  // Steps 0, 0.7, 0.9 restart once, at 0.7. The previous value is recorded in every reset mode, so
  // a switch to Accent compares with the actual last step.
  if (d.resetMode == kResetAccent && d.previousAccent == 0 && value > 0) restart(k);
  d.previousAccent = value;
}

void QX_DSP_Drumweave_Flow_Logic::restart(int k) {
  SendMsg(blockStartTime, static_cast<int16_t>(kOutRestart + k), 0, 1, 10.0f, nullptr);
}

// One Flow cycle per Flow rate steps: the drum's steps per second (tenth scale) / rate.
float QX_DSP_Drumweave_Flow_Logic::frequency(const Drum& d) const {
  const float division = ClockDivTab[d.speedIndex];
  if (division == 0) return 0;  // a Speed that never steps
  // Tempo 12 (120 BPM), division 4 and rate 16 give 12 / 15 / 16 = 0.05.
  return tempo / (60.0f / division) / static_cast<float>(d.flowRate);
}

void QX_DSP_Drumweave_Flow_Logic::SubProcess(int64_t, int64_t) {
  if (anyStale) {
    anyStale = false;
    for (int k = 0; k < kDrums; ++k) {
      Drum& d = drums[k];
      if (!d.frequencyStale) continue;
      d.frequencyStale = false;
      const float f = frequency(d);
      SendMsg(blockStartTime, static_cast<int16_t>(kOutFrequency + k), 0, static_cast<int32_t>(f),
              f, nullptr);
    }
  }
  sleepNow();
}
