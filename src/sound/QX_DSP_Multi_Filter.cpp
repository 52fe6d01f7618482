/*
 * Messages store the settings and pick the routine that fills the outputs; the routine then runs
 * block after block until a message or an expired hold replaces it. Bypass and off both count the
 * hold down and hand over to the sleep routines, where the voice is ended once. Clearing the
 * filter state is only requested by most callers and carried out by the next bypass or off run.
 * The last announced live state is shared between the message side and the routines, and setting
 * it to -1 forces a new announcement.
 */
#include "QX_DSP_Multi_Filter.h"

#include <cstring>

#include "QX_BlockMath.h"

// The class declares buffers before left and right, so it is already built when they take their
// pointers; reordering those members would break this.
QX_DSP_Multi_Filter::QX_DSP_Multi_Filter(QX_EngineFace* engine, int inVoiceGroup,
                                         QX_VoiceAllocator* allocator, int voice)
    : QX_DSPModule(engine, inVoiceGroup),
      allocator(allocator),
      voice(voice),
      buffers(kOutputs, engine->maxBlock()),
      left(buffers.buffer(kOutAudio)),
      right(buffers.buffer(kOutAudioRight)) {
  for (int16_t pin = 0; pin < kOutputs; ++pin) outputBuffers[pin] = buffers.buffer(pin);
}

void QX_DSP_Multi_Filter::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  // The pin number is the index, so pins 0 to 4 fill the five entries exactly.
  if (inPin >= kInAudio && inPin <= kInGain) in[inPin] = static_cast<const float*>(pointer);
  if (inPin == kInAudioRight) stereo = true;
}

void QX_DSP_Multi_Filter::open() {
  // Starting in SLEEP2 rather than SLEEP means a filter that never got a message ends no voice.
  useRoutine(&QX_DSP_Multi_Filter::SubProcess_SLEEP2);
  // -1 equals neither live state, so the first run announces its outputs whatever the input is.
  lastAnnounced = -1;
  modulated = -1;
  lastType = -1;
  inputLive = 0;
  liveCutoff = liveResonance = liveGain = 0;
  switchB = 0;
  switchA = 1;
  enable = 1;
  // Unlinked inputs read the engine's zeros.
  for (int16_t pin = kInAudio; pin <= kInGain; ++pin) in[pin] = audioInput(pin);
  const float rate = static_cast<float>(engine->sampleRateInt());
  filter.type = 0;
  filter.stages = 1;
  filter.cutoffMode = 1;
  filter.perSample = 1;
  // These copies come after the loop above, or the descriptor would keep stale pointers.
  filter.cutoffIn = in[kInCutoff];
  filter.resonanceIn = in[kInResonance];
  filter.gainIn = in[kInGain];
  filter.rateTenth = 0.1f * rate;
  // At a sample rate of 48000 this is 2048 / 2400, so a cutoff of 2400 (24000 hertz) lands on
  // index 2048.
  filter.indexScale = 2048.0f / (0.05f * rate);
  filter.stageFactor = 1.0f;
  resonanceFactor[0] = resonanceFactor[1] = 1.0f;
  for (int k = 0; k < 8; ++k) coefficients.coeff[k] = outputBuffers[kOutCoefficients + k];
  Reset_Filter();
}

void QX_DSP_Multi_Filter::suspend() { resetRequest = -1; }

void QX_DSP_Multi_Filter::Voice_Off() {
  resetRequest = -1;
  QX_DSPModule::Voice_Off();
}

void QX_DSP_Multi_Filter::SetProgramChanged() {
  QX_DSPModule::SetProgramChanged();
  resetRequest = -1;
}

void QX_DSP_Multi_Filter::Reset_Filter() {
  resetRequest = 0;
  std::memset(state, 0, sizeof state);
}

void QX_DSP_Multi_Filter::resetIfRequested() {
  // Both -1 and 1 count as a request.
  if (resetRequest) Reset_Filter();
}

void QX_DSP_Multi_Filter::refresh() {
  refreshCounter = blockSize;
  modulated = liveCutoff | liveResonance | liveGain;
}

void QX_DSP_Multi_Filter::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  // Done before the switch, so the pins that return early restart the hold as well.
  holdCounter = blockSize;
  switch (m->inPin) {
    case kInAudio:
      inputLive = m->active ? 1 : 0;
      inputLevel = m->active ? 1.0f : sampleAt(kInAudio, position);
      break;
    case kInAudioRight: return;  // its link alone makes the filter stereo
    case kInCutoff:
      liveCutoff = m->active ? 1 : 0;
      refresh();
      break;
    case kInResonance:
      liveResonance = m->active ? 1 : 0;
      refresh();
      break;
    case kInGain:
      liveGain = m->active ? 1 : 0;
      gainValue = m->active ? -1.0f : sampleAt(kInGain, position);
      refresh();
      break;
    case kInType:
      filter.type = m->intValue;
      // Repeating the current type keeps the state, so a running sound is not cut.
      if (filter.type != lastType) {
        lastType = filter.type;
        resetRequest = 1;
        refresh();
      }
      break;
    case kInExtraStages: {
      // The state holds eight stages: more are not possible.
      const int32_t c = m->intValue < 0 ? 0 : m->intValue > kStages - 1 ? kStages - 1 : m->intValue;
      // A value of 3 gives 4 stages, factor 0.7 and resonance factors 0.49; a value of 9 is held
      // to 7, giving 8 stages, 0.3 and 0.09.
      filter.stages = c + 1;
      filter.stageFactor = static_cast<float>(10 - c) / 10.0f;
      resonanceFactor[0] = resonanceFactor[1] = filter.stageFactor * filter.stageFactor;
      refresh();
      break;
    }
    case kInCutoffMode:
      filter.cutoffMode = m->intValue;
      refresh();
      break;
    case kInPerSample:
      filter.perSample = m->intValue;
      refresh();
      break;
    case kInSwitchA:
      switchA = m->intValue;
      // Acts only when both switches add up to 0; otherwise chooseRoutine below picks the routine,
      // so one of the two always yields.
      offCheck();
      break;
    case kInEnable:
      enable = m->intValue;
      if (enable == 0) resetRequest = -1;
      break;
    case kInGate:
      if (m->intValue > 0) resetRequest = -1;  // every note starts from silence
      return;
    case kInSwitchB:
      switchB = m->intValue;
      offCheck();
      break;
    case kInSwapOutputs:
      // Only the write pointers trade places. Both outputs are announced with the same live state,
      // so a swap needs no new message.
      if (stereo) {
        const bool swapped = m->intValue != 0;
        left = buffers.buffer(swapped ? kOutAudioRight : kOutAudio);
        right = buffers.buffer(swapped ? kOutAudio : kOutAudioRight);
      }
      return;
    case kInHoldAwake: holdAwake = m->active ? 1 : 0; return;
    default: break;
  }
  chooseRoutine();
}

// No filter type has a routine of its own yet: each copies its input.
QX_DSP_Multi_Filter::Routine QX_DSP_Multi_Filter::routineFor(int32_t) {
  return &QX_DSP_Multi_Filter::SubProcess_BYPASS;
}

void QX_DSP_Multi_Filter::chooseRoutine() {
  // While switched off, other messages still store their values but leave the off routine in
  // place; the values count once a switch comes on.
  if (switchedOff()) return;
  const Routine routine = enable != 0 && filter.type != 0 ? routineFor(filter.type)
                                                          : &QX_DSP_Multi_Filter::SubProcess_BYPASS;
  if (routine != &QX_DSP_Multi_Filter::SubProcess_BYPASS) silent = inputLevel == 0.0f ? 1 : 0;
  // The copy announces what it copies: a constant input is announced again, so that
  // readers take its new value.
  else if (!inputLive) lastAnnounced = -1;
  useRoutine(routine);
}

void QX_DSP_Multi_Filter::offCheck() {
  if (!switchedOff()) return;
  resetRequest = -1;
  useRoutine(&QX_DSP_Multi_Filter::SubProcess_OFF);
  // The outputs may have been announced as a constant other than zero, so the off routine must
  // announce again for readers to take the zeros.
  if (lastAnnounced == 0) lastAnnounced = -1;
}

void QX_DSP_Multi_Filter::announceOutputs(int32_t live) {
  if (live == lastAnnounced) return;
  lastAnnounced = live;
  SendMsg(blockStartTime, kOutAudio, static_cast<int16_t>(live), 0, 0.0f, nullptr);
  if (stereo) SendMsg(blockStartTime, kOutAudioRight, static_cast<int16_t>(live), 0, 0.0f, nullptr);
}

void QX_DSP_Multi_Filter::SubProcess_BYPASS(int64_t position, int64_t count) {
  announceOutputs(inputLive);
  // The hold is counted only while the input is constant. The new routine takes over from the next
  // run; this one still completes its copy.
  if (lastAnnounced == 0 && holdRunsOut(count)) useRoutine(&QX_DSP_Multi_Filter::SubProcess_SLEEP);
  resetIfRequested();
  qx::block::copy(left + position, in[kInAudio] + position, count);
  if (stereo) qx::block::copy(right + position, in[kInAudioRight] + position, count);
}

void QX_DSP_Multi_Filter::SubProcess_OFF(int64_t position, int64_t count) {
  announceOutputs(0);
  if (holdRunsOut(count)) useRoutine(&QX_DSP_Multi_Filter::SubProcess_SLEEP);
  resetIfRequested();
  qx::block::fill(left + position, count, 0.0f);
  if (stereo) qx::block::fill(right + position, count, 0.0f);
}

// The voice filter waits here while the Air gate envelope still runs (pin 29 live).
void QX_DSP_Multi_Filter::SubProcess_SLEEP(int64_t, int64_t) {
  // The routine stays selected, so the pin is tested again on the next run.
  if (holdAwake) return;
  // Leaving this routine before ending the voice keeps a later run from ending it a second time.
  useRoutine(&QX_DSP_Multi_Filter::SubProcess_SLEEP2);
  if (allocator) allocator->Voice_OFF(static_cast<int16_t>(voice));
  sleepNow();
}

void QX_DSP_Multi_Filter::SubProcess_SLEEP2(int64_t, int64_t) { sleepNow(); }
