// One control value, shaped by a curve and converted (scaled, reversed, a pitch's
// frequency, or a frequency's pitch), as an output buffer that glides linearly to each
// new value; output 1 reports whether the value is zero.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_GUItoV_Glide : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInValue = 0,
    kInGlideTime = 1,  // units of 10 ms
    kInJumpValue = 2,  // taken without a glide
    kInStartValue = 3,
    kInCurve = 4,
    kInScale = 9,
    kInOffset = 10,
    // A link alone on one of these selects a conversion; the one linked last counts.
    kInLinkReversedScale = 19,    // (y - 1) / -9 + 1
    kInLinkTenThousandthHz = 20,  // the pitch's frequency / 10,000
    kInLinkTenthHz = 21,          // the pitch's frequency / 10
    kInLinkScalePlusOne = 22,     // y x scale + 1
    kInLinkHzToPitch = 23,        // a frequency (y x 10 Hz) as a pitch
    kInLinkSquare = 29,           // squares y before scale and offset
  };
  enum OutPin : int16_t {
    kOutValue = 0,
    kOutNonZero = 1,  // int 1, float 1.0 while the target is non-zero, else 0, 0
  };
  enum Conversion : int32_t {
    kScaled, kReversedScale, kTenThousandthHz, kTenthHz, kScalePlusOne, kHzToPitch
  };

  // [host: resume/suspend] Allocates the value's buffer.
  QX_DSP_GUItoV_Glide(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Glide and hold lengths from the rate; the first run announces
  // and writes 0.
  void open() override;
  // [host: resume/suspend] Links choose the conversion and the squaring.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [host: resume/suspend] Output 1 reports only once linked.
  void OutputLinked(int16_t outPin) override;
  // [audio or engine lock] A new value glides from the current one (jumps while the
  // engine starts or re-applies a program); settings re-glide or retarget.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcess_DIRECT(int64_t position, int64_t count);
  void SubProcess_GLIDE(int64_t position, int64_t count);
  void SubProcess_SHUTDOWN(int64_t position, int64_t count);
  void SubProcess_SLEEP(int64_t position, int64_t count);

  // The curve, then the conversion of the linked pin, of a raw value.
  float ConvertValue(float x) const;

 private:
  void glideTimeFromMessage(float tenMs);
  void reportNonZero();
  void startGlide(bool jump);

  float* out;
  float current = 0.0f;
  float rampStart = 0.0f;  // where the glide left from
  double step = 0.0;
  float target = 0.0f;
  float lastTarget = -1000000.0f;
  float raw = 0.0f;
  float scale = 1.0f;
  float offset = 0.0f;
  float samplesPerMs = 0.0f;
  int32_t remaining = 0;     // glide samples still to write
  int32_t glideLength = 0;   // samples
  int32_t minimumHold = 0;   // samples
  int32_t moving = 0;        // 1 from a glide's start until the end time
  uint64_t endTime = 0;      // when the value is announced constant
  int32_t curve = 0;
  int32_t conversion = kScaled;
  bool squared = false;
  bool nonZeroLinked = false;
  int32_t nonZero = 0;  // what output 1 last reported
};
