#include "QX_DSP_Midi_to_Poly_Gen2.h"

QX_DSP_Midi_to_Poly_Gen2::QX_DSP_Midi_to_Poly_Gen2(QX_EngineFace* engine, int inVoiceGroup)
    : QX_VoiceAllocator(engine, inVoiceGroup) {}

void QX_DSP_Midi_to_Poly_Gen2::MidiToPoly_LinkVoice(QX_ModuleBase*, int16_t outPin, int16_t,
                                                    int16_t) {
  outputUsed[outPin] = true;
}
