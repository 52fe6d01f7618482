#include "QX_DSP_Poly_to_Mono.h"

#include <algorithm>

namespace {

void copySamples(float* __restrict out, const float* __restrict in, int64_t count) {
  for (int64_t i = 0; i < count; ++i) out[i] = in[i];
}

void addSamples(float* __restrict out, const float* __restrict in, int64_t count) {
  for (int64_t i = 0; i < count; ++i) out[i] += in[i];
}

// The fade's gain at sample i of the run is gain - i x step, never below 0.
void copyFaded(float* __restrict out, const float* __restrict in, int64_t count, float gain,
               float step) {
  for (int64_t i = 0; i < count; ++i)
    out[i] = in[i] * std::max(gain - static_cast<float>(i) * step, 0.0f);
}

void addFaded(float* __restrict out, const float* __restrict in, int64_t count, float gain,
              float step) {
  for (int64_t i = 0; i < count; ++i)
    out[i] += in[i] * std::max(gain - static_cast<float>(i) * step, 0.0f);
}

}  // namespace

QX_DSP_Poly_to_Mono::QX_DSP_Poly_to_Mono(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup) {}

void QX_DSP_Poly_to_Mono::PolyToMono_LinkVoice(QX_ModuleBase* voiceAllocator,
                                               int32_t sourceIndex, int16_t voices,
                                               int16_t modulesPerVoice, int16_t sourcePin,
                                               int16_t inPin) {
  if (inPin == kMessageSinkPin) {
    messageSinkLinked = true;
    return;
  }
  auto* a = dynamic_cast<QX_VoiceAllocator*>(voiceAllocator);
  if (!a || inPin < 0 || inPin >= kMaxChannels || voices < 0 || voices > kMaxVoices ||
      modulesPerVoice < 0 || sourcePin < 0 || sourcePin >= kOutputPins || sourceIndex < 0 ||
      sourceIndex + (voices > 0 ? voices - 1 : 0) * modulesPerVoice >= qx::kMaxModules)
    return;
  allocator = a;
  channelCount = std::max(channelCount, inPin + 1);
  allocateOutputBuffer(inPin);
  sources[inPin] = {sourceIndex, modulesPerVoice, sourcePin};
  collectedCount[inPin] = voices;
  collectBuffers(inPin);
}

// Interim voice classes make buffers only for outputs linked to a module, so a buffer
// may be missing; taken again at open, after every link of the graph exists.
void QX_DSP_Poly_to_Mono::collectBuffers(int channel) {
  const VoiceSource& s = sources[channel];
  for (int v = 0; v < kMaxVoices; ++v) {
    QX_ModuleBase* m =
        s.firstIndex >= 0 && v < collectedCount[channel] ? moduleAt(s.firstIndex + v * s.step) : nullptr;
    collected[channel][v] = m ? m->GetOutputBufferPtr(s.pin) : nullptr;
  }
}

void QX_DSP_Poly_to_Mono::OutputLinked(int16_t outPin) {
  if (outPin == kOutKeyHeld) keyHeldLinked = true;
}

void QX_DSP_Poly_to_Mono::open() {
  useRoutine(&QX_DSP_Poly_to_Mono::SubProcess);
  // Single precision as the rate gives it: 441 samples at 44,100 Hz, 480 at 48,000 Hz.
  fadeLength = static_cast<int32_t>(engine->samplesPerMs() * 10.0f);
  if (fadeLength <= 0) fadeLength = 220;
  fadeStep = 1.0f / static_cast<float>(fadeLength);
  holdCounter = -1;
  lastActive = -1;
  for (int p = 0; p < channelCount; ++p) collectBuffers(p);
  std::fill(std::begin(fadeCountdown), std::end(fadeCountdown), 0);
}

void QX_DSP_Poly_to_Mono::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }

void QX_DSP_Poly_to_Mono::SubProcess(int64_t position, int64_t count) {
  if (!allocator) return;
  if (keyHeldLinked) reportKeyHeld();
  bool written[kMaxChannels] = {};
  int32_t active = 0;
  const int voices = allocator->voices();
  for (int16_t v = 0; v < voices; ++v) {
    const uint32_t f = allocator->GetVoiceFlag(v);
    // A fade runs only while the flag word says so: a voice that suspend ended (and that
    // may play a new note by now) leaves no fade behind.
    if (!QX_VoiceAllocator::isFading(f)) fadeCountdown[v] = 0;
    if (f == QX_VoiceAllocator::kFree) continue;
    active = 1;
    if (f & QX_VoiceAllocator::kFadeRequested) {
      allocator->SetVoiceFlag(v, f ^ QX_VoiceAllocator::kFadingBits);
      fadeGain[v] = 1.0f;
      fadeCountdown[v] = fadeLength;
    }
    if (fadeCountdown[v] == 0) addVoice(v, position, count, written);
    else fadeVoice(v, position, count, written);
  }
  // Sounding voices without buffers are silence.
  if (active) {
    for (int p = 0; p < channelCount; ++p)
      if (!written[p]) writeZeros(p, position, count);
  }
  if (active != lastActive) {
    lastActive = active;
    holdCounter = blockSize;
    announceChannels(active);
  }
  if (!active && holdCounter >= 0) {
    holdCounter -= static_cast<int32_t>(count);
    for (int p = 0; p < channelCount; ++p) writeZeros(p, position, count);
  }
}

void QX_DSP_Poly_to_Mono::reportKeyHeld() {
  const int32_t held = allocator->heldKeyCount > 0 ? 1 : 0;
  if (held == lastHeld) return;
  lastHeld = held;
  SendMsg(blockStartTime, kOutKeyHeld, 0, held, 10.0f * static_cast<float>(held), nullptr);
}

// The first voice that reaches a channel in this run copies, every later one adds, so
// the channels need no clearing pass.
void QX_DSP_Poly_to_Mono::addVoice(int v, int64_t position, int64_t count, bool* written) {
  for (int p = 0; p < channelCount; ++p) {
    const float* in = collected[p][v];
    float* out = outputBuffers[p];
    if (!in || !out) continue;
    if (written[p]) addSamples(out + position, in + position, count);
    else copySamples(out + position, in + position, count);
    written[p] = true;
  }
}

// Every channel of the voice takes the same ramp; once it has run out the allocator gets
// the voice back at the end of this run.
void QX_DSP_Poly_to_Mono::fadeVoice(int v, int64_t position, int64_t count, bool* written) {
  const float gain = fadeGain[v];
  for (int p = 0; p < channelCount; ++p) {
    const float* in = collected[p][v];
    float* out = outputBuffers[p];
    if (!in || !out) continue;
    if (written[p]) addFaded(out + position, in + position, count, gain, fadeStep);
    else copyFaded(out + position, in + position, count, gain, fadeStep);
    written[p] = true;
  }
  fadeGain[v] = gain - static_cast<float>(count) * fadeStep;
  fadeCountdown[v] -= static_cast<int32_t>(count);
  if (fadeCountdown[v] <= 0) {
    fadeCountdown[v] = 0;
    allocator->SetNewVoiceFromStolen(static_cast<int16_t>(v),
                                     blockStartTime + static_cast<uint64_t>(count));
  }
}

void QX_DSP_Poly_to_Mono::announceChannels(int32_t active) {
  for (int16_t p = 0; p < channelCount; ++p)
    SendMsg(blockStartTime, static_cast<int16_t>(kOutChannel + p), static_cast<int16_t>(active), 0,
            0.0f, nullptr);
  QX_ModuleBase* sink = inputSources[kMessageSinkPin];
  if (messageSinkLinked && sink) {
    stateRecord.time = static_cast<uint64_t>(active);
    sink->MsgFromOutputLink(&stateRecord);
  }
}

void QX_DSP_Poly_to_Mono::writeZeros(int channel, int64_t position, int64_t count) {
  if (float* out = outputBuffers[channel]) std::fill(out + position, out + position + count, 0.0f);
}
