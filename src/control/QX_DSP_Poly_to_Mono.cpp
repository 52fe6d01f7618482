#include "QX_DSP_Poly_to_Mono.h"

#include <algorithm>

namespace {

// Sums run in groups of four voices, so each channel sample is loaded and stored once a
// group: the first group (or voice) of a channel copies, every later one adds.
void sum4(float* __restrict out, const float* __restrict a, const float* __restrict b,
          const float* __restrict c, const float* __restrict d, int64_t count, bool add) {
  if (add) {
    for (int64_t i = 0; i < count; ++i) out[i] += (a[i] + b[i]) + (c[i] + d[i]);
  } else {
    for (int64_t i = 0; i < count; ++i) out[i] = (a[i] + b[i]) + (c[i] + d[i]);
  }
}

void sum1(float* __restrict out, const float* __restrict a, int64_t count, bool add) {
  if (add) {
    for (int64_t i = 0; i < count; ++i) out[i] += a[i];
  } else {
    for (int64_t i = 0; i < count; ++i) out[i] = a[i];
  }
}

// The fade's gain at sample i of the run is gain - i x step (ramp[i]), never below 0.
void sumFaded(float* __restrict out, const float* __restrict in, const float* __restrict ramp,
              int64_t count, float gain, bool add) {
  if (add) {
    for (int64_t i = 0; i < count; ++i) out[i] += in[i] * std::max(gain - ramp[i], 0.0f);
  } else {
    for (int64_t i = 0; i < count; ++i) out[i] = in[i] * std::max(gain - ramp[i], 0.0f);
  }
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
  for (int i = 0; i < qx::kMaxSubBlock; ++i) fadeRamp[i] = static_cast<float>(i) * fadeStep;
  holdCounter = -1;
  lastActive = -1;
  for (int p = 0; p < channelCount; ++p) collectBuffers(p);
  std::fill(std::begin(fadeCountdown), std::end(fadeCountdown), 0);
}

void QX_DSP_Poly_to_Mono::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }

void QX_DSP_Poly_to_Mono::SubProcess(int64_t position, int64_t count) {
  if (!allocator) return;
  if (keyHeldLinked) reportKeyHeld();
  Voices run;
  const int voices = allocator->voices();
  for (int16_t v = 0; v < voices; ++v) {
    const uint32_t f = allocator->GetVoiceFlag(v);
    // A fade runs only while the flag word says so: a voice that suspend ended (and that
    // may play a new note by now) leaves no fade behind.
    if (!QX_VoiceAllocator::isFading(f)) fadeCountdown[v] = 0;
    if (f == QX_VoiceAllocator::kFree) continue;
    if (f & QX_VoiceAllocator::kFadeRequested) {
      allocator->SetVoiceFlag(v, f ^ QX_VoiceAllocator::kFadingBits);
      fadeGain[v] = 1.0f;
      fadeCountdown[v] = fadeLength;
    }
    if (fadeCountdown[v] == 0) run.plain[run.plainCount++] = v;
    else run.fading[run.fadingCount++] = v;
  }
  const int32_t active = run.plainCount + run.fadingCount > 0 ? 1 : 0;
  if (active) {
    for (int p = 0; p < channelCount; ++p) sumChannel(p, run, position, count);
    endFadeRuns(run, count);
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

// The channel gets the sum of its sounding voices' buffers, fading ones times their ramp;
// a voice without a buffer is silence, and so is a channel no voice reaches.
void QX_DSP_Poly_to_Mono::sumChannel(int p, const Voices& run, int64_t position, int64_t count) {
  float* out = outputBuffers[p];
  if (!out) return;
  out += position;
  const float* in[kMaxVoices];
  int n = 0;
  for (int i = 0; i < run.plainCount; ++i)
    if (const float* b = collected[p][run.plain[i]]) in[n++] = b + position;
  bool add = false;
  int i = 0;
  for (; i + 4 <= n; i += 4, add = true) sum4(out, in[i], in[i + 1], in[i + 2], in[i + 3], count, add);
  for (; i < n; ++i, add = true) sum1(out, in[i], count, add);
  for (int k = 0; k < run.fadingCount; ++k) {
    const int v = run.fading[k];
    if (const float* b = collected[p][v]) {
      sumFaded(out, b + position, fadeRamp, count, fadeGain[v], add);
      add = true;
    }
  }
  if (!add) std::fill(out, out + count, 0.0f);
}

// Every channel of a voice takes the same ramp; a fade that has run out hands its voice
// back to the allocator at the end of this run, in voice order.
void QX_DSP_Poly_to_Mono::endFadeRuns(const Voices& run, int64_t count) {
  for (int k = 0; k < run.fadingCount; ++k) {
    const int v = run.fading[k];
    fadeGain[v] -= static_cast<float>(count) * fadeStep;
    fadeCountdown[v] -= static_cast<int32_t>(count);
    if (fadeCountdown[v] > 0) continue;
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
