#include "QX_DSP_Midi_to_Poly.h"

QX_DSP_Midi_to_Poly::QX_DSP_Midi_to_Poly(QX_EngineFace* engine, int inVoiceGroup)
    : QX_VoiceAllocator(engine, inVoiceGroup) {}

void QX_DSP_Midi_to_Poly::MidiToPoly_LinkVoice(QX_ModuleBase*, int16_t outPin, int16_t,
                                               int16_t) {
  if (outPin >= 1 && outPin <= 9) outputUsed[outPin] = true;
}
