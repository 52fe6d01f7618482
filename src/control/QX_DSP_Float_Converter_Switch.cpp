/*
 * Sends the value of the current step, scaled and offset, or the offset alone while switched off.
 * Messages store their values, and chooseSend picks the routine that sends once and then goes to
 * sleep. A new multiplier, offset or quantise step does not pick one, so it takes effect with the
 * next send.
 */
#include "QX_DSP_Float_Converter_Switch.h"

#include <cmath>

void QX_DSP_Float_Converter_Switch::open() {
  useRoutine(&QX_DSP_Float_Converter_Switch::SubProcess_SWITCH);
  // Nonzero means held: until a hold message of 0 arrives, edits at the current step wait for the
  // next index or on message.
  hold = -1;
}

void QX_DSP_Float_Converter_Switch::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  // Linking this pin is enough to turn semitone steps on, whatever value it carries.
  if (inPin == kInSemitoneQuantise) quantiseStep = kSemitoneStep;
}

void QX_DSP_Float_Converter_Switch::UpdateInputs(QX_LinkMsg* m, int64_t) {
  switch (m->inPin) {
    case kInIndex:
      index = m->intValue;
      chooseSend();
      break;
    case kInMultiplier: multiplier = m->floatValue * 10.0f; break;
    case kInOffset: offset = m->floatValue * 10.0f; break;
    case kInOn:
      on = m->intValue;
      chooseSend();
      break;
    case kInQuantiseStep: quantiseStep = m->floatValue; break;
    case kInSemitoneQuantise: quantiseStep = kSemitoneStep; break;
    case kInHold: hold = m->intValue; break;
    default: {
      const int k = m->inPin - kInValue;
      if (k < 0 || k >= kValueCount) break;
      values[k] = m->floatValue;
      // A value edited at the current step goes out at once unless held.
      if (k == index && hold == 0) chooseSend();
      break;
    }
  }
}

void QX_DSP_Float_Converter_Switch::chooseSend() {
  if (on != 0) useRoutine(&QX_DSP_Float_Converter_Switch::SubProcess_SWITCH);
  else useRoutine(&QX_DSP_Float_Converter_Switch::SubProcess_OFF);
}

// An index that names no step (before the first step, or out of range) sends 0.
float QX_DSP_Float_Converter_Switch::stepValue() const {
  if (index < 0 || index >= kValueCount) return 0.0f;
  float v = values[index];
  // Rounds toward zero, on both sides: with a step of 0.25, 0.9 becomes 0.75 and -0.9 becomes
  // -0.75. A step of 0 leaves the value as it is and avoids the division.
  if (quantiseStep != 0.0f) v = std::trunc(v / quantiseStep) * quantiseStep;
  return v * multiplier + offset;
}

void QX_DSP_Float_Converter_Switch::sendThenSleep(float value) {
  sendValue(kOutValue, value);
  useRoutine(&QX_DSP_Float_Converter_Switch::SubProcess_SLEEP);
  sleepNow();
}

void QX_DSP_Float_Converter_Switch::SubProcess_SWITCH(int64_t, int64_t) {
  sendThenSleep(stepValue());
}

void QX_DSP_Float_Converter_Switch::SubProcess_OFF(int64_t, int64_t) { sendThenSleep(offset); }

void QX_DSP_Float_Converter_Switch::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
