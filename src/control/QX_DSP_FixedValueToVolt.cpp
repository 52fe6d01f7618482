/*
 * Fills one constant buffer per linked input while linking, then sends the values once at opening
 * and sleeps, so links must come before open.
 */
#include "QX_DSP_FixedValueToVolt.h"

#include "QX_FixedValueSend.h"

void QX_DSP_FixedValueToVolt::SetInPtr(int16_t inPin, void* pointer) {
  QX_ModuleBase::SetInPtr(inPin, pointer);
  if (!pointer || inPin >= kOutputPins) return;
  if (inPin + 1 > linkedCount) linkedCount = inPin + 1;
  // Linking a pin again keeps its first buffer and the constant already in it.
  if (outputBuffers[inPin]) return;
  // The buffer never changes: every sample of the ring holds the constant.
  float* buffer = allocateOutputBuffer(inPin);
  const float v = 0.1f * *static_cast<const float*>(pointer);
  for (int i = 0; i < engine->maxBlock() + 4; ++i) buffer[i] = v;
}

void QX_DSP_FixedValueToVolt::open() {
  useRoutine(&QX_DSP_FixedValueToVolt::SubProcess_SLEEP);
  qx::sendFixedValues(*this, linkedCount);
  runState() |= kAsleep;
}

void QX_DSP_FixedValueToVolt::SubProcess_SLEEP(int64_t, int64_t) { runState() |= kAsleep; }
