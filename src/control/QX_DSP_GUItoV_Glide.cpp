/*
 * Converts each message to a target and moves the output there by a ramp or a jump. UpdateInputs
 * calls startGlide only when the target differs from lastTarget. The glide routine writes the ramp
 * and hands over to the direct routine, which fills the output with the target until holdCounter
 * runs out; the shutdown routine then waits for endTime before sleeping. The members moving and
 * lastAnnounced carry the live or constant state between these routines.
 */
#include "QX_DSP_GUItoV_Glide.h"

#include <algorithm>

#include "QX_BlockMath.h"
#include "QX_Contouring.h"
#include "QX_GlideConversions.h"

namespace {

constexpr int32_t kLongestGlide = 1 << 24;  // samples; about six minutes at 44,100 Hz
constexpr float kGlideAgain = -100000000.0f;  // a last target no value equals

}  // namespace

QX_DSP_GUItoV_Glide::QX_DSP_GUItoV_Glide(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup), out(allocateOutputBuffer(kOutValue)) {}

void QX_DSP_GUItoV_Glide::open() {
  useRoutine(&QX_DSP_GUItoV_Glide::SubProcess_DIRECT);
  // In single precision as the rate gives them: 4,410 and 1,323 samples at 44,100 Hz.
  samplesPerMs = engine->samplesPerMs();
  minimumHold = static_cast<int32_t>(100.0f * samplesPerMs);
  glideLength = static_cast<int32_t>(30.0f * samplesPerMs);
  raw = current = target = 0.0f;
  step = 0.0;
  // Far from ordinary values, so a first message that converts to 0 still counts as a change.
  lastTarget = -1000000.0f;
  holdCounter = blockSize;
  remaining = 0;
  moving = 0;
  endTime = 0;
  lastAnnounced = -1;
}

void QX_DSP_GUItoV_Glide::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  switch (inPin) {
    case kInLinkReversedScale: conversion = kReversedScale; break;
    case kInLinkTenThousandthHz: conversion = kTenThousandthHz; break;
    case kInLinkTenthHz: conversion = kTenthHz; break;
    case kInLinkScalePlusOne: conversion = kScalePlusOne; break;
    case kInLinkHzToPitch: conversion = kHzToPitch; break;
    case kInLinkSquare: squared = true; break;
    default: break;
  }
}

void QX_DSP_GUItoV_Glide::OutputLinked(int16_t outPin) {
  if (outPin == kOutNonZero) nonZeroLinked = true;
}

float QX_DSP_GUItoV_Glide::ConvertValue(float x) const {
  const float y = Contouring(curve, x);
  switch (conversion) {
    case kReversedScale: return qx::glide::reversedScale(y);
    case kTenThousandthHz: return qx::glide::tenThousandthHz(engine->rateTables(), y);
    case kTenthHz: return qx::glide::tenthHz(engine->rateTables(), y);
    case kScalePlusOne: return y * scale + 1.0f;
    case kHzToPitch: return qx::glide::pitchOfHz(y * 10.0f);
    // With squaring, y = 0.5, scale 4 and offset 1 give 0.25 x 4 + 1 = 2; the offset is not
    // squared.
    default: return (squared ? y * y : y) * scale + offset;
  }
}

void QX_DSP_GUItoV_Glide::glideTimeFromMessage(float tenMs) {
  // A time of 3 is 30 ms, or 1,324 samples at 44,100 Hz; the extra sample makes a time of 0 a ramp
  // of one sample.
  const float samples = tenMs * 10.0f * samplesPerMs + 1.0f;
  // The limit is tested in float before truncation, so a huge time cannot overflow the integer.
  glideLength = samples >= static_cast<float>(kLongestGlide) ? kLongestGlide : truncToInt(samples);
}

void QX_DSP_GUItoV_Glide::UpdateInputs(QX_LinkMsg* m, int64_t) {
  holdCounter = blockSize;
  const float f = m->floatValue;
  bool jump = false;
  switch (m->inPin) {
    case kInValue: raw = f; break;
    case kInJumpValue:
      raw = f;
      jump = true;
      break;
    case kInCurve: curve = m->intValue; break;
    case kInScale: scale = f * 10.0f; break;
    case kInOffset: offset = f * 10.0f; break;
    // These two keep the target: the glide starts again towards it.
    case kInGlideTime:
      glideTimeFromMessage(f);
      // Makes the comparison below fail, so a glide under way restarts from current with the new
      // length; at rest startGlide finds a zero step and returns.
      lastTarget = kGlideAgain;
      break;
    case kInStartValue:
      // With a kept target of 5, a start value of 2 glides from 2 to 5; a start value equal to the
      // target starts nothing.
      current = lastTarget = ConvertValue(f);
      break;
    default: return;
  }
  // Curve, scale and offset messages convert the stored raw value again, so they may arrive before
  // or after it.
  if (m->inPin != kInGlideTime && m->inPin != kInStartValue) target = ConvertValue(raw);
  if (target == lastTarget) return;
  lastTarget = target;
  // Reports the destination, not the ramp: a glide from 5 to 0 reports zero as it starts.
  if (nonZeroLinked) reportNonZero();
  startGlide(jump || !engine->running() || engine->reloading());
}

void QX_DSP_GUItoV_Glide::reportNonZero() {
  const int32_t now = target != 0.0f ? 1 : 0;
  if (now == nonZero) return;
  nonZero = now;
  SendMsg(blockStartTime, kOutNonZero, 0, now, static_cast<float>(now), nullptr);
}

// A jump is constant at once; a glide is live until the end time, which leaves the
// receivers the minimum hold after it to settle.
void QX_DSP_GUItoV_Glide::startGlide(bool jump) {
  if (jump) {
    moving = 0;
    // Two jumps in a row both have moving at 0; forgetting the last announcement lets the second
    // value be announced too.
    lastAnnounced = -1;
    endTime = blockStartTime + static_cast<uint64_t>(blockSize);
    current = target;
    return useRoutine(&QX_DSP_GUItoV_Glide::SubProcess_DIRECT);
  }
  if (glideLength > 0) {
    remaining = glideLength;
    // Starts from current, not from the old target, so a change in mid-glide continues without a
    // break.
    const double s = (static_cast<double>(target) - current) / glideLength;
    if (s == 0.0) return;
    step = s;
    rampStart = current;
    moving = 1;
    // With the lengths set by open at 44,100 Hz this is 1,323 + 4,410 = 5,733 samples after the
    // block start.
    endTime = blockStartTime + static_cast<uint64_t>(glideLength + minimumHold);
    return useRoutine(&QX_DSP_GUItoV_Glide::SubProcess_GLIDE);
  }
  // Reached only when the glide length is not positive: the value is taken at once but still
  // counts as live for the minimum hold.
  moving = 1;
  endTime = blockStartTime + static_cast<uint64_t>(minimumHold);
  current = target;
  useRoutine(&QX_DSP_GUItoV_Glide::SubProcess_DIRECT);
}

// Each sample one step beyond the last, never past the target nor back past the start.
void QX_DSP_GUItoV_Glide::SubProcess_GLIDE(int64_t position, int64_t count) {
  announce(kOutValue, moving, lastAnnounced, 1, 1.0f);
  const float lo = std::min(rampStart, target), hi = std::max(rampStart, target);
  for (int64_t i = 0; i < count; ++i) {
    const auto v = static_cast<float>(current + step * static_cast<double>(i + 1));
    // A run may be longer than the rest of the ramp: with 10 samples remaining and a count of 64,
    // the clamp holds the last 54 at the target.
    out[position + i] = std::clamp(v, lo, hi);
  }
  current = static_cast<float>(current + step * static_cast<double>(count));
  remaining -= static_cast<int32_t>(count);
  if (remaining <= 0) {
    // Lands exactly on the target, whatever rounding the additions have left in current.
    current = target;
    useRoutine(&QX_DSP_GUItoV_Glide::SubProcess_DIRECT);
  }
}

void QX_DSP_GUItoV_Glide::SubProcess_DIRECT(int64_t position, int64_t count) {
  announce(kOutValue, moving, lastAnnounced, target > 0.0f ? 1 : 0, target);
  qx::block::fill(out + position, count, target);
  // The glide routine leaves holdCounter alone, so at least blockSize samples of the target are
  // still written after a ramp.
  holdCounter -= static_cast<int32_t>(count);
  if (holdCounter <= 0) useRoutine(&QX_DSP_GUItoV_Glide::SubProcess_SHUTDOWN);
}

// The ring holds the target for every reader; once the end time has come the value is
// announced constant and the module sleeps.
void QX_DSP_GUItoV_Glide::SubProcess_SHUTDOWN(int64_t, int64_t) {
  // Returns without sleeping, so the module keeps running until the end time is reached.
  if (blockStartTime < endTime) return;
  announce(kOutValue, 0, lastAnnounced, target > 0.0f ? 1 : 0, target);
  useRoutine(&QX_DSP_GUItoV_Glide::SubProcess_SLEEP);
  sleepNow();
}

void QX_DSP_GUItoV_Glide::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
