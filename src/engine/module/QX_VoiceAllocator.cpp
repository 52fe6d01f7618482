/*
 * Assigns keys to voices, where a voice is a run of modulesPerVoice consecutive modules in the
 * graph. A voice's word in voiceFlags holds its key together with its released and fading bits,
 * while keyToVoice maps the other way, so the two have to change together. To reuse a sounding
 * voice, voiceToSteal picks it and takeOverVoice requests a fade and parks the new note in
 * pendingWords. SetNewVoiceFromStolen then plays the parked note, or ends the voice through
 * Voice_OFF if there is none or it cannot start.
 */
#include "QX_VoiceAllocator.h"

QX_VoiceAllocator::QX_VoiceAllocator(QX_EngineFace* engine, int inVoiceGroup)
    : QX_ModuleBase(engine, inVoiceGroup) {
  forgetAllKeys();
}

QX_ModuleBase* QX_VoiceAllocator::voiceModule(int voice, int m) const {
  // With firstVoiceModule 10 and 4 modules per voice, module 1 of voice 2 is at index 10 + 8 + 1 =
  // 19.
  return moduleAt(firstVoiceModule + voice * modulesPerVoice + m);
}

void QX_VoiceAllocator::forgetAllKeys() {
  // Zero is a real voice, so -1 stands for a key without one.
  for (int32_t& v : keyToVoice) v = -1;
}

void QX_VoiceAllocator::open() {
  samplesPerMs = engine->samplesPerMs();
  voicesInUse = voices();
  // 50 ms in samples: 2205 at a rate of 44100.
  noteAgeWindow = engine->sampleRateInt() * 50 / 1000;
}

void QX_VoiceAllocator::SetProgramChanged() {
  QX_ModuleBase::SetProgramChanged();
  for (int32_t& r : resetPending) r = 1;
}

void QX_VoiceAllocator::suspend() {
  heldKeyCount = 0;
  for (int16_t v = 0; v < voices(); ++v) {
    // Voice_OFF ignores a fading voice, so the fade bits must go first; the note bits stay because
    // it reads the key from them.
    voiceFlags[v] &= kNoteBits;  // a fade in progress ends with the voice
    Voice_OFF(v);
  }
  forgetAllKeys();
}

void QX_VoiceAllocator::SubProcess(int64_t, int64_t) {
  if (releaseKillMark) {
    releaseKillMark = false;
    // Every released voice in use fades out with nothing to follow.
    for (int v = 0; v < voicesInUse; ++v) {
      if (voiceFlags[v] & kReleasedBits) {
        voiceFlags[v] = kFadeRequested;
        // With no word pending, SetNewVoiceFromStolen ends the voice instead of starting a note.
        pendingWords[v] = 0;
      }
    }
  }
  runState() |= kAsleep;
}

void QX_VoiceAllocator::SubProcess_SLEEP(int64_t, int64_t) { runState() |= kAsleep; }

// Reaches one voice's target per link, unlike the base class's SendMsg, which visits every target.
// A link with targetIndex 12 and step 5 leads to module 27 for voice 3.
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
  // The voice argument is ignored and every voice in use gets its own value. Four voices receive
  // 0, -0.25, 0.5 and -0.75, so odd voices go to the negative side and later ones lie further out.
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
  ++graph->stateChanges;
}

void QX_VoiceAllocator::Voice_OFF(int16_t voice) {
  if (voice < 0 || voice >= voices() || isFading(voiceFlags[voice])) return;
  // The key has to be read from the flags before the next line clears them.
  forgetKey(voiceFlags[voice] & kNoteBits, voice);
  voiceFlags[voice] = kFree;
  for (int m = 0; m < modulesPerVoice; ++m) voiceModule(voice, m)->Voice_Off();
}

void QX_VoiceAllocator::SetNewVoiceFromStolen(int16_t voice, uint64_t time) {
  if (voice < 0 || voice >= voices()) return;
  blockStartTime = time;
  if (const int32_t word = pendingWords[voice]) {
    // Cleared before the note is played, so the same word cannot start a second time.
    pendingWords[voice] = 0;
    playPendingNote(word, voice);
    runState() &= ~kAsleep;
    // A note that could not start (its key now transposes out of range) leaves nothing
    // to play: the voice ends rather than stay fading for ever.
    if (!isFading(voiceFlags[voice])) return;
  }
  // Without dropping the fade bits, Voice_OFF would return at once and the voice would never end.
  voiceFlags[voice] &= kNoteBits;
  Voice_OFF(voice);
}

// ---- Note handling both allocator classes share ----------------------------------------

QX_VoiceAllocator::MidiWord QX_VoiceAllocator::decodeWord(int32_t word, int32_t transpose) {
  // Unpacks status, data1 and velocity from the low byte up, dropping the low four bits of the
  // status byte. 0x643C90 gives status 0x90, data1 60 and velocity 100; a transpose of -70 would
  // make the note -10, which is stored as -1.
  MidiWord w{};
  w.word = word;
  w.status = word & 0xF0;
  w.data1 = (word >> 8) & 0xFF;
  w.velocity = (word >> 16) & 0x7F;
  const int32_t note = w.data1 + transpose;
  w.note = note >= 0 && note < kKeys ? note : -1;
  return w;
}

void QX_VoiceAllocator::gateOffEveryVoice() {
  for (int v = 0; v < voices(); ++v) {
    gate(v, false);
    // The first module's state stands for the whole voice, since Voice_ON and Voice_OFF treat its
    // modules together.
    if (voiceModule(v, 0)->runState() & kVoiceOff) continue;
    for (int m = 0; m < modulesPerVoice; ++m) voiceModule(v, m)->All_Notes_Off();
  }
}

// Picks the oldest voice of the best group: fading ones if fadingFirst is set, then released, then
// playing. A voice released at start time 500 is taken before one still playing since 200. Start
// times must lie strictly before blockStartTime, so a voice started at or after it is not chosen,
// and the result is -1 when no voice qualifies.
int QX_VoiceAllocator::voiceToSteal(bool fadingFirst) const {
  constexpr uint32_t kNotPlayingBits = 0x410F000u;  // fading, released or requested
  int fading = -1, released = -1, playing = -1;
  uint64_t fadingStart = blockStartTime, releasedStart = blockStartTime,
           playingStart = blockStartTime;
  for (int v = 0; v < voicesInUse; ++v) {
    const uint32_t f = voiceFlags[v];
    const uint64_t start = startTimes[v];
    if (isFading(f)) {
      if (fadingFirst && start < fadingStart) fadingStart = start, fading = v;
    } else if (f == kReleased) {
      if (start < releasedStart) releasedStart = start, released = v;
    } else if ((f & kNotPlayingBits) == 0 && f != kFree) {
      if (start < playingStart) playingStart = start, playing = v;
    }
  }
  return fading >= 0 ? fading : (released >= 0 ? released : playing);
}

void QX_VoiceAllocator::takeOverVoice(int v, int32_t note, int32_t word) {
  // The old key is forgotten before the new one is mapped; in the other order, taking over a voice
  // for the same note could lose the new entry.
  forgetKey(voiceFlags[v] & kNoteBits, v);
  keyToVoice[note] = v;
  // A fade already under way keeps its bits instead of being requested again. The word stored
  // below replaces any earlier one, so of several notes taking over during one fade the last is
  // played.
  const uint32_t fading = voiceFlags[v] & kFadingBits;
  voiceFlags[v] = (fading ? fading : kFadeRequested) + static_cast<uint32_t>(note);
  pendingWords[v] = word;
}

void QX_VoiceAllocator::killIfOlderThanWindow(int v) {
  // With a window of 2205, a voice started at 1000 survives a last note-on at 3205 and is faded
  // out for one at 3206.
  if (startTimes[v] + static_cast<uint64_t>(noteAgeWindow) < lastNoteOnTime) {
    pendingWords[v] = 0;
    voiceFlags[v] = kFadeRequested;
  }
}

void QX_VoiceAllocator::sendPressureToVoices(int32_t intValue, float floatValue, bool windowOnly) {
  for (int v = 0; v < voices(); ++v) {
    // With windowOnly set, pressure skips voices that started more than the window before the
    // latest note-on.
    if (windowOnly && startTimes[v] + static_cast<uint64_t>(noteAgeWindow) < lastNoteOnTime)
      continue;
    send(v, kPressurePin, intValue, floatValue);
  }
}

void QX_VoiceAllocator::handPressureToSink(float value) {
  QX_ModuleBase* sink = inputSources[kPressureSinkPin];
  if (!sink) return;
  // The record is a member reused for each call, so the sink must read it before returning.
  pressureRecord.floatValue = value;
  sink->MsgFromOutputLink(&pressureRecord);
}
