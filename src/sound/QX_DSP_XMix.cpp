/*
 * Mixes A and B with gains derived from a control, in scalar and four-wide forms of the same two
 * laws. UpdateInputs notes which inputs are live and picks the routine: one live input is enough
 * for a per-sample run, while three constants are mixed once into result. SubProcessSTATIC then
 * writes that result until the hold runs out and the module sleeps. InputUnheard uses the same
 * gain formulas to tell whether A or B contributes nothing.
 */
#include "QX_DSP_XMix.h"

#include <type_traits>

#include "QX_BlockMath.h"

namespace {

// Gains of A and B at the fade position f = control + 0.5 (0 all A, 1 all B). The analog
// law adds f (1 - f) to both, so each is 0.75 in the middle.
struct Balanced {
  static float gainA(float f) { return 1.0f - f; }
  static float gainB(float f) { return f; }
  static __m128 gainA(__m128 f) { return _mm_sub_ps(_mm_set1_ps(1.0f), f); }
  static __m128 gainB(__m128 f) { return f; }
};
// The added product is 0 at both ends, so f = 0 and f = 1 give the balanced gains. At f = 0.25 it
// is 0.1875, which makes the gains 0.9375 for A and 0.4375 for B.
struct Analog {
  static float gainA(float f) { return (1.0f - f) + f * (1.0f - f); }
  static float gainB(float f) { return f + f * (1.0f - f); }
  static __m128 gainA(__m128 f) {
    const __m128 g = _mm_sub_ps(_mm_set1_ps(1.0f), f);
    return _mm_add_ps(g, _mm_mul_ps(f, g));
  }
  static __m128 gainB(__m128 f) {
    return _mm_add_ps(f, _mm_mul_ps(f, _mm_sub_ps(_mm_set1_ps(1.0f), f)));
  }
};

template <class Law>
float mixOne(float a, float b, float control) {
  const float f = control + 0.5f;
  return Law::gainA(f) * a + Law::gainB(f) * b;
}

// Follows mixOne step by step, so a sample gets the same law whether it is mixed alone or in a
// group of four. A change to one needs the same change in the other.
template <class Law>
__m128 mixFour(__m128 a, __m128 b, __m128 control) {
  const __m128 f = _mm_add_ps(control, _mm_set1_ps(0.5f));
  return _mm_add_ps(_mm_mul_ps(Law::gainA(f), a), _mm_mul_ps(Law::gainB(f), b));
}

}  // namespace

QX_DSP_XMix::QX_DSP_XMix(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup), out(allocateOutputBuffer(kOutMix)) {}

float QX_DSP_XMix::mix(int32_t mode, float a, float b, float control) {
  return mode == kBalanced ? mixOne<Balanced>(a, b, control) : mixOne<Analog>(a, b, control);
}

void QX_DSP_XMix::open() {
  useRoutine(&QX_DSP_XMix::SubProcessSLEEP);
  for (int k = 0; k < kInputs; ++k) {
    values[k] = 0.0f;
    live[k] = 0;
  }
  result = 0.0f;
  outputLive = -1;
  lastAnnounced = -1;
  mode = kAnalog;
}

void QX_DSP_XMix::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  const int pin = m->inPin;
  if (pin >= kInA && pin < kInA + kInputs) {
    live[pin] = m->active ? 1 : 0;
    // The 1.0 of a live input only marks it: runLive reads the buffers. A constant is sampled at
    // the message's position.
    values[pin] = m->active ? 1.0f : sampleAt(m->inPin, position);
  } else if (pin == kInMode) {
    // Only the two laws exist: any other mode keeps the law in use.
    if (m->intValue == kBalanced || m->intValue == kAnalog) mode = m->intValue;
  }
  outputLive = live[0] | live[1] | live[2];
  if (outputLive) {
    if (mode == kAnalog) useRoutine(&QX_DSP_XMix::SubProcessANALOG);
    else useRoutine(&QX_DSP_XMix::SubProcessBALANCED);
    return;
  }
  if (lastAnnounced == 0) lastAnnounced = -1;  // a constant is announced again
  holdCounter = blockSize;
  // Computed once per message, a change of law included. With A = 1, B = 0 and control 0.25, f is
  // 0.75 and the analog result is 0.25 + 0.1875 = 0.4375.
  result = mix(mode, values[0], values[1], values[2]);
  useRoutine(&QX_DSP_XMix::SubProcessSTATIC);
}

void QX_DSP_XMix::SubProcessSTATIC(int64_t position, int64_t count) {
  announce(0);
  // The run in which the hold ends still fills its samples below; the sleep routine takes effect
  // from the next run.
  if (holdRunsOut(count)) {
    useRoutine(&QX_DSP_XMix::SubProcessSLEEP);
    sleepNow();
  }
  qx::block::fill(out + position, count, result);
}

// The law is a template argument, so the sample loops hold no branch on the mode. A and B are read
// from their buffers even when just one input is live, so a constant input's buffer must hold its
// value throughout the run.
template <int32_t Mode>
void QX_DSP_XMix::runLive(int64_t position, int64_t count) {
  using Law = std::conditional_t<Mode == kAnalog, Analog, Balanced>;
  announce(outputLive);
  const float* a = audioInput(kInA) + position;
  const float* b = audioInput(kInB) + position;
  float* o = out + position;
  if (!live[kInControl]) {
    // A constant control: the gains are the same at every sample.
    const float f = values[kInControl] + 0.5f;
    const float ga = Law::gainA(f), gb = Law::gainB(f);
    const __m128 ga4 = _mm_set1_ps(ga), gb4 = _mm_set1_ps(gb);
    qx::block::alignedRun(
        position, count, [&](int64_t i) { o[i] = ga * a[i] + gb * b[i]; },
        [&](int64_t i) {
          const __m128 fromA = _mm_mul_ps(ga4, _mm_loadu_ps(a + i));
          _mm_storeu_ps(o + i, _mm_add_ps(fromA, _mm_mul_ps(gb4, _mm_loadu_ps(b + i))));
        });
    return;
  }
  const float* c = audioInput(kInControl) + position;
  qx::block::alignedRun(
      position, count, [&](int64_t i) { o[i] = mixOne<Law>(a[i], b[i], c[i]); },
      [&](int64_t i) {
        _mm_storeu_ps(o + i, mixFour<Law>(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i),
                                          _mm_loadu_ps(c + i)));
      });
}

void QX_DSP_XMix::SubProcessBALANCED(int64_t position, int64_t count) {
  runLive<kBalanced>(position, count);
}

void QX_DSP_XMix::SubProcessANALOG(int64_t position, int64_t count) {
  runLive<kAnalog>(position, count);
}

void QX_DSP_XMix::SubProcessSLEEP(int64_t, int64_t) { sleepNow(); }

bool QX_DSP_XMix::InputUnheard(int16_t inPin, uint64_t until, int asker) const {
  // A live control can move the gain at any sample, so a gain of 0 could not be promised for the
  // whole span.
  if ((inPin != kInA && inPin != kInB) || live[kInControl]) return false;
  const float f = values[kInControl] + 0.5f;
  const bool analog = mode == kAnalog;
  // Control -0.5 gives f = 0 and silences B, +0.5 gives f = 1 and silences A, under both laws.
  const float gain = inPin == kInA ? (analog ? Analog::gainA(f) : Balanced::gainA(f))
                                   : (analog ? Analog::gainB(f) : Balanced::gainB(f));
  if (gain != 0.0f) return false;
  // What the control's source sends for this sub-block is queued once it has run.
  const QX_ModuleBase* source = inputSources[kInControl];
  if (source && source->moduleIndex >= asker) return false;
  // The walk goes from older to newer messages and stops at the first one due at `until` or later,
  // which relies on the queue being in time order.
  for (const QX_LinkMsg* m = msgQueueTail; m && m->time < until; m = m->newer)
    if (m->inPin == kInControl || m->inPin == kInMode) return false;
  return true;
}
