/*
 * Glides a converted value towards its target with separate rise and fall times, exponentially or
 * in linear steps. UpdateInputs converts values as they arrive, and chooseRoutine picks the
 * routine from target, current, the gates and the linear switch. The glide routines announce a
 * live output and advance current; the pass and freeze routines announce a constant one, write
 * target or current, and sleep once the hold has run out. Rates are worked out in the glide
 * routines, when recompute is set.
 */
#include "QX_DSP_Glide_F.h"

#include <algorithm>
#include <cmath>

#include "QX_BlockMath.h"
#include "QX_GlideConversions.h"

namespace {

constexpr float kSettled = 0.00001f;  // an exponential glide this close has arrived

}  // namespace

QX_DSP_Glide_F::QX_DSP_Glide_F(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup), out(allocateOutputBuffer(kOutValue)) {}

void QX_DSP_Glide_F::open() {
  useRoutine(&QX_DSP_Glide_F::SubProcessGLIDE);
  sampleRate = static_cast<float>(engine->sampleRateInt());
  samplesPer10Ms = sampleRate / 100.0f;
  scale = 1.0f;
  offset = 0.0f;
  fallTime = riseTime = 0.5f;
  linear = linearMode = 0;
  enable = 1;
  // Any non-zero gate counts as open, so gliding is allowed until messages set both gates to 0.
  riseGate = -1;
  fallGate = 0;
  startValue = current = target = 0.0f;
  fallCoefficient = riseCoefficient = 0.0f;
  recompute = true;
  lastAnnounced = -1;
  currentInput = 0.425f;
  holdCounter = blockSize;
}

void QX_DSP_Glide_F::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  switch (inPin) {
    case kInLinkReversedScale: conversion = kReversedScale; break;
    case kInLinkTenThousandthHz: conversion = kTenThousandthHz; break;
    case kInLinkTenthHz: conversion = kTenthHz; break;
    case kInLinkScalePlusOne: conversion = kScalePlusOne; break;
    default: break;
  }
}

float QX_DSP_Glide_F::ConvertValue(float y) const {
  switch (conversion) {
    case kReversedScale: return qx::glide::reversedScale(y);
    case kTenThousandthHz: return qx::glide::tenThousandthHz(engine->rateTables(), y);
    case kTenthHz: return qx::glide::tenthHz(engine->rateTables(), y);
    // Both branches meet at 1 for y = 0; with scale 5, y = 0.2 gives 2 while y = -0.05 gives 0.5.
    case kScalePlusOne: return y > 0.0f ? y * scale + 1.0f : y * 10.0f + 1.0f;
    default: return y * scale + offset;
  }
}

void QX_DSP_Glide_F::UpdateInputs(QX_LinkMsg* m, int64_t) {
  holdCounter = blockSize;
  const float f = m->floatValue;
  const int32_t i = m->intValue;
  switch (m->inPin) {
    case kInValue:
      raw = f;
      target = ConvertValue(raw);
      break;
    case kInFallTime:
      fallTime = f;
      recompute = true;
      break;
    case kInRiseTime:
      riseTime = f;
      recompute = true;
      break;
    // Making target and current equal leads chooseRoutine to pass the value without a glide;
    // startValue keeps it for the next enable.
    case kInJumpValue: startValue = current = target = ConvertValue(f); break;
    case kInLinear: linear = i; break;
    case kInLinearMode: linearMode = i; break;
    case kInEnable:
      enable = i;
      // Enabling glides to the target from the last jump value; disabling passes the target at
      // once, and the test at the end keeps chooseRoutine from replacing that routine.
      if (enable) current = startValue;
      else useRoutine(&QX_DSP_Glide_F::SubProcess_PASS);
      break;
    case kInCurrent:
      currentInput = f;
      current = ConvertValue(f);
      break;
    // Scale and offset do not convert the present target again; they take effect with the next
    // converted value.
    case kInScale: scale = f * 10.0f; break;
    case kInOffset: offset = f * 10.0f; break;
    case kInRiseGate: riseGate = i; break;
    case kInFallGate: fallGate = i; break;
    default: break;
  }
  // A constant announcement is forgotten so that the next constant is announced anew; a live one
  // still stands.
  if (lastAnnounced == 0) lastAnnounced = -1;
  // The linear steps of modes 1 and 2 depend on the target and the distance to it.
  if (linearMode != 0) recompute = true;
  if (enable) chooseRoutine();
}

// Passes an arrived target, glides while a gate is open, else holds where it is.
void QX_DSP_Glide_F::chooseRoutine() {
  if (target == current) return useRoutine(&QX_DSP_Glide_F::SubProcess_PASS);
  // Gates are not matched to a direction: either one being open lets both rises and falls run.
  if (riseGate == 0 && fallGate == 0) return useRoutine(&QX_DSP_Glide_F::SubProcess_FREEZE);
  if (linear) return useRoutine(&QX_DSP_Glide_F::SubProcessGLIDE_LINEAR);
  useRoutine(&QX_DSP_Glide_F::SubProcessGLIDE);
}

void QX_DSP_Glide_F::settle() {
  // The glide routines do not count the hold down, so it starts afresh for the pass routine.
  holdCounter = blockSize;
  useRoutine(&QX_DSP_Glide_F::SubProcess_PASS);
}

// exp(-600 / (t x rate)): the distance left after one sample of a glide of time t.
void QX_DSP_Glide_F::SubProcessGLIDE(int64_t position, int64_t count) {
  announce(kOutValue, 1, lastAnnounced);
  if (recompute) {
    recompute = false;
    // After t x 10 ms the exponent adds up to -6, leaving about 0.25% of the distance. The floor
    // on the time prevents a division by zero, and at 44,100 Hz it makes the glide arrive in one
    // sample.
    fallCoefficient = std::exp(-600.0f / (std::max(0.0001f, fallTime) * sampleRate));
    riseCoefficient = std::exp(-600.0f / (std::max(0.0001f, riseTime) * sampleRate));
  }
  float c = current;
  const float t = target;
  for (int64_t i = 0; i < count; ++i) {
    const float d = c - t;
    // A positive distance means the output is above the target and falling; a factor below 1 never
    // carries it past.
    c = t + d * (d > 0.0f ? fallCoefficient : riseCoefficient);
    out[position + i] = c;
  }
  current = c;
  // The curve only approaches its target, so the pass routine closes the last small gap by writing
  // the target itself.
  if (std::fabs(target - current) < kSettled) settle();
}

// A step that covers the way in about time x 10 ms; how it is measured depends on the
// mode: the distance left (1), the target (2) or a tenth (any other).
float QX_DSP_Glide_F::linearStep(float time) const {
  // At 44,100 Hz a time of 0.5 is 220.5 samples. The default step is then 0.1 / 220.6, so a
  // distance of 0.1 takes about 221 samples and a distance of 1 ten times as long. Mode 1 covers
  // any distance in about the set time.
  const float samples = samplesPer10Ms * time;
  switch (linearMode) {
    case 1: {
      const float d = std::fabs(target - current);
      return d / (samples + 0.000001f + d);
    }
    case 2: return target / (samples + target);
    default: return 0.1f / (samples + 0.1f);
  }
}

void QX_DSP_Glide_F::SubProcessGLIDE_LINEAR(int64_t position, int64_t count) {
  announce(kOutValue, 1, lastAnnounced);
  // The steps stay fixed until recompute is set again; measuring the distance in every run would
  // make mode 1 slow down as it nears the target.
  if (recompute) {
    recompute = false;
    riseStep = linearStep(riseTime);
    fallStep = linearStep(fallTime);
  }
  float c = current;
  const float t = target;
  for (int64_t i = 0; i < count; ++i) {
    // Limiting the step lands exactly on the target, which the equality test after the loop relies
    // on.
    if (c < t) c = std::min(c + riseStep, t);
    else if (c > t) c = std::max(c - fallStep, t);
    out[position + i] = c;
  }
  current = c;
  if (current == target) settle();
}

void QX_DSP_Glide_F::writeConstant(int64_t position, int64_t count, float value) {
  announce(kOutValue, 0, lastAnnounced);
  qx::block::fill(out + position, count, value);
  if (holdRunsOut(count)) sleepNow();
}

void QX_DSP_Glide_F::SubProcess_PASS(int64_t position, int64_t count) {
  writeConstant(position, count, target);
}

// Holds the output where the glide stopped; current is unchanged, so opening a gate resumes from
// there.
void QX_DSP_Glide_F::SubProcess_FREEZE(int64_t position, int64_t count) {
  writeConstant(position, count, current);
}

void QX_DSP_Glide_F::SubProcessSLEEP(int64_t, int64_t) { sleepNow(); }
