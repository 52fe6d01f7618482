// A drum's voice allocator: starts and ends the voices of its voice group. Its outputs
// only send messages, so it has no output buffers.
#pragma once

#include "QX_VoiceAllocator.h"

class QX_DSP_Midi_to_Poly_Gen2 : public QX_VoiceAllocator {
 public:
  QX_DSP_Midi_to_Poly_Gen2(QX_EngineFace* engine, int inVoiceGroup);

  // Marks an output as used: the allocator computes and sends only marked outputs
  // among those that carry marks.
  void MidiToPoly_LinkVoice(QX_ModuleBase* target, int16_t outPin, int16_t inPin,
                            int16_t voice) override;

  bool outputUsed[kOutputPins] = {};
};
