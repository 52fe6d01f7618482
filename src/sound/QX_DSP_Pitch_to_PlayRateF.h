// Turns a pitch message plus offsets into a sample player's playback rate: a constant,
// recomputed and announced at the sample of each message.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Pitch_to_PlayRateF : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInPitch = 0,
    kInReferencePitch = 1,
    kInGain = 2,
    kInFirstOffset = 3,  // three pitch offsets, added
    kInSecondOffset = 4,
    kInThirdOffset = 5,
  };
  enum OutPin : int16_t { kOutRate = 0 };
  static constexpr float kReferencePitch = 0.425f;  // note 60 plays at the entry's speed

  // [host: resume/suspend] Allocates the rate's buffer.
  QX_DSP_Pitch_to_PlayRateF(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Makes sure the rate table exists; the first run computes and
  // announces the rate.
  void open() override;
  // [audio or engine lock] Stores the value; any message recomputes at its sample.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcessMOD(int64_t position, int64_t count);
  void SubProcessSLEEP(int64_t position, int64_t count);
  // [host: resume/suspend] Builds the process-wide table on first use (std::call_once).
  virtual void Create_Pitch2x_TabF();

 private:
  float* out;
  const float* table = nullptr;
  float rate = 1.0f;
  float pitch = 0.0f;
  float reference = kReferencePitch;
  float offsets[3] = {};
  float gain = 1.0f;
  bool recompute = true;
};
