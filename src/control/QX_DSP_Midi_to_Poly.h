// The first-generation voice allocator (not built by the drum graph): the same voice
// interface, with usage marks on outputs 1 to 9.
#pragma once

#include "QX_VoiceAllocator.h"

class QX_DSP_Midi_to_Poly : public QX_VoiceAllocator {
 public:
  QX_DSP_Midi_to_Poly(QX_EngineFace* engine, int inVoiceGroup);

  void MidiToPoly_LinkVoice(QX_ModuleBase* target, int16_t outPin, int16_t inPin,
                            int16_t voice) override;

  bool outputUsed[10] = {};
};
