// One converted control value followed by an output buffer: an exponential or a linear
// glide whose rise and fall times differ, or the value passed or frozen as it is. No
// layout builds it; it is made directly.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Glide_F : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInValue = 0,
    kInFallTime = 1,  // units of 10 ms
    kInRiseTime = 2,
    kInJumpValue = 3,   // start value, current and target at once
    kInLinear = 4,      // non-zero: linear glides
    kInLinearMode = 5,  // how a linear step is measured
    kInEnable = 6,      // non-zero: back to the start value; 0 passes the target
    kInCurrent = 7,
    kInScale = 9,
    kInOffset = 10,
    // A link alone on one of these selects a conversion; the one linked last counts.
    kInLinkReversedScale = 19,
    kInLinkTenThousandthHz = 20,
    kInLinkTenthHz = 21,
    kInLinkScalePlusOne = 22,
    kInRiseGate = 29,
    kInFallGate = 30,
  };
  enum OutPin : int16_t { kOutValue = 0 };
  enum Conversion : int32_t { kScaled, kReversedScale, kTenThousandthHz, kTenthHz, kScalePlusOne };

  // [host: resume/suspend] Allocates the value's buffer.
  QX_DSP_Glide_F(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Rate constants and defaults; the first run glides.
  void open() override;
  // [host: resume/suspend] Links choose the conversion.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [audio or engine lock] Applies the pin, then chooses how the output follows.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcessGLIDE(int64_t position, int64_t count);
  void SubProcessGLIDE_LINEAR(int64_t position, int64_t count);
  void SubProcess_PASS(int64_t position, int64_t count);
  void SubProcess_FREEZE(int64_t position, int64_t count);
  void SubProcessSLEEP(int64_t position, int64_t count);

  // The conversion of the linked pin of a raw value.
  float ConvertValue(float x) const;

 private:
  void chooseRoutine();
  void settle();
  float linearStep(float time) const;
  void writeConstant(int64_t position, int64_t count, float value);

  float* out;
  float scale = 1.0f;
  float offset = 0.0f;
  float startValue = 0.0f;
  float raw = 0.0f;
  float current = 0.0f;
  float target = 0.0f;
  float fallTime = 0.5f;
  float riseTime = 0.5f;
  float fallCoefficient = 0.0f;  // exponential: what is left of the distance per sample
  float riseCoefficient = 0.0f;
  float fallStep = 0.0f;  // linear: per sample
  float riseStep = 0.0f;
  float sampleRate = 0.0f;
  float samplesPer10Ms = 0.0f;
  int32_t enable = 1;
  int32_t riseGate = -1;
  int32_t fallGate = 0;
  bool recompute = true;
  int32_t linear = 0;
  int32_t linearMode = 0;
  int32_t conversion = kScaled;
  float currentInput = 0.425f;  // the raw value pin 7 last set the current value from
};
