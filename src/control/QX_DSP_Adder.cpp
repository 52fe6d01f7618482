/*
 * Sums the counted inputs into one buffer, using a separate routine for each number of live
 * inputs. A message updates the stored state and then runs chooseVariant, which folds offsets and
 * constant inputs into constantOffset, lists the live buffers and picks the routine from a table.
 * Routines with live inputs keep running until a message changes the choice. A constant sum, or
 * the zero of a disabled adder, is written only until the hold runs out, after which the module
 * sleeps.
 */
#include "QX_DSP_Adder.h"

#include <array>
#include <utility>

#include "QX_BlockMath.h"

namespace {

using Routine = void (QX_DSP_Adder::*)(int64_t, int64_t);
using qx::block::maxOf;
using qx::block::minOf;

// Entry n: the variant for n live inputs (0 the constant one).
template <bool Limit, int... N>
constexpr std::array<Routine, sizeof...(N) + 1> variantsBy(std::integer_sequence<int, N...>) {
  // The sequence counts from 0 to 15, so N + 1 yields the variants for 1 to 16 inputs. With the
  // constant one in front, liveCount indexes the 17 entries directly.
  return {Limit ? &QX_DSP_Adder::SubProcessFixed_LIMIT : &QX_DSP_Adder::SubProcessFixed,
          &QX_DSP_Adder::SubProcessLive<N + 1, Limit>...};
}

constexpr auto kPlainVariants = variantsBy<false>(std::make_integer_sequence<int, 16>{});
constexpr auto kLimitVariants = variantsBy<true>(std::make_integer_sequence<int, 16>{});

bool inRange(int pin, int first, int count) { return pin >= first && pin < first + count; }

}  // namespace

QX_DSP_Adder::QX_DSP_Adder(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup), sum(allocateOutputBuffer(kOutSum)) {}

void QX_DSP_Adder::open() {
  useRoutine(&QX_DSP_Adder::SubProcessSLEEP);
  lastAnnounced = -1;
  liveCount = 0;
  outputLive = 0;
  constantOffset = 0;
  lowerLimit = -1000.0f;
  upperLimit = 1000.0f;
}

void QX_DSP_Adder::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  // Nothing here clears the flag again. Until a limit message arrives, the clamp uses the -1000
  // and 1000 set in open.
  if (inPin == kInLowerLimit || inPin == kInUpperLimit) limitsLinked = true;
}

void QX_DSP_Adder::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  const int pin = m->inPin;
  if (inRange(pin, kInData, kDataInputs)) {
    const int k = pin - kInData;
    live[k] = m->active;
    // A live input stores 0, so chooseVariant can add every counted value without counting the
    // signal twice.
    values[k] = m->active ? 0.0f : sampleAt(m->inPin, position);
  } else if (inRange(pin, kInSelectorA, kDataInputs)) {
    selectorA[pin - kInSelectorA] = m->intValue;
  } else if (inRange(pin, kInSelectorB, kDataInputs)) {
    selectorB[pin - kInSelectorB] = m->intValue;
  } else if (inRange(pin, kInOffset, kPinOffsets)) {
    pinOffsets[pin - kInOffset] = m->floatValue;
  } else if (pin == kInLowerLimit) {
    lowerLimit = m->floatValue;
  } else if (pin == kInUpperLimit) {
    upperLimit = m->floatValue;
  } else if (pin == kInEnable) {
    enable = m->intValue;
  } else if (pin == kInForcedLive) {
    // The index selects an input: anything that names none means none.
    forcedLive = inRange(m->intValue, 0, kDataInputs) ? m->intValue : -1;
  } else {
    return;
  }
  holdCounter = blockSize;
  chooseVariant();
}

void QX_DSP_Adder::chooseVariant() {
  constantOffset = pinOffsets[0] + pinOffsets[1] + pinOffsets[2];
  outputLive = 0;
  liveCount = 0;
  if (enable == 0) {
    useRoutine(&QX_DSP_Adder::SubProcess_OFF);
    lastAnnounced = -1;
    return;
  }
  for (int k = 0; k < kDataInputs; ++k) {
    // Both selectors start at 0, so an input whose selectors never receive a message is counted.
    if (selectorA[k] != selectorB[k]) continue;
    // The forced input counts as live with the value 0 for as long as it is forced.
    const bool forced = k == forcedLive;
    // A forced input is summed from its buffer, so its stored value must stay out: a constant 0.5
    // would otherwise arrive as 1.0.
    if (!forced) constantOffset += values[k];
    const auto* buffer = static_cast<const float*>(inputPointers[kInData + k]);
    // An input that no buffer feeds has nothing to be read at audio rate.
    if (!(live[k] || forced) || !buffer) continue;
    outputLive = 1;
    liveInputs[liveCount++] = buffer;
  }
  if (!outputLive) lastAnnounced = -1;  // a constant result is announced again
  useRoutine(limitsLinked ? kLimitVariants[liveCount] : kPlainVariants[liveCount]);
}

void QX_DSP_Adder::runConstant(int64_t position, int64_t count, float value) {
  announce(outputLive);
  // This call still fills its whole range; the sleep routine chosen here puts the module to sleep
  // when it is next called.
  if (holdRunsOut(count)) useRoutine(&QX_DSP_Adder::SubProcessSLEEP);
  qx::block::fill(sum + position, count, value);
}

void QX_DSP_Adder::SubProcessFixed(int64_t position, int64_t count) {
  runConstant(position, count, constantOffset);
}

void QX_DSP_Adder::SubProcessFixed_LIMIT(int64_t position, int64_t count) {
  float v = constantOffset;
  if (v > upperLimit) v = upperLimit;
  else if (v < lowerLimit) v = lowerLimit;
  runConstant(position, count, v);
}

template <int N, bool Limit>
void QX_DSP_Adder::SubProcessLive(int64_t position, int64_t count) {
  announce(outputLive);
  const float* in[N];
  for (int k = 0; k < N; ++k) in[k] = liveInputs[k] + position;
  float* out = sum + position;
  const float c = constantOffset, lo = lowerLimit, hi = upperLimit;
  const __m128 c4 = _mm_set1_ps(c), lo4 = _mm_set1_ps(lo), hi4 = _mm_set1_ps(hi);
  int64_t i = 0;
  // Unaligned loads and stores are needed because position may begin anywhere in the buffers. For
  // count = 10 this loop handles samples 0 to 7 and the scalar loop the last two.
  for (; i + 4 <= count; i += 4) {
    __m128 s = c4;
    for (int k = 0; k < N; ++k) s = _mm_add_ps(s, _mm_loadu_ps(in[k] + i));
    if constexpr (Limit) s = _mm_max_ps(_mm_min_ps(s, hi4), lo4);
    _mm_storeu_ps(out + i, s);
  }
  for (; i < count; ++i) {
    float s = c;
    for (int k = 0; k < N; ++k) s += in[k][i];
    if constexpr (Limit) s = maxOf(minOf(s, hi), lo);
    out[i] = s;
  }
}

void QX_DSP_Adder::SubProcess_OFF(int64_t position, int64_t count) {
  announce(0);
  qx::block::fill(sum + position, count, 0.0f);
  if (holdRunsOut(count)) {
    useRoutine(&QX_DSP_Adder::SubProcessSLEEP);
    // Sleeps within the same call, whereas runConstant leaves that to the sleep routine.
    sleepNow();
  }
}

void QX_DSP_Adder::SubProcessSLEEP(int64_t, int64_t) { sleepNow(); }
