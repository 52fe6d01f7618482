// Turns a value that arrives as a message into a constant output buffer, after an
// optional conversion.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Float_to_Volt : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInValue = 0,
    kInMultiplier = 9,
    kInAddend = 10,
    // A link alone on one of these selects a conversion.
    kInLinkReversedScale = 19,    // (x - 1) / -9 + 1
    kInLinkTenThousandthHz = 20,  // the pitch's frequency / 10000
    kInLinkTenthHz = 21,          // the pitch's frequency / 10
    kInLinkSquare = 29,
  };
  enum OutPin : int16_t {
    kOutValue = 0,
    kOutNonZero = 1,
  };
  enum Conversion : int32_t { kScaled, kReversedScale, kTenThousandthHz, kTenthHz };

  // [host: resume/suspend] Allocates the value's buffer.
  QX_DSP_Float_to_Volt(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] The first run announces and writes the value 0.
  void open() override;
  // [host: resume/suspend] Links choose the conversion and the squaring.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [host: resume/suspend] Output 1 reports on and off only once linked.
  void OutputLinked(int16_t outPin) override;
  // [audio or engine lock] Recomputes the value from the input, multiplier and addend.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcess_DIRECT(int64_t position, int64_t count);
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  float converted() const;
  void announceValue();

  float* out;
  float input = 0.0f;
  float multiplier = 1.0f;
  float addend = 0.0f;
  float value = 0.0f;
  int32_t conversion = kScaled;
  bool squared = false;
  bool changed = false;
  bool nonZeroLinked = false;
  int32_t gate = 0;  // what output 1 last reported
};
