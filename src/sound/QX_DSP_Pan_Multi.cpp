#include "QX_DSP_Pan_Multi.h"

QX_DSP_Pan_Multi::QX_DSP_Pan_Multi(QX_EngineFace* engine, int inVoiceGroup)
    : QX_ModuleBase(engine, inVoiceGroup) {
  for (int16_t pin = 0; pin < kBufferedOutputs; ++pin) allocateOutputBuffer(pin);
}
