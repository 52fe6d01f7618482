// Constant source of messages: sends its fixed values once when the graph opens; a few
// inputs act on the plug-in itself (MIDI channel filter, program selection).
#pragma once

#include "QX_ModuleBase.h"

class QX_DSP_FixedValueToINT_FLOAT : public QX_ModuleBase {
 public:
  static constexpr int16_t kLastValuePin = 58;
  enum Pin : int16_t {
    kCurveFlag = 58,
    kMidiChannel = 59,
    kCurveInput = 60,
    kSelectProgram = 61,
    kNextProgram = 62,
    kPreviousProgram = 63,
  };
  static constexpr int16_t kCurveOutput = 60;
  enum InPin : int16_t { kInValue = 0 };  // + n, up to kLastValuePin: the value of output n
  enum OutPin : int16_t {
    kOutValue = 0,  // + n: input n's value v as int (int)v and float v / 10
    kOutCurve = kCurveOutput,
  };

  using QX_ModuleBase::QX_ModuleBase;

  void SetInPtr(int16_t inPin, void* pointer) override;
  void open() override;
  // [audio] or [engine lock]
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  void SubProcess_SLEEP(int64_t position, int64_t count);

  int linkedCount = 0;  // one more than the highest linked value pin
  float curveInput = 0;
  int32_t curveFlag = 0;

 private:
  void sendCurve();
  void stepProgram(int32_t step);
};
