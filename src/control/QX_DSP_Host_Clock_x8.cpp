#include "QX_DSP_Host_Clock_x8.h"

#include <algorithm>
#include <cmath>
#include <limits>

const float ClockDivTab[kClockDivCount] = {
    0.25f, 1.0f / 3.0f, 0.375f, 0.5f, 2.0f / 3.0f, 0.75f, 1.0f,  4.0f / 3.0f,
    1.5f,  2.0f,        8.0f / 3.0f, 3.0f, 4.0f, 6.0f, 8.0f, 0.0f};

int32_t QX_ClockDivIndex(int32_t index) { return std::clamp(index, 0, kClockDivCount - 1); }

namespace {

constexpr double kResyncLead = 0.015;  // quarter notes: a larger lead means the host jumped back
constexpr int32_t kJitterRuns = 5;     // the fifth slight lead in a row takes the host's position
// Keeps the own count a hair ahead of the host, so that corrections come as small leads.
constexpr double kLeadBias = static_cast<double>(5e-15f);
constexpr double kStepWindow = static_cast<double>(0.1f);  // a step starts only in its first tenth
constexpr int32_t kRestartStep = -100;  // a last step no position gives: the next step sounds
constexpr int32_t kSpeedChangeStep = std::numeric_limits<int32_t>::max();

// The whole part of a step position, saturated where an int cannot hold it.
int32_t wholeStep(double v) {
  constexpr double kLimit = 2147483520.0;
  if (v >= kLimit) return static_cast<int32_t>(kLimit);
  if (v <= -kLimit) return -static_cast<int32_t>(kLimit);
  return static_cast<int32_t>(v);
}

}  // namespace

QX_DSP_Host_Clock_x8::QX_DSP_Host_Clock_x8(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup) {}

void QX_DSP_Host_Clock_x8::open() {
  useRoutine(&QX_DSP_Host_Clock_x8::SubProcess_CLOCK);
  runSwitch = 1;
  resyncMode = 0;
  holdWhenStopped = 1;
  const double rate = static_cast<double>(static_cast<float>(engine->sampleRateInt()));
  advanceFactor = 1.0 / (60.0 * rate);
  deadTime = static_cast<int32_t>(rate * 20.0 / 1000.0);
  tenMs = static_cast<int32_t>(rate / 100.0);
  lock = 0;
  tempoTenth = 12.0f;
  lastTempo = 12.0;
  goodTempo = 120.0;
  jitterCount = 0;
  resetCount();
  for (Channel& ch : channels) ch.rate = 1.0;
}

void QX_DSP_Host_Clock_x8::resetCount() {
  position = 0;
  advancePerSample = 120.0 * advanceFactor;
  hostPosition = -1000;
  lastHostPosition = -1000000;
  hostPlaying = 0;
  for (Channel& ch : channels) ch.lastStep = ch.countdown = 0;
}

// The next run after a resume sees the host's transport as a change.
void QX_DSP_Host_Clock_x8::suspend() { hostPlaying = 0; }

void QX_DSP_Host_Clock_x8::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (inPin == kInPositionForm) positionForm = 1;
}

void QX_DSP_Host_Clock_x8::OutputLinked(int16_t outPin) {
  if (outPin == kOutSecondsPerQuarter) secondsPerQuarterLinked = true;
  if (outPin == kOutQuartersPerSecond) quartersPerSecondLinked = true;
  if (outPin >= kOutStartPosition && outPin < kOutStartPosition + kChannels) {
    channels[outPin - kOutStartPosition].startLinked = 1;
    anyStartLinked = true;
  }
}

void QX_DSP_Host_Clock_x8::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int pin = m->inPin;
  const int32_t v = m->intValue;
  if (pin >= kInSpeed && pin < kInSpeed + kChannels) {
    // The channel waits one ring before it may pulse again, from the step it is in.
    Channel& ch = channels[pin - kInSpeed];
    ch.rate = ClockDivTab[QX_ClockDivIndex(v)];
    ch.lastStep = kSpeedChangeStep;
    ch.countdown = blockSize + 1;
    return;
  }
  if (pin >= kInChannelEnable && pin < kInChannelEnable + kChannels) {
    channels[pin - kInChannelEnable].enabled = v;
    return;
  }
  if (pin >= kInChannelOffset && pin < kInChannelOffset + kChannels) {
    channels[pin - kInChannelOffset].offset = v;
    return;
  }
  switch (pin) {
    case kInPlay:
      previousPlay = play;
      play = v;
      break;
    case kInResyncMode:
      resyncMode = v;
      lock = 0;
      break;
    case kInRunSwitch:
      runSwitch = v;
      if (v) useRoutine(&QX_DSP_Host_Clock_x8::SubProcess_CLOCK);
      else useRoutine(&QX_DSP_Host_Clock_x8::SubProcess_OFF);
      break;
    case kInHoldWhenStopped: holdWhenStopped = v; break;
    case kInPlayMode: ownCount = v; break;
    default: break;
  }
}

// 0 counts as 120 BPM; a negative or non-finite tempo keeps the last usable one.
double QX_DSP_Host_Clock_x8::usableTempo(double hostTempo) {
  if (hostTempo == 0) goodTempo = 120.0;
  else if (hostTempo > 0 && std::isfinite(hostTempo)) goodTempo = std::min(hostTempo, kMaxTempo);
  return goodTempo;
}

void QX_DSP_Host_Clock_x8::sendTempo(uint64_t time) {
  tempoTenth = static_cast<float>(lastTempo * 0.1);
  SendMsg(time, kOutTempo, 0, static_cast<int32_t>(lastTempo), tempoTenth, nullptr);
  if (secondsPerQuarterLinked) SendMsg(time, kOutSecondsPerQuarter, 0, 0, 6.0f / tempoTenth, nullptr);
  if (quartersPerSecondLinked) SendMsg(time, kOutQuartersPerSecond, 0, 0, tempoTenth / 6.0f, nullptr);
}

void QX_DSP_Host_Clock_x8::restartDrumChannels() {
  for (int c = 0; c < kDrumChannels; ++c) {
    channels[c].countdown = 0;
    channels[c].lastStep = kRestartStep;
  }
}

void QX_DSP_Host_Clock_x8::hostStarted(uint64_t t0, double startPosition) {
  SendMsg(t0, kOutPlayState, 0, 10, 1.0f, nullptr);
  if (anyStartLinked) {
    for (int c = 0; c < kChannels; ++c) {
      if (!channels[c].startLinked) continue;
      const float f = static_cast<float>(channels[c].rate * startPosition);
      SendMsg(t0, static_cast<int16_t>(kOutStartPosition + c), 0, wholeStep(f), f, nullptr);
    }
  }
  jitterCount = 0;
  lock = 0;
  guardTime = t0 + static_cast<uint64_t>(tenMs);
  restartDrumChannels();
  position = startPosition;
}

// Takes the host's position and play state; true when this run jumps (the host moved
// back and the clock follows at once). advance may be raised by the bias or held at 0.
bool QX_DSP_Host_Clock_x8::followHost(const QX_Transport& t, uint64_t t0, double& advance) {
  // A repeated position (the sub-blocks of one host block) is not news: the own count
  // stands in. So does a position the host does not vouch for or that no song reaches.
  // The host's own figure is remembered, not the stand-in, so that every later sub-block
  // of a long host block still sees the repeat rather than a stale position.
  const bool positionUsable = (t.flags & QX_Transport::kPpqPosValid) != 0 &&
                              std::isfinite(t.ppqPos) && std::fabs(t.ppqPos) <= kMaxPosition;
  hostPosition = positionUsable && t.ppqPos != lastHostPosition ? t.ppqPos : position;
  if (positionUsable) lastHostPosition = t.ppqPos;

  const int32_t playing = (t.flags & QX_Transport::kPlaying) ? 1 : 0;
  if (playing != hostPlaying) {
    hostPlaying = playing;
    if (playing) hostStarted(t0, hostPosition);
    else SendMsg(t0, kOutPlayState, 0, 0, 0.0f, nullptr);
  }

  bool jump = false;
  if (lock == 0) {
    advance += kLeadBias;
    if (hostPlaying) {
      const double lead = position - hostPosition;
      if (lead <= 0) {
        jitterCount = 0;
        position = hostPosition;
      } else if (t0 <= guardTime) {
        position = hostPosition;
      } else if (lead <= kResyncLead) {
        if (++jitterCount >= kJitterRuns) {
          position = hostPosition;
          jitterCount = 0;
        }
      } else if (resyncMode & 1) {
        position = hostPosition;
        jump = true;
      } else {
        lock = -1;
        lastTempo = -1;  // sent again in the next run
      }
    }
  }
  if (holdWhenStopped && !hostPlaying) advance = 0;
  return jump;
}

void QX_DSP_Host_Clock_x8::SubProcess_CLOCK(int64_t, int64_t count) {
  const QX_Transport* t = engine->readTransport(kTimeFilter);
  if (!t) return;
  const uint64_t t0 = blockStartTime;

  const double tempo = usableTempo(t->tempo);
  double advance = tempo * advanceFactor;
  if (tempo != lastTempo) {
    lastTempo = tempo;
    sendTempo(t0);
  }

  bool jump = false;
  if (ownCount) {
    if (play > previousPlay) {
      previousPlay = play;
      position = 0;
      restartDrumChannels();
      SendMsg(t0, kOutPlayState, 0, 10, 1.0f, nullptr);
    }
  } else {
    jump = followHost(*t, t0, advance);
  }
  advancePerSample = advance;

  const double endPosition = position + static_cast<double>(count) * advance;
  for (int c = 0; c < kChannels; ++c)
    if (channels[c].enabled) runChannel(c, t0, count, endPosition, advance, jump);
  position = endPosition;
}

void QX_DSP_Host_Clock_x8::runChannel(int c, uint64_t t0, int64_t count, double endPosition,
                                      double advance, bool jump) {
  Channel& ch = channels[c];
  const double r = ch.rate;
  const int32_t endStep = wholeStep(endPosition * r);
  if (endStep == ch.lastStep && !jump) {
    // The usual run: no step starts; the dead time runs out in one subtraction.
    ch.countdown = static_cast<int32_t>(std::max<int64_t>(-1, int64_t{ch.countdown} - count));
    return;
  }
  const int32_t s = wholeStep(r * position);
  if (!jump || s != ch.lastStep) {
    if (ch.countdown > 0) ch.lastStep = s;  // a step started within the dead time is skipped
  } else {
    ch.lastStep = ch.countdown < 1 ? -1 : s;  // a jump into the same step sounds it again
  }
  double p = position;
  for (int64_t j = 0; j < count; ++j, p += advance) {
    const int32_t before = ch.countdown;
    if (ch.countdown > -1) --ch.countdown;
    const double v = r * p;
    const int32_t iv = wholeStep(v);
    if (iv != ch.lastStep) {
      ch.lastStep = iv;
      if (before <= 1 && v - iv < kStepWindow) {
        ch.countdown = deadTime;
        if (c == kFillChannel || play != 0) sendPulse(c, t0 + static_cast<uint64_t>(j), v);
      }
    }
    // The position only grows: once in the run's last step, the rest is dead time only.
    if (ch.lastStep == endStep) {
      ch.countdown = static_cast<int32_t>(std::max<int64_t>(-1, int64_t{ch.countdown} - (count - 1 - j)));
      return;
    }
  }
}

void QX_DSP_Host_Clock_x8::sendPulse(int c, uint64_t time, double v) {
  Channel& ch = channels[c];
  const auto out = static_cast<int16_t>(kOutStepPulse + c);
  if (!positionForm) {
    SendMsg(time, out, 0, 10, 1.0f, nullptr);
    SendMsg(time + 1, out, 0, 0, 0.0f, nullptr);
    return;
  }
  const float f = static_cast<float>(v);
  if (f < 0) {  // a pre-roll: no step yet
    ch.countdown = -1;
    ch.lastStep = -1;
    return;
  }
  SendMsg(time, out, 0, 10, f + static_cast<float>(ch.offset), nullptr);
}

void QX_DSP_Host_Clock_x8::SubProcess_OFF(int64_t, int64_t) {
  SendMsg(blockStartTime, kOutPlayState, 0, 0, 0.0f, nullptr);
  for (int c = 0; c < kChannels; ++c)
    SendMsg(blockStartTime, static_cast<int16_t>(kOutStepPulse + c), 0, 0, 0.0f, nullptr);
  resetCount();
  lock = 0;
  useRoutine(&QX_DSP_Host_Clock_x8::SubProcess_SLEEP);
  sleepNow();
}

void QX_DSP_Host_Clock_x8::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
