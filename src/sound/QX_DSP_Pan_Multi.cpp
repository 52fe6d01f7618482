#include "QX_DSP_Pan_Multi.h"

#include <type_traits>

#include "QX_BlockMath.h"

namespace {

// Right and left gains at the pan position p = pan + 0.5 (0 left, 1 right). The analog
// law adds p (1 - p) to both, so each side gets 0.75 in the middle.
struct Balanced {
  static float right(float p) { return p; }
  static float left(float p) { return 1.0f - p; }
  static __m128 right(__m128 p) { return p; }
  static __m128 left(__m128 p) { return _mm_sub_ps(_mm_set1_ps(1.0f), p); }
};
struct Analog {
  static float right(float p) { return p + p * (1.0f - p); }
  static float left(float p) { return p * (1.0f - p) + (1.0f - p); }
  static __m128 right(__m128 p) {
    return _mm_add_ps(p, _mm_mul_ps(p, _mm_sub_ps(_mm_set1_ps(1.0f), p)));
  }
  static __m128 left(__m128 p) {
    const __m128 q = _mm_sub_ps(_mm_set1_ps(1.0f), p);
    return _mm_add_ps(_mm_mul_ps(p, q), q);
  }
};

bool within(int pin, int first, int count) { return pin >= first && pin < first + count; }

}  // namespace

QX_DSP_Pan_Multi::QX_DSP_Pan_Multi(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup), block(kBufferedOutputs, engine->maxBlock()) {
  for (int16_t pin = 0; pin < kBufferedOutputs; ++pin) outputBuffers[pin] = block.buffer(pin);
  for (int j = 0; j < kPairs; ++j) {
    leftOf[j] = block.buffer(2 * j + kOutLeft);
    rightOf[j] = block.buffer(2 * j + kOutRight);
  }
}

void QX_DSP_Pan_Multi::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (within(inPin, kInSignal, kChannels) && inPin - kInSignal + 1 > channels)
    channels = inPin - kInSignal + 1;
}

void QX_DSP_Pan_Multi::open() {
  useRoutine(&QX_DSP_Pan_Multi::SubProcessSLEEP);
  // A counted channel without a pan link sits in the middle; without a level it is silent.
  for (int i = 0; i < kChannels; ++i) {
    signal[i] = audioInput(static_cast<int16_t>(kInSignal + i));
    pan[i] = audioInput(static_cast<int16_t>(kInPan + i));
    level[i] = audioInput(static_cast<int16_t>(kInLevel + i));
    pairOf[i] = 0;
  }
  panLaw = 0;
  squaring = 0;
}

void QX_DSP_Pan_Multi::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  const int pin = m->inPin;
  if (within(pin, kInPan, kChannels)) return;  // read per sample; nothing to choose
  if (within(pin, kInSignal, kChannels)) {
    signalValue[pin - kInSignal] = m->active ? 1.0f : sampleAt(m->inPin, position);
  } else if (within(pin, kInLevel, kChannels)) {
    levelValue[pin - kInLevel] = m->active ? 1.0f : sampleAt(m->inPin, position);
  } else if (within(pin, kInPair, kChannels)) {
    // A pair that does not exist is not taken: the channel stays where it was.
    if (m->intValue >= 0 && m->intValue < kPairs) pairOf[pin - kInPair] = m->intValue;
  } else if (pin == kInPanLaw) {
    panLaw = m->intValue;
  } else if (pin == kInLevelSquaring) {
    squaring = m->intValue;
  } else if (pin == kInPairsCleared) {
    pairsCleared = m->intValue < 0 ? 0 : m->intValue > kPairs ? kPairs : m->intValue;
  }
  chooseLaw();
}

void QX_DSP_Pan_Multi::chooseLaw() {
  if (panLaw != 0) useRoutine(&QX_DSP_Pan_Multi::SubProcessANALOG);
  else useRoutine(&QX_DSP_Pan_Multi::SubProcessBALANCED);
}

// Exactly the run's samples: a change at a message's sample leaves the samples before it
// as the engine has already passed them on.
template <bool Analog>
void QX_DSP_Pan_Multi::mixRun(int64_t position, int64_t count) {
  using Law = std::conditional_t<Analog, ::Analog, ::Balanced>;
  for (int j = 0; j < pairsCleared; ++j) {
    qx::block::fill(leftOf[j] + position, count, 0.0f);
    qx::block::fill(rightOf[j] + position, count, 0.0f);
  }
  const bool squared = squaring != 0;
  for (int i = 0; i < channels; ++i) {
    // A constant silent signal or a constant zero level: nothing to add (NaN is mixed).
    if (signalValue[i] * levelValue[i] == 0.0f) continue;
    const float* v = signal[i] + position;
    const float* p = pan[i] + position;
    const float* g = level[i] + position;
    float* l = leftOf[pairOf[i]] + position;
    float* r = rightOf[pairOf[i]] + position;
    qx::block::alignedRun(
        position, count,
        [&](int64_t s) {
          const float gain = squared ? g[s] * g[s] : g[s];
          const float gv = gain * v[s];
          const float at = p[s] + 0.5f;
          r[s] += Law::right(at) * gv;
          l[s] += Law::left(at) * gv;
        },
        [&](int64_t s) {
          __m128 gain = _mm_loadu_ps(g + s);
          if (squared) gain = _mm_mul_ps(gain, gain);
          const __m128 gv = _mm_mul_ps(gain, _mm_loadu_ps(v + s));
          const __m128 at = _mm_add_ps(_mm_loadu_ps(p + s), _mm_set1_ps(0.5f));
          _mm_store_ps(r + s, _mm_add_ps(_mm_load_ps(r + s), _mm_mul_ps(Law::right(at), gv)));
          _mm_store_ps(l + s, _mm_add_ps(_mm_load_ps(l + s), _mm_mul_ps(Law::left(at), gv)));
        });
  }
}

void QX_DSP_Pan_Multi::SubProcessBALANCED(int64_t position, int64_t count) {
  mixRun<false>(position, count);
}

void QX_DSP_Pan_Multi::SubProcessANALOG(int64_t position, int64_t count) {
  mixRun<true>(position, count);
}

void QX_DSP_Pan_Multi::SubProcessSLEEP(int64_t, int64_t) { sleepNow(); }
