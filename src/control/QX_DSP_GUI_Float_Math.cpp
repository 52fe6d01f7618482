/*
 * Operand messages only store their value and mark the result as changed; the function routine
 * then computes one result, sends it and sleeps until another message selects it again.
 */
#include "QX_DSP_GUI_Float_Math.h"

void QX_DSP_GUI_Float_Math::open() {
  useRoutine(&QX_DSP_GUI_Float_Math::SubProcess_FUNCTION);
  a = b = d = 0.0f;
  c = 1.0f;
}

void QX_DSP_GUI_Float_Math::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const float f = m->floatValue;
  switch (m->inPin) {
    case kInA: a = f, changed = true; break;
    case kInB: b = f, changed = true; break;
    case kInC: c = f, changed = true; break;
    case kInD: d = f, changed = true; break;
    case kInUnused: unused = m->intValue; break;
    default: break;
  }
  useRoutine(&QX_DSP_GUI_Float_Math::SubProcess_FUNCTION);
}

// Runs once at the sample its messages applied: the operands of one sample give one result.
void QX_DSP_GUI_Float_Math::SubProcess_FUNCTION(int64_t, int64_t) {
  // A run after open or after a message on the unused pin sends nothing unless an operand is
  // pending.
  if (changed) {
    changed = false;
    // With C at its initial 1, A = 0.2 and B = 0.3 give 10 x 0.5 = 5.
    sendValue(kOutResult, c * 10.0f * (a + b) + d);
  }
  useRoutine(&QX_DSP_GUI_Float_Math::SubProcess_SLEEP);
  sleepNow();
}

void QX_DSP_GUI_Float_Math::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }
