// Crossfades two signals under a control signal, by a balanced (linear) or an analog
// (raised middle) law; a constant result is written for a hold period, then it sleeps.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_XMix : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInA = 0,
    kInB = 1,
    kInControl = 2,  // -0.5 all A .. +0.5 all B
    kInMode = 3,     // 0 balanced, 1 analog
  };
  enum OutPin : int16_t { kOutMix = 0 };
  enum Mode : int32_t { kBalanced = 0, kAnalog = 1 };

  // [host: resume/suspend] Allocates the mix's buffer.
  QX_DSP_XMix(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Sleeps until the first message; analog law.
  void open() override;
  // [audio or engine lock] Stores the input and chooses the routine.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // [audio] The constant result, for a hold period.
  void SubProcessSTATIC(int64_t position, int64_t count);
  // [audio] The linear law per sample, while any input is live.
  void SubProcessBALANCED(int64_t position, int64_t count);
  // [audio] The raised-middle law per sample, while any input is live.
  void SubProcessANALOG(int64_t position, int64_t count);
  // [audio] Sets the asleep bit.
  void SubProcessSLEEP(int64_t position, int64_t count);

  // [audio] A or B is unheard while a constant control gives it a gain of exactly 0 and
  // nothing queued changes the control or the law before `until`: its samples are
  // multiplied by 0, so what its buffer holds does not matter (the samples are finite).
  bool InputUnheard(int16_t inPin, uint64_t until, int asker) const override;

  // [any-thread] The law at one sample: control -0.5 gives a alone, +0.5 b alone.
  static float mix(int32_t mode, float a, float b, float control);

 private:
  static constexpr int kInputs = 3;
  template <int32_t Mode>
  void runLive(int64_t position, int64_t count);

  float* out;
  float values[kInputs] = {};    // A, B, control while constant; 1.0 while live
  int32_t live[kInputs] = {};
  int32_t outputLive = 0;
  float result = 0.0f;
  int32_t mode = kAnalog;
};
