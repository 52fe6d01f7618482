/*
 * Adds up its inputs and sends the scaled total with a count of those that are on. Each message
 * stores its value and selects SubProcess_ADD, which sends once and then switches to the sleeping
 * routine.
 */
#include "QX_DSP_Float_Adder.h"

void QX_DSP_Float_Adder::open() { useRoutine(&QX_DSP_Float_Adder::SubProcess_ADD); }

void QX_DSP_Float_Adder::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const int pin = m->inPin;
  if (pin >= kInValue && pin < kInValue + kInputs) {
    inputs[pin - kInValue] = m->floatValue;
    onMarks[pin - kInValue] = m->floatValue >= 0.5f ? 1 : 0;
  } else if (pin == kInMultiplier) {
    // Multiplier and offset arrive as tenths: 0.1 means a multiplier of 1.
    multiplier = m->floatValue * 10.0f;
  } else if (pin == kInOffset) {
    offset = m->floatValue * 10.0f;
  } else if (pin == kInEnable) {
    enable = m->intValue;
  }
  useRoutine(&QX_DSP_Float_Adder::SubProcess_ADD);
}

// The int part is the count of inputs that are on, not the float's whole part.
void QX_DSP_Float_Adder::SubProcess_ADD(int64_t, int64_t) {
  int32_t count = 0;
  float total = 0.0f;
  if (enable != 0) {
    for (int i = 0; i < kInputs; ++i) {
      count += onMarks[i];
      total += inputs[i];
    }
    total = total * multiplier + offset;
  }
  // Sent even when disabled, as 0 and 0 without the offset, so receivers do not keep an old sum.
  SendMsg(blockStartTime, kOutSum, 0, count, total, nullptr);
  useRoutine(&QX_DSP_Float_Adder::SubProcess_SLEEP);
  sleepNow();
}

void QX_DSP_Float_Adder::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
