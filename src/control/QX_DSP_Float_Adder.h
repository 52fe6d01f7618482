// Sums its inputs and counts how many of them are on.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Float_Adder : public QX_DSPModule {
 public:
  static constexpr int kInputs = 29;

  enum InPin : int16_t {
    kInValue = 0,  // + input 0..28
    kInMultiplier = 29,
    kInOffset = 30,
    kInEnable = 31,
  };
  enum OutPin : int16_t { kOutSum = 0 };  // its int counts the inputs that are on

  using QX_DSPModule::QX_DSPModule;

  // [host: resume/suspend] The first run sends the sum.
  void open() override;
  // [audio or engine lock] Stores the message; every message sends the sum again.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcess_ADD(int64_t position, int64_t count);
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  float inputs[kInputs] = {};
  int32_t onMarks[kInputs] = {};  // 1 while the input is 0.5 or more
  float multiplier = 1.0f;
  float offset = 0.0f;
  int32_t enable = -1;
};
