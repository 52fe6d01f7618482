/*
 * Reaches a voice's modules by arithmetic: voices occupy equal, consecutive runs of slots in the
 * engine's module array.
 */
#include "QX_VoiceAllocator.h"

#include "QX_DSP_VST.h"

QX_ModuleBase* QX_VoiceAllocator::voiceModule(int voice, int m) const {
  return engine->modules[firstVoiceModule + voice * modulesPerVoice + m];
}

void QX_VoiceAllocator::SendMsg(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                                int32_t intValue, float floatValue, void* pointer) {
  // targetIndex is voice 0's receiver and step the distance to the next voice's, so a step of 0
  // leads every voice to the same module.
  for (const ModuleLink* link = outputLinks[outPin]; link; link = link->next) {
    engine->modules[link->targetIndex + voice * link->step]->AddLinkMsg(
        time, link->inPin, active, intValue, floatValue, pointer);
  }
}

void QX_VoiceAllocator::Voice_ON(int16_t voice) {
  for (int m = 0; m < modulesPerVoice; ++m)
    engine->moduleState[firstVoiceModule + voice * modulesPerVoice + m] &= ~kVoiceOff;
}

void QX_VoiceAllocator::Voice_OFF(int16_t voice) {
  for (int m = 0; m < modulesPerVoice; ++m) voiceModule(voice, m)->Voice_Off();
}
