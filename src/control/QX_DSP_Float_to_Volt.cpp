/*
 * Turns each incoming value into a constant output signal. UpdateInputs stores an operand,
 * converts at once and selects the direct routine, which announces the new value one time and then
 * fills the output with it. Every message restarts holdCounter, so the filling goes on for at
 * least blockSize samples after the last one before the module sleeps.
 */
#include "QX_DSP_Float_to_Volt.h"

#include "QX_BlockMath.h"

QX_DSP_Float_to_Volt::QX_DSP_Float_to_Volt(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup), out(allocateOutputBuffer(kOutValue)) {}

void QX_DSP_Float_to_Volt::open() {
  useRoutine(&QX_DSP_Float_to_Volt::SubProcess_DIRECT);
  value = 0.0f;
  changed = true;
  holdCounter = blockSize;
}

void QX_DSP_Float_to_Volt::SetInPtr(int16_t inPin, void* pointer) {
  QX_DSPModule::SetInPtr(inPin, pointer);
  // The conversion linked last wins; squaring is a separate flag that only the default scaling
  // reads.
  switch (inPin) {
    case kInLinkReversedScale: conversion = kReversedScale; break;
    case kInLinkTenThousandthHz: conversion = kTenThousandthHz; break;
    case kInLinkTenthHz: conversion = kTenthHz; break;
    case kInLinkSquare: squared = true; break;
    default: break;
  }
}

void QX_DSP_Float_to_Volt::OutputLinked(int16_t outPin) {
  if (outPin == kOutNonZero) nonZeroLinked = true;
}

void QX_DSP_Float_to_Volt::UpdateInputs(QX_LinkMsg* m, int64_t) {
  holdCounter = blockSize;
  switch (m->inPin) {
    case kInValue: input = m->floatValue; break;
    // Factor and addend arrive as tenths: a message of 0.1 gives a factor of 1.
    case kInMultiplier: multiplier = m->floatValue * 10.0f; break;
    case kInAddend: addend = m->floatValue * 10.0f; break;
    default: return;
  }
  value = converted();
  changed = true;
  useRoutine(&QX_DSP_Float_to_Volt::SubProcess_DIRECT);
}

// Frequencies come from the per-rate tables: a tenth of the pitch's frequency in hertz.
float QX_DSP_Float_to_Volt::converted() const {
  switch (conversion) {
    // Maps 1 to 1 and 10 to 0; multiplier and addend play no part here.
    case kReversedScale: return (input - 1.0f) / -9.0f + 1.0f;
    case kTenThousandthHz: return engine->rateTables().pitchToTenthHz(input) / 1000.0f;
    case kTenthHz: return engine->rateTables().pitchToTenthHz(input);
    default: {
      // The square covers the addend too: input 0.5, multiplier 4 and addend 1 give 3, squared 9.
      const float v = input * multiplier + addend;
      return squared ? v * v : v;
    }
  }
}

// The announcement carries the value itself; output 1 follows zero and non-zero.
void QX_DSP_Float_to_Volt::announceValue() {
  changed = false;
  sendValue(kOutValue, value);
  if (!nonZeroLinked) return;
  // Only a crossing between zero and non-zero is sent: a change from 0.2 to 0.3 leaves gate at 1
  // and sends nothing.
  if (value != 0.0f && gate == 0) {
    gate = 1;
    SendMsg(blockStartTime, kOutNonZero, 0, 1, 1.0f, nullptr);
  } else if (value == 0.0f && gate == 1) {
    gate = 0;
    SendMsg(blockStartTime, kOutNonZero, 0, 0, 0.0f, nullptr);
  }
}

void QX_DSP_Float_to_Volt::SubProcess_DIRECT(int64_t position, int64_t count) {
  if (changed) announceValue();
  holdCounter -= static_cast<int32_t>(count);
  // The next routine is chosen before the fill, but this run still writes its own samples.
  if (holdCounter <= 0) {
    useRoutine(&QX_DSP_Float_to_Volt::SubProcess_SLEEP);
    sleepNow();
  }
  qx::block::fill(out + position, count, value);
}

void QX_DSP_Float_to_Volt::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
