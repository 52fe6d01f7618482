#include "QX_VoiceAllocator.h"

QX_ModuleBase* QX_VoiceAllocator::voiceModule(int voice, int m) const {
  return moduleAt(firstVoiceModule + voice * modulesPerVoice + m);
}

void QX_VoiceAllocator::open() { samplesPerMs = engine->samplesPerMs(); }

void QX_VoiceAllocator::suspend() {
  for (int16_t v = 0; v < voiceCount; ++v) Voice_OFF(v);
}

void QX_VoiceAllocator::SendMsg(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                                int32_t intValue, float floatValue, void* pointer) {
  for (const ModuleLink* link = outputLinks[outPin]; link; link = link->next) {
    moduleAt(link->targetIndex + voice * link->step)
        ->AddLinkMsg(time, link->inPin, active, intValue, floatValue, pointer);
  }
}

void QX_VoiceAllocator::Voice_ON(int16_t voice) {
  for (int m = 0; m < modulesPerVoice; ++m) voiceModule(voice, m)->runState() &= ~kVoiceOff;
}

void QX_VoiceAllocator::Voice_OFF(int16_t voice) {
  for (int m = 0; m < modulesPerVoice; ++m) voiceModule(voice, m)->Voice_Off();
}
