#include "QX_DSP_AD_Lev.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "QX_BlockMath.h"
#include "QX_EnvelopeRamp.h"

namespace {

template <int Curve>
float shape(float x) {
  if constexpr (Curve == 1) return x * x;
  else if constexpr (Curve == 2) return (2.0f - x) * x;
  else return x;
}

template <int Curve>
__m128 shape(__m128 x) {
  if constexpr (Curve == 1) return _mm_mul_ps(x, x);
  else if constexpr (Curve == 2) return _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(2.0f), x), x);
  else return x;
}

}  // namespace

QX_DSP_AD_Lev::QX_DSP_AD_Lev(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator* allocator,
                             int voice)
    : QX_DSPModule(engine, inVoiceGroup),
      allocator(allocator),
      voice(voice),
      out{allocateOutputBuffer(kOutAudio), allocateOutputBuffer(kOutAudioRight)},
      hasAllocator(allocator != nullptr) {}

float QX_DSP_AD_Lev::curved(int32_t curve, float x) {
  return curve == 1 ? shape<1>(x) : curve == 2 ? shape<2>(x) : shape<0>(x);
}

void QX_DSP_AD_Lev::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (inPin == kInAudioRight) stereo = true;
  if (inPin >= kInSlave && inPin < kInSlave + kSlaves) slavesLinked = true;
}

void QX_DSP_AD_Lev::open() {
  useRoutine(&QX_DSP_AD_Lev::SubProcess_SLEEP);
  in[0] = audioInput(kInAudio);
  in[1] = audioInput(kInAudioRight);
  level = audioInput(kInLevel);
  holdCounter = 2 * blockSize;
  sampleRate = static_cast<float>(engine->sampleRateInt());
  samplesPer10ms = sampleRate / 100.0f;
  lastAnnounced = -1;
  attackStep = 1.1f;  // past 1 on the first sample: no attack
  holdLength = INT32_MAX;
  decayStep = -1.0f / static_cast<float>(samplesOf(1.0f));
  curve = 0;
  holdCountdown = 0;
  enable = 1.0f;
  x = 0.0f;
  d = 0.0f;
  fadeCountdown = 0;
  fadeStep = 0.0f;
  outputLive = 0;
  for (int c = 0; c < 2; ++c) {
    inputLive[c] = 0;
    inputValue[c] = 0.0f;
  }
  for (float& s : slaves) s = 0.0f;
}

void QX_DSP_AD_Lev::suspend() {
  voiceEnded = true;
  for (float* o : out) std::memset(o, 0, sizeof(float) * static_cast<size_t>(blockSize));
}

void QX_DSP_AD_Lev::Voice_Off() {
  if (hasAllocator) voiceEnded = true;
  QX_DSPModule::Voice_Off();
}

void QX_DSP_AD_Lev::All_Notes_Off() {
  if (!hasAllocator) return;
  const float fadeLength = sampleRate * 19.0f * 0.001f;
  fadeCountdown = truncToInt(fadeLength) + blockSize;
  fadeStep = x / fadeLength;
}

int32_t QX_DSP_AD_Lev::samplesOf(float time) const {
  return truncToInt(samplesPer10ms * time + 1.0f);
}

void QX_DSP_AD_Lev::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  holdCounter = 2 * blockSize;
  const int pin = m->inPin;
  switch (pin) {
    case kInAudio:
    case kInAudioRight:
      inputLive[pin] = m->active ? 1 : 0;
      inputValue[pin] = m->active ? 0.0f : sampleAt(m->inPin, position);
      chooseOutputLive();
      break;
    case kInTrigger:
      if (m->intValue >= 1 && enable != 0.0f) trigger(position);
      break;
    case kInAttack: {
      const int32_t c = samplesOf(m->floatValue);
      attackStep = c > 0 ? 1.0f / static_cast<float>(c) : 1.0f;
      break;
    }
    case kInHold: {
      const int32_t c = samplesOf(m->floatValue);
      holdLength = c < 0 ? 0 : c;
      break;
    }
    case kInDecay: {
      const int32_t c = samplesOf(m->floatValue);
      decayStep = c > 0 ? -1.0f / static_cast<float>(c) : -1.0f;
      break;
    }
    case kInCurve: curve = m->intValue; break;
    case kInEnable:
      enable = m->floatValue;
      if (enable == 0.0f) {
        lastAnnounced = -1;
        useRoutine(&QX_DSP_AD_Lev::SubProcess_OFF);
      }
      break;
    default:
      if (pin >= kInSlave && pin < kInSlave + kSlaves)
        slaves[pin - kInSlave] = m->active ? 1.0f : m->floatValue;
      break;
  }
}

// The output changes from sample to sample while an input does, and while the envelope
// moves a constant input other than 0; only a constant 0 in stays a constant 0 out.
void QX_DSP_AD_Lev::chooseOutputLive() {
  outputLive = (inputLive[0] | inputLive[1]) || inputValue[0] != 0.0f ||
                       (stereo && inputValue[1] != 0.0f)
                   ? 1
                   : 0;
}

void QX_DSP_AD_Lev::trigger(int64_t position) {
  fadeCountdown = 0;
  if (voiceEnded) {
    // While the voice was off nothing wrote the ring before this sample.
    voiceEnded = false;
    for (float* o : out) std::memset(o, 0, sizeof(float) * static_cast<size_t>(position));
  }
  d = attackStep;
  x = 0.0f;
  holdCountdown = 0;
  lastAnnounced = -1;
  if (stereo) useRoutine(&QX_DSP_AD_Lev::SubProcess_AD_STEREO);
  else useRoutine(&QX_DSP_AD_Lev::SubProcess_AD_MONO);
}

void QX_DSP_AD_Lev::announceOutputs(int32_t live) {
  if (live == lastAnnounced) return;
  lastAnnounced = live;
  SendMsg(blockStartTime, kOutAudio, static_cast<int16_t>(live), 0, 0.0f, nullptr);
  if (stereo) SendMsg(blockStartTime, kOutAudioRight, static_cast<int16_t>(live), 0, 0.0f, nullptr);
}

namespace {

// The envelope's state in registers for one run. Steady stretches (the hold, and the
// level at 0 once the decay has reached it) are taken whole, and so are the stretches of
// the attack and the decay whose per-sample sums rise by one exact step
// (QX_EnvelopeRamp.h); the samples between them, at octave edges and the ends of the
// ramps, go one by one.
struct Envelope {
  float x, d;
  int32_t hold;
  float decay;
  int32_t holdFor;

  // Samples from here on, at most `left`, in which the level does not move.
  int64_t steadyFor(int64_t left) const {
    if (d == 0.0f) return left;
    return hold < left ? hold : left;
  }
  void keep(int64_t n) {
    if (hold > 0) hold -= static_cast<int32_t>(n);
  }
  // One sample of the attack or the decay.
  void step() {
    x += d;
    if (x > 1.0f) {
      x = 1.0f;
      d = decay;
      hold = holdFor;
    } else if (x < 0.0f) {
      x = 0.0f;
      d = 0.0f;
    }
  }
};

// Samples i .. i + n - 1 of a run on a glide from x: sample i + j at the level after
// j + 1 of its steps, four at a time.
template <int Curve, bool Stereo>
void glideOut(int64_t i, int64_t n, float x, const qx::envelope::Glide& glide, const float* a,
              const float* b, const float* g, float* oa, float* ob) {
  const __m128 x4 = _mm_set1_ps(x), step4 = _mm_set1_ps(glide.step);
  // The step counts j + 1 .. j + 4 as floats, counted up by 4: exact below 2^24.
  __m128 ks = _mm_setr_ps(1.0f, 2.0f, 3.0f, 4.0f);
  const __m128 four = _mm_set1_ps(4.0f);
  int64_t j = 0;
  for (; j + 4 <= n; j += 4, ks = _mm_add_ps(ks, four)) {
    const __m128 e = shape<Curve>(_mm_add_ps(x4, _mm_mul_ps(ks, step4)));
    const __m128 gain = _mm_loadu_ps(g + i + j);
    _mm_storeu_ps(oa + i + j, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(a + i + j), gain), e));
    if constexpr (Stereo) _mm_storeu_ps(ob + i + j, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(b + i + j), gain), e));
  }
  for (; j < n; ++j) {
    const float e = shape<Curve>(qx::envelope::glideTo(x, glide, j + 1));
    oa[i + j] = a[i + j] * g[i + j] * e;
    if constexpr (Stereo) ob[i + j] = b[i + j] * g[i + j] * e;
  }
}

}  // namespace

namespace {

// Walks count samples of the envelope: steady(i, n) for a stretch whose level stays at
// env.x, glide(i, n, from, g) for a stretch of exact steps from the level `from`, one(i)
// for a sample taken alone after its step. The envelope is left where the walk ends.
template <class Steady, class Glide, class One>
void walk(Envelope& env, int64_t count, Steady&& steady, Glide&& glide, One&& one) {
  for (int64_t i = 0; i < count;) {
    if (const int64_t n = env.steadyFor(count - i)) {
      steady(i, n);
      env.keep(n);
      i += n;
      continue;
    }
    const qx::envelope::Glide g = qx::envelope::glideFrom(env.x, env.d);
    if (g.samples > 0) {
      const int64_t n = g.samples < count - i ? g.samples : count - i;
      glide(i, n, env.x, g);
      env.x = qx::envelope::glideTo(env.x, g, n);
      i += n;
      continue;
    }
    env.step();
    one(i);
    ++i;
  }
}

}  // namespace

template <int Curve, bool Stereo>
void QX_DSP_AD_Lev::runEnvelope(int64_t position, int64_t count) {
  Envelope env{x, d, holdCountdown, decayStep, holdLength};
  const float* a = in[0] + position;
  const float* b = in[1] + position;
  const float* g = level + position;
  float* oa = out[0] + position;
  float* ob = out[1] + position;
  walk(
      env, count,
      [&](int64_t i, int64_t n) {
        const float e = shape<Curve>(env.x);
        qx::block::scaledProduct(oa + i, a + i, g + i, e, n);
        if constexpr (Stereo) qx::block::scaledProduct(ob + i, b + i, g + i, e, n);
      },
      [&](int64_t i, int64_t n, float from, const qx::envelope::Glide& glide) {
        glideOut<Curve, Stereo>(i, n, from, glide, a, b, g, oa, ob);
      },
      [&](int64_t i) {
        const float e = shape<Curve>(env.x);
        oa[i] = a[i] * g[i] * e;
        if constexpr (Stereo) ob[i] = b[i] * g[i] * e;
      });
  x = env.x;
  d = env.d;
  holdCountdown = env.hold;
  zerosWritten = 0;
}

// A constant 0 in gives exactly 0 out, whatever the envelope does: it only keeps time,
// and zeros are written until the ring holds nothing else (only this module writes it).
void QX_DSP_AD_Lev::runSilent(int64_t position, int64_t count) {
  Envelope env{x, d, holdCountdown, decayStep, holdLength};
  walk(
      env, count, [](int64_t, int64_t) {}, [](int64_t, int64_t, float, const qx::envelope::Glide&) {},
      [](int64_t) {});
  x = env.x;
  d = env.d;
  holdCountdown = env.hold;
  if (zerosWritten < blockSize) writeZeros(position, count);
}

void QX_DSP_AD_Lev::writeZeros(int64_t position, int64_t count) {
  qx::block::fill(out[0] + position, count, 0.0f);
  if (stereo) qx::block::fill(out[1] + position, count, 0.0f);
  zerosWritten = static_cast<int32_t>(std::min<int64_t>(zerosWritten + count, blockSize));
}

// Both channels follow one envelope; curves other than 1 and 2 are linear, in stereo too.
void QX_DSP_AD_Lev::runAD(int64_t position, int64_t count, bool twoChannels) {
  if (fadeCountdown != 0) return SubProcess_ALL_NOTES_OFF(position, count);
  announceOutputs(outputLive);
  if (!outputLive) {
    runSilent(position, count);
    if (d == 0.0f) useRoutine(&QX_DSP_AD_Lev::SubProcess_OFF);
    return;
  }
  switch (curve) {
    case 1:
      twoChannels ? runEnvelope<1, true>(position, count) : runEnvelope<1, false>(position, count);
      break;
    case 2:
      twoChannels ? runEnvelope<2, true>(position, count) : runEnvelope<2, false>(position, count);
      break;
    default:
      twoChannels ? runEnvelope<0, true>(position, count) : runEnvelope<0, false>(position, count);
      break;
  }
  if (d == 0.0f) useRoutine(&QX_DSP_AD_Lev::SubProcess_OFF);
}

void QX_DSP_AD_Lev::SubProcess_AD_MONO(int64_t position, int64_t count) {
  runAD(position, count, false);
}

void QX_DSP_AD_Lev::SubProcess_AD_STEREO(int64_t position, int64_t count) {
  runAD(position, count, true);
}

// With an allocator the envelope's end is the voice's, unless slaves are still to finish.
void QX_DSP_AD_Lev::endVoiceOrSleep() {
  if (hasAllocator) {
    if (slavesLinked) return useRoutine(&QX_DSP_AD_Lev::SubProcess_Wait_Slaves);
    allocator->Voice_OFF(static_cast<int16_t>(voice));
    voiceEnded = false;  // its own Voice_Off: the ring holds zeros already
  }
  useRoutine(&QX_DSP_AD_Lev::SubProcess_SLEEP);
  sleepNow();
}

void QX_DSP_AD_Lev::SubProcess_OFF(int64_t position, int64_t count) {
  if (zerosWritten < blockSize) writeZeros(position, count);
  announceOutputs(0);
  if (holdRunsOut(count)) endVoiceOrSleep();
}

void QX_DSP_AD_Lev::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }

// A linear fall from the level reached, without the curve, then a ring of zeros. The
// ramp is cut to exactly 0 at its length, so the constant announced at the end is true
// of every sample of the last run.
void QX_DSP_AD_Lev::SubProcess_ALL_NOTES_OFF(int64_t position, int64_t count) {
  announceOutputs(1);
  const int64_t ramp = static_cast<int64_t>(fadeCountdown) - blockSize;
  const float* a = in[0] + position;
  const float* b = in[1] + position;
  const float* g = level + position;
  float* oa = out[0] + position;
  float* ob = out[1] + position;
  float xl = x;
  for (int64_t i = 0; i < count; ++i) {
    xl = i < ramp ? std::max(0.0f, xl - fadeStep) : 0.0f;
    oa[i] = a[i] * g[i] * xl;
    if (stereo) ob[i] = b[i] * g[i] * xl;
  }
  x = xl;
  zerosWritten = 0;
  fadeCountdown -= static_cast<int32_t>(count);
  if (fadeCountdown > 0) return;
  fadeCountdown = 0;
  lastAnnounced = -1;
  announceOutputs(0);
  endVoiceOrSleep();
}

void QX_DSP_AD_Lev::SubProcess_Wait_Slaves(int64_t, int64_t) {
  float sum = 0.0f;
  for (float s : slaves) sum += s;
  if (sum == 0.0f) {
    allocator->Voice_OFF(static_cast<int16_t>(voice));
    useRoutine(&QX_DSP_AD_Lev::SubProcess_SLEEP);
  }
  sleepNow();
}
