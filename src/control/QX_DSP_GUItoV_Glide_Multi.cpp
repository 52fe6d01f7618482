#include "QX_DSP_GUItoV_Glide_Multi.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "QX_BlockMath.h"
#include "QX_GlideConversions.h"

namespace {

using qx::block::maxOf;
using qx::block::minOf;

// Tenths of a decibel to a gain: 2^(v x 5/3), so that 6 dB is a factor of 2.
constexpr float kDecibelExponent = 1.6666666f;

constexpr int32_t kLongestGlide = 1 << 24;  // samples; about six minutes at 44,100 Hz

}  // namespace

void QX_DSP_GUItoV_Glide_Multi::open() {
  useRoutine(&QX_DSP_GUItoV_Glide_Multi::SubProcess_GLIDE);
  // In single precision as the rate gives them: 1,323 and 4,410 samples at 44,100 Hz.
  samplesPerMs = engine->samplesPerMs();
  minimumHold = static_cast<int32_t>(100.0f * samplesPerMs);
  glideLength = static_cast<int32_t>(30.0f * samplesPerMs);
  holdLength = std::max(glideLength + blockSize + 1, minimumHold);
  gainA = gainB = scale = 1.0f;
  offset = 0.0f;
  for (Channel& c : channels) c.lastAnnounced = -1;
  // A first value equal to the construction value still gets its target (in exponential
  // and frequency mode 0 does not map to 0).
  recomputeAll = true;
}

void QX_DSP_GUItoV_Glide_Multi::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (inPin >= kInChannel && inPin < kInChannel + kChannels) {
    const int c = inPin - kInChannel;
    channelCount = std::max(channelCount, c + 1);
    channels[c].buffer = allocateOutputBuffer(static_cast<int16_t>(kOutChannel + c));
  } else if (inPin == kInFrequencyMode) {
    frequencyMode = true;
  }
}

void QX_DSP_GUItoV_Glide_Multi::glideTimeFromMessage(float tenMs) {
  const float samples = tenMs * 10.0f * samplesPerMs + 1.0f;
  glideLength = samples >= static_cast<float>(kLongestGlide) ? kLongestGlide
                                                              : std::max(truncToInt(samples), 0);
  holdLength = std::max(glideLength + blockSize, minimumHold);
}

void QX_DSP_GUItoV_Glide_Multi::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int pin = m->inPin;
  const float f = m->floatValue;
  if (pin >= kInChannel && pin < kInChannel + kChannels) {
    Channel& c = channels[pin - kInChannel];
    if (!(f == c.raw)) {
      c.raw = f;
      c.isNew = true;
    }
  } else if (pin == kInGlideTime) {
    glideTimeFromMessage(f);
  } else if (pin == kInGainA || pin == kInGainB) {
    (pin == kInGainA ? gainA : gainB) = f * 10.0f;
    scale = gainA * gainB;
    recomputeAll = true;
  } else if (pin == kInOffset) {
    offset = f * 10.0f;
    recomputeAll = true;
  } else if (pin == kInEnable) {
    enable = m->intValue != 0 ? 1.0f : 0.0f;
    recomputeAll = true;
  } else if (pin == kInExponential) {
    exponential = m->intValue;
    recomputeAll = true;
    return;  // takes effect with the next change
  } else {
    return;
  }
  useRoutine(&QX_DSP_GUItoV_Glide_Multi::SubProcess_GLIDE);
}

float QX_DSP_GUItoV_Glide_Multi::targetOf(float raw) const {
  if (exponential) return std::exp2((raw * scale * enable + offset) * kDecibelExponent);
  if (frequencyMode) return qx::glide::pitchOfHz(static_cast<double>(raw) * 10.0 * enable);
  return raw * scale * enable + offset;
}

// Starts the channel towards its new target: a jump while the engine starts or re-applies
// a program, else a ramp from where it stands.
void QX_DSP_GUItoV_Glide_Multi::retarget(Channel& c) {
  c.isNew = false;
  // Where the ramp stands, on the old target's side.
  float now = c.rampStart;
  if (c.ramped > 0) {
    const float v = c.rampStart + static_cast<float>(c.ramped) * c.step;
    now = minOf(maxOf(v, std::min(c.rampStart, c.target)), std::max(c.rampStart, c.target));
  }
  c.target = targetOf(c.raw);
  if (!engine->running() || engine->reloading()) {
    c.rampStart = c.target;
    c.step = 0.0f;
    c.ramped = 0;
    c.endTime = blockStartTime;
    c.lastAnnounced = -1;
    c.moving = 0;
    c.remaining = blockSize;
  } else if (glideLength > 0) {
    const double step = (static_cast<double>(c.target) - now) / glideLength;
    if (step == 0.0) return;
    c.rampStart = now;
    c.step = static_cast<float>(step);
    c.ramped = 0;
    c.remaining = glideLength + blockSize;
    c.endTime = blockStartTime + static_cast<uint64_t>(holdLength);
    c.moving = 1;
  } else {
    c.rampStart = c.target;
    c.step = 0.0f;
    c.ramped = 0;
    c.endTime = blockStartTime + static_cast<uint64_t>(minimumHold);
    c.remaining = blockSize;
    c.moving = 1;
  }
}

// Live once at the start of a ramp; constant, with the value, once the hold has passed.
// True while the channel has an announcement made or still to make.
bool QX_DSP_GUItoV_Glide_Multi::announceState(int16_t pin, Channel& c) {
  if (c.moving == c.lastAnnounced) return false;
  if (c.moving) {
    announce(pin, 1, c.lastAnnounced, 0, 1.0f);
  } else if (blockStartTime >= c.endTime) {
    announce(pin, 0, c.lastAnnounced, c.target > 0.0f ? 1 : 0, c.target);
  }
  return true;
}

// Sample k of a ramp is its start plus k steps, held between start and target, so a
// sample's value does not depend on how runs divide the ramp.
void QX_DSP_GUItoV_Glide_Multi::write(Channel& c, int64_t position, int64_t count) {
  float* out = c.buffer + position;
  const float start = c.rampStart, step = c.step;
  const float lo = std::min(start, c.target), hi = std::max(start, c.target);
  const __m128 start4 = _mm_set1_ps(start), step4 = _mm_set1_ps(step);
  const __m128 lo4 = _mm_set1_ps(lo), hi4 = _mm_set1_ps(hi);
  __m128i k4 = _mm_add_epi32(_mm_set1_epi32(c.ramped), _mm_setr_epi32(1, 2, 3, 4));
  const __m128i four = _mm_set1_epi32(4);
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 v = _mm_add_ps(start4, _mm_mul_ps(_mm_cvtepi32_ps(k4), step4));
    _mm_storeu_ps(out + i, _mm_min_ps(_mm_max_ps(v, lo4), hi4));
    k4 = _mm_add_epi32(k4, four);
  }
  for (; i < count; ++i) {
    const float v = start + static_cast<float>(c.ramped + static_cast<int32_t>(i) + 1) * step;
    out[i] = minOf(maxOf(v, lo), hi);
  }
  c.ramped += static_cast<int32_t>(count);
  c.remaining -= static_cast<int32_t>(count);
  if (c.remaining <= blockSize) {  // the ramp is over; the rest is the hold at the target
    c.rampStart = c.target;
    c.step = 0.0f;
    c.ramped = 0;
    c.moving = 0;
  }
}

void QX_DSP_GUItoV_Glide_Multi::SubProcess_GLIDE(int64_t position, int64_t count) {
  bool busy = false;
  for (int i = 0; i < channelCount; ++i) {
    Channel& c = channels[i];
    if (!c.buffer) continue;
    if (c.isNew || recomputeAll) retarget(c);
    busy |= announceState(static_cast<int16_t>(kOutChannel + i), c);
    if (c.remaining >= 0) {
      write(c, position, count);
      busy = true;
    }
    busy |= c.moving != 0;
  }
  recomputeAll = false;
  if (!busy) {
    useRoutine(&QX_DSP_GUItoV_Glide_Multi::SubProcess_SLEEP);
    sleepNow();
  }
}

void QX_DSP_GUItoV_Glide_Multi::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
