#include "QX_VoiceAllocator.h"

QX_VoiceAllocator::QX_VoiceAllocator(QX_EngineFace* engine, int inVoiceGroup)
    : QX_ModuleBase(engine, inVoiceGroup) {
  forgetAllKeys();
}

QX_ModuleBase* QX_VoiceAllocator::voiceModule(int voice, int m) const {
  return moduleAt(firstVoiceModule + voice * modulesPerVoice + m);
}

void QX_VoiceAllocator::forgetAllKeys() {
  for (int32_t& v : keyToVoice) v = -1;
}

void QX_VoiceAllocator::open() {
  samplesPerMs = engine->samplesPerMs();
  voicesInUse = voices();
}

void QX_VoiceAllocator::suspend() {
  heldKeyCount = 0;
  for (int16_t v = 0; v < voices(); ++v) {
    voiceFlags[v] &= kNoteBits;  // a fade in progress ends with the voice
    Voice_OFF(v);
  }
  forgetAllKeys();
}

void QX_VoiceAllocator::SubProcess_SLEEP(int64_t, int64_t) { runState() |= kAsleep; }

void QX_VoiceAllocator::SendMsg(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                                int32_t intValue, float floatValue, void* pointer) {
  for (const ModuleLink* link = outputLinks[outPin]; link; link = link->next) {
    moduleAt(link->targetIndex + voice * link->step)
        ->AddLinkMsg(time, link->inPin, active, intValue, floatValue, pointer);
  }
}

void QX_VoiceAllocator::SendMsg_Unison_Detune(uint64_t time, int16_t voice, int16_t outPin,
                                              int16_t active, int32_t intValue,
                                              float floatValue, void* pointer) {
  SendMsg(time, voice, outPin, active, intValue, floatValue, pointer);
}

void QX_VoiceAllocator::SendMsg_Unison_Spread(uint64_t time, int16_t voice, int16_t outPin,
                                              int16_t active, int32_t intValue,
                                              float floatValue, void* pointer) {
  SendMsg(time, voice, outPin, active, intValue, floatValue, pointer);
}

void QX_VoiceAllocator::SendMsg_Pan_Spread(uint64_t time, int16_t, int16_t outPin,
                                           int16_t active, int32_t, float, void* pointer) {
  for (int16_t i = 0; i < voicesInUse; ++i) {
    const float spread = static_cast<float>(i) / static_cast<float>(voicesInUse);
    SendMsg(time, i, outPin, active, i, (i & 1) ? -spread : spread, pointer);
  }
}

void QX_VoiceAllocator::SendMsg_Voice_ID(uint64_t time, int16_t, int16_t outPin,
                                         int16_t active, int32_t, float, void* pointer) {
  for (int16_t i = 0; i < voicesInUse; ++i)
    SendMsg(time, i, outPin, active, i, static_cast<float>(i), pointer);
}

void QX_VoiceAllocator::Voice_ON(int16_t voice) {
  if (voice < 0 || voice >= voices()) return;
  // Run-state words sit by module index; a note start touches only the voice's own.
  int32_t* state = graph->moduleState + firstVoiceModule + voice * modulesPerVoice;
  for (int m = 0; m < modulesPerVoice; ++m) state[m] &= ~kVoiceOff;
}

void QX_VoiceAllocator::Voice_OFF(int16_t voice) {
  if (voice < 0 || voice >= voices() || isFading(voiceFlags[voice])) return;
  forgetKey(voiceFlags[voice] & kNoteBits, voice);
  voiceFlags[voice] = kFree;
  for (int m = 0; m < modulesPerVoice; ++m) voiceModule(voice, m)->Voice_Off();
}

void QX_VoiceAllocator::SetNewVoiceFromStolen(int16_t voice, uint64_t time) {
  if (voice < 0 || voice >= voices()) return;
  blockStartTime = time;
  if (const int32_t word = pendingWords[voice]) {
    pendingWords[voice] = 0;
    playPendingNote(word, voice);
    runState() &= ~kAsleep;
    // A note that could not start (its key now transposes out of range) leaves nothing
    // to play: the voice ends rather than stay fading for ever.
    if (!isFading(voiceFlags[voice])) return;
  }
  voiceFlags[voice] &= kNoteBits;
  Voice_OFF(voice);
}
