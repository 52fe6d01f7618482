// One calculator C x 10 x (A + B) + D, sent when an operand changed. No layout builds
// it; it is made directly.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_GUI_Float_Math : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInA = 0,
    kInB = 1,
    kInC = 2,
    kInD = 3,
    kInUnused = 9,  // stored, read by nothing
  };
  enum OutPin : int16_t { kOutResult = 0 };

  using QX_DSPModule::QX_DSPModule;

  // [host: resume/suspend] Operands 0, 0, 1 and 0.
  void open() override;
  // [audio or engine lock] An operand marks the result changed; every message leads to
  // a run.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcess_FUNCTION(int64_t position, int64_t count);
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  float a = 0.0f, b = 0.0f, c = 1.0f, d = 0.0f;
  bool changed = false;
  int32_t unused = 0;
};
