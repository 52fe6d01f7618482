/*
 * Forwards pin 1 from within UpdateInputs, so the block routine stays empty.
 */
#include "QX_DSP_Drumweave_Control.h"

void QX_DSP_Drumweave_Control::open() {
  useRoutine(&QX_DSP_Drumweave_Control::SubProcess);
  tempo = 12.0f;
  sampleRate = engine->sampleRateInt();
  samplesPerMinute = sampleRate * 60;
  samplesIn350Ms = static_cast<int32_t>(static_cast<float>(sampleRate) * 0.35f);
  for (int32_t& s : spare) s = 0;
}

void QX_DSP_Drumweave_Control::UpdateInputs(QX_LinkMsg* m, int64_t) {
  if (m->inPin != kInValue) return;
  value = m->floatValue;
  // Zero until open() has taken a nonzero rate; before that the value is stored but not sent.
  if (samplesPerMinute > 0) sendValue(kOutValue, value);
}

void QX_DSP_Drumweave_Control::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
