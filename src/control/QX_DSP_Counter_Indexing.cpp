/*
 * Turns step pulses into step numbers, optionally delayed by swing and random timing, and shows
 * them on the linked views. UpdateInputs stores the settings, and a pulse arms SubProcess_COUNT,
 * which runs once and disarms itself. If the position pin is linked, countPosition derives the
 * step from the pulse's own value; otherwise countSteps sends the stored step and moves it on as
 * the mode says. A new mode, a restart or a play state of 1 or more puts the stored step back at
 * its starting end through reposition.
 */
#include "QX_DSP_Counter_Indexing.h"

#include <algorithm>

namespace {

constexpr float kStepWindow = 0.1f;  // a pulse later in its step than this is no step start

uint32_t scaledSeed(float scale, uint32_t seed) {
  const float scaled = scale * static_cast<float>(seed);
  // Converting a negative or too large float straight to uint32_t is undefined, so it passes
  // through int64_t and wraps: scale -1 with seed 3 gives 4294967293.
  return static_cast<uint32_t>(static_cast<int64_t>(scaled));
}

}  // namespace

void QX_StepRandom::reseed(float scale) {
  a = scaledSeed(scale, seedA);
  b = scaledSeed(scale, seedB);
}

QX_DSP_Counter_Indexing::QX_DSP_Counter_Indexing(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup) {}

void QX_DSP_Counter_Indexing::open() {
  useRoutine(&QX_DSP_Counter_Indexing::SubProcessSLEEP);
  guiMessage = {0, kStepLampCode, nullptr, 0.0f};
  samplesPer10ms = static_cast<float>(engine->sampleRateInt()) / 100.0f;
  stepRandom.reset();
  timingRandom.reset();
  start = 0;
  end = 15;
  range = 15.0f;
  wrap = 63;
  mode = kModeUp;
  // No mode counts as applied yet, so the next mode or run message places the step even if the
  // mode stays the same.
  appliedMode = -1;
  run = 1;
  timingAmount = 0;
  lastPulseTime = kUnset;
  lastStartTime = 0;
}

void QX_DSP_Counter_Indexing::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  if (inPin == kInPositionMode) positionMode = 1;
}

void QX_DSP_Counter_Indexing::OutputLinked(int16_t outPin) {
  if (outPin == kOutCycle) cycleLinked = 1;
}

void QX_DSP_Counter_Indexing::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int32_t v = m->intValue;
  switch (m->inPin) {
    case kInStart:
      start = v;
      // A step left before the new start goes to the end: with step 3 and end 15, a start of 8
      // makes it 15, and counting up continues at 8.
      if (step < start) step = end;
      range = static_cast<float>(end - start);
      break;
    case kInLength:
      end = v;
      if (end < step) step = start;
      range = static_cast<float>(end - start);
      break;
    case kInMode:
      mode = v;
      if (mode != appliedMode) reposition();
      break;
    case kInSeedScale:
      seedScale = m->floatValue;
      stepRandom.reseed(seedScale);
      timingRandom.reseed(seedScale);
      break;
    case kInTiming: timingAmount = m->floatValue * samplesPer10ms; break;
    case kInRun:
      run = v;
      if (run != 0) {
        if (mode != appliedMode) reposition();
        break;
      }
      // Forgetting the applied mode makes the next non-zero run message reposition the step, so a
      // restart begins the pattern afresh.
      appliedMode = -1;
      notifyViews(kNoStepLit);
      if (cycleLinked && offset == -2) {
        SendMsg(0, kOutCycle, 0, 1, 10.0f, nullptr);
        SendMsg(1, kOutCycle, 0, 0, 0.0f, nullptr);
      }
      break;
    case kInPlayState:
      if (v >= 1) {
        // Each start repeats the drum's own random sequences from their seeds.
        lastStartTime = m->time;
        stepRandom.reseed(seedScale);
        timingRandom.reseed(seedScale);
        reposition();
      }
      break;
    case kInStepPulse: {
      // Swing delays by a share of the time since the previous pulse; a pulse without a
      // previous one since the last start (or Play coming on) has none to measure.
      const uint64_t now = m->time;
      // Requiring an earlier previous pulse keeps the unsigned subtraction from wrapping; two
      // pulses at the same time give an interval of 0 and so no swing.
      const bool measurable = lastPulseTime != kUnset && lastPulseTime < now &&
                              lastPulseTime >= lastStartTime;
      interval = measurable ? static_cast<int32_t>(std::min<uint64_t>(now - lastPulseTime, INT32_MAX))
                            : 0;
      lastPulseTime = now;
      // Position 0 is a valid pulse, so the value is not tested in position mode; otherwise a zero
      // does not count a step.
      if (positionMode) {
        pulsePosition = m->floatValue;
        useRoutine(&QX_DSP_Counter_Indexing::SubProcess_COUNT);
      } else if (v != 0) {
        useRoutine(&QX_DSP_Counter_Indexing::SubProcess_COUNT);
      }
      break;
    }
    case kInSwing: swing = m->floatValue; break;
    case kInPlay:
      // Only the change from off to on marks a start; a repeated play message must not make the
      // previous pulse unusable for swing.
      if (play == 0 && v != 0) lastStartTime = m->time;
      play = v;
      break;
    case kInSetPosition: setPositionRequest = m->floatValue; break;
    case kInPatternOffset: offset = v; break;
    case kInWrap: wrap = v; break;
    default: break;
  }
}

void QX_DSP_Counter_Indexing::reposition() {
  appliedMode = mode;
  switch (mode) {
    case kModeUp: step = start; break;
    case kModeDown: step = end; break;
    case kModePingPongUp:
    case kModeRepeatEndsUp:
      step = start;
      direction = 1;
      break;
    case kModePingPongDown:
    case kModeRepeatEndsDown:
      step = end;
      direction = -1;
      break;
    // Random needs no starting end, since countSteps draws a new step before sending.
    default: break;  // random: the step stays
  }
}

// The steps of one cycle; a Length below the start still counts one.
int32_t QX_DSP_Counter_Indexing::cycleLength() const { return std::max(end + 1 - start, 1); }

uint64_t QX_DSP_Counter_Indexing::swung(uint64_t t, int32_t stepNumber) const {
  if (swing == 0 || stepNumber % 2 == 0) return t;
  // With swing 0.25 and an interval of 6000, odd steps come 1500 samples later. The int64_t cast
  // lets a negative swing move the time back by unsigned wraparound.
  return t + static_cast<uint64_t>(static_cast<int64_t>(swing * static_cast<float>(interval)));
}

void QX_DSP_Counter_Indexing::SubProcess_COUNT(int64_t, int64_t) {
  // Disarming comes before the run test, so a pulse that arrives while stopped is used up and not
  // counted later.
  useRoutine(&QX_DSP_Counter_Indexing::SubProcessSLEEP);
  sleepNow();
  if (run == 0) return;
  uint64_t t = blockStartTime;
  if (timingAmount != 0)
    t += static_cast<uint64_t>(static_cast<int64_t>(timingRandom.next() * timingAmount));
  if (positionMode) countPosition(t);
  else countSteps(t);
}

void QX_DSP_Counter_Indexing::countPosition(uint64_t t) {
  const float f = pulsePosition;
  const auto whole = static_cast<int32_t>(f);
  // With start 0, end 15 and no offset, 18.05 passes and gives step 18 % 16 = 2, while 18.5 is
  // dropped.
  if (f - static_cast<float>(whole) >= kStepWindow) return;  // a late pulse
  step = whole % cycleLength() + start + offset;
  // One subtraction is enough while the sum stays below twice wrap + 1: with wrap 63, step 66
  // becomes 2.
  if (step > wrap) step -= wrap + 1;
  if (play != 0) {
    const uint64_t at = swung(t, step);
    SendMsg(at, kOutStep, 0, step, static_cast<float>(step), nullptr);
  }
  // The views are told even while play is off. The cycle trigger takes the block's start time, so
  // neither swing nor random timing shifts it.
  SendToGUI(step, blockStartTime);
}

void QX_DSP_Counter_Indexing::sendStep(uint64_t t) {
  if (play != 0) SendMsg(t, kOutStep, 0, step, static_cast<float>(step), nullptr);
  SendToGUI(step, t);
}

void QX_DSP_Counter_Indexing::countSteps(uint64_t t) {
  if (setPositionRequest != kNoRequest) {
    const float v = setPositionRequest;
    int32_t whole = static_cast<int32_t>(v);
    // A request well inside a step moves to the next one: 4.05 stays 4, 4.5 becomes 5, and 15.5
    // becomes 16, which wraps to the start of a 16-step cycle.
    if (v - static_cast<float>(whole) > kStepWindow) ++whole;
    step = whole % cycleLength() + start;
    setPositionRequest = kNoRequest;
  }
  t = swung(t, step);
  // Outside random mode, step holds the one to send now, so sendStep must run before it is
  // advanced.
  const int32_t old = step;
  switch (mode) {
    case kModeUp:
      sendStep(t);
      step = old >= end ? start : old + 1;
      break;
    case kModeDown:
      sendStep(t);
      step = old <= start ? end : old - 1;
      break;
    case kModePingPongUp:
    case kModePingPongDown:
      sendStep(t);
      step += direction;
      // Each end plays once: over steps 0 to 3 the order is 0, 1, 2, 3, 2, 1, 0, 1.
      if (step < start) {
        step = start + 1;
        direction = -direction;
      } else if (step > end) {
        step = end - 1;
        direction = -direction;
      }
      break;
    case kModeRandom:
      // Here the step is drawn first and then sent. Adding 0.5 rounds to the nearest: a draw of
      // 0.5 over range 15 gives 8 above the start.
      step = static_cast<int32_t>(stepRandom.next() * range + 0.5) + start;
      sendStep(t);
      break;
    case kModeRepeatEndsUp:
    case kModeRepeatEndsDown:
      sendStep(t);
      step += direction;
      // Clamping to the end itself plays it twice: 0, 1, 2, 3, 3, 2, 1, 0, 0.
      if (step < start) {
        step = start;
        direction = -direction;
      } else if (step > end) {
        step = end;
        direction = -direction;
      }
      break;
    default: break;
  }
}

// The cycle trigger when the step is the cycle's first, and the step lit on the views.
void QX_DSP_Counter_Indexing::SendToGUI(int32_t shown, uint64_t cycleTime) {
  if (cycleLinked && shown == offset) {
    SendMsg(cycleTime, kOutCycle, 0, 1, 10.0f, nullptr);
    // The trigger falls one sample after it rises, so the next cycle can raise it again.
    SendMsg(cycleTime + 1, kOutCycle, 0, 0, 0.0f, nullptr);
  }
  notifyViews(static_cast<float>(shown) + 0.2f);
}

void QX_DSP_Counter_Indexing::notifyViews(float value) {
  guiMessage.value = value;
  for (int slot = 0; slot < kGuiLinkSlots; ++slot)
    if (hasGuiLink(slot)) engine->Notify_GUI_Object(guiLinkTags[slot], &guiMessage);
}

void QX_DSP_Counter_Indexing::SubProcessSLEEP(int64_t, int64_t) { sleepNow(); }
