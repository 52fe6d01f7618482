/*
 * Sends the linked constants once at opening and then sleeps, while a few other inputs steer the
 * engine or feed a curve. SetInPtr works out how many pins to send and open uses that count, so
 * links have to be in place before open.
 */
#include "QX_DSP_FixedValueToINT_FLOAT.h"

#include "QX_FixedValueSend.h"
#include "QX_TagMap.h"

using qx::paramtable::kPresetNameTag;

void QX_DSP_FixedValueToINT_FLOAT::SetInPtr(int16_t inPin, void* pointer) {
  QX_ModuleBase::SetInPtr(inPin, pointer);
  // The count only grows, so pins may be linked in any order: linking 0 and 5 gives 6.
  if (pointer && inPin <= kLastValuePin && inPin + 1 > linkedCount) linkedCount = inPin + 1;
}

void QX_DSP_FixedValueToINT_FLOAT::open() {
  useRoutine(&QX_DSP_FixedValueToINT_FLOAT::SubProcess_SLEEP);
  qx::sendFixedValues(*this, linkedCount);
  runState() |= kAsleep;
}

void QX_DSP_FixedValueToINT_FLOAT::SubProcess_SLEEP(int64_t, int64_t) { runState() |= kAsleep; }

void QX_DSP_FixedValueToINT_FLOAT::UpdateInputs(QX_LinkMsg* m, int64_t) {
  const bool running = engine->running();
  switch (m->inPin) {
    case kCurveFlag:
      curveFlag = m->intValue;
      sendCurve();
      break;
    case kMidiChannel: engine->setMidiChannel(m->intValue); break;
    case kCurveInput:
      curveInput = m->floatValue;
      sendCurve();
      break;
    case kSelectProgram:
      // While the engine is not running, a program message loads nothing and only refreshes the
      // shown preset name.
      if (running) engine->setProgram(m->intValue);
      else engine->Notify_GUI_Object(kPresetNameTag, engine->getProgramNamePtr());
      break;
    case kNextProgram:
      // A value of 0 is ignored, so a control that returns to 0 does not step twice.
      if (running && m->intValue != 0) stepProgram(1);
      break;
    case kPreviousProgram:
      if (running && m->intValue != 0) stepProgram(-1);
      break;
    default: break;
  }
}

// Numbers outside 0..127 are ignored by setProgram.
void QX_DSP_FixedValueToINT_FLOAT::stepProgram(int32_t step) {
  engine->setProgram(engine->getProgram() + step);
}

// 1200 y^4 with y = 1.02 - 0.835 x, x taken reversed while the flag is set.
void QX_DSP_FixedValueToINT_FLOAT::sendCurve() {
  const float x = curveFlag ? 1.0f - curveInput : curveInput;
  const float y = 1.02f - 0.835f * x;
  // Falls steeply: x = 0 gives about 1299, x = 1 about 1.4.
  SendMsg(blockStartTime, kCurveOutput, 0, 0, 1200.0f * y * y * y * y, nullptr);
}
