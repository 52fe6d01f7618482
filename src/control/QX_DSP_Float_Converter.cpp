/*
 * Scales and offsets each channel on its own, sending only those whose input got a message since
 * the last run.
 */
#include "QX_DSP_Float_Converter.h"

void QX_DSP_Float_Converter::open() { useRoutine(&QX_DSP_Float_Converter::SubProcess_SLEEP); }

void QX_DSP_Float_Converter::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int pin = m->inPin;
  const float f = m->floatValue;
  if (pin >= kInValue && pin < kInValue + kChannels) {
    channels[pin - kInValue].input = f;
    channels[pin - kInValue].changed = true;
  } else if (pin >= kInMultiplier && pin < kInMultiplier + 2 * kChannels) {
    // Multiplier and offset pins alternate: pin 24 is 5 past the first, so it sets channel 2's
    // offset. The channel is not marked changed, so a new factor is heard only with its next
    // input.
    Channel& c = channels[(pin - kInMultiplier) / 2];
    ((pin - kInMultiplier) % 2 == 0 ? c.multiplier : c.offset) = f * 10.0f;
  }
  useRoutine(&QX_DSP_Float_Converter::SubProcess_CONVERT);
}

void QX_DSP_Float_Converter::SubProcess_CONVERT(int64_t, int64_t) {
  for (int i = 0; i < kChannels; ++i) {
    Channel& c = channels[i];
    if (!c.changed) continue;
    c.changed = false;
    sendValue(static_cast<int16_t>(kOutValue + i), c.input * c.multiplier + c.offset);
  }
  useRoutine(&QX_DSP_Float_Converter::SubProcess_SLEEP);
  sleepNow();
}

void QX_DSP_Float_Converter::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
