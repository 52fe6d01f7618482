// Turns an audio-rate pitch plus offsets into a sample player's playback rate, per sample
// while the pitch is live, as one constant while it is not.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Pitch_to_PlaybackRate : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInPitch = 0,  // read from the source buffer
    kInReferencePitch = 1,
    kInGain = 2,
    kInFirstOffset = 3,  // three pitch offsets, added
    kInSecondOffset = 4,
    kInThirdOffset = 5,
    kInHoldPerRun = 9,
  };
  enum OutPin : int16_t { kOutRate = 0 };
  static constexpr float kReferencePitch = 0.425f;  // note 60 plays at the entry's speed

  // [host: resume/suspend] Allocates the rate's buffer.
  QX_DSP_Pitch_to_PlaybackRate(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Makes sure the rate table exists; sleeps until a message.
  void open() override;
  // [host: resume/suspend] Pin 0's buffer is the pitch.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [audio or engine lock] Stores the value; a constant result is announced again.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcessMOD(int64_t position, int64_t count);
  void SubProcessSLEEP(int64_t position, int64_t count);
  // [host: resume/suspend] Builds the process-wide table on first use (std::call_once).
  virtual void Create_Pitch2x_Tab();

 private:
  float rateAt(float pitchSample) const;

  const float* pitchSource = nullptr;
  float* out;
  const float* table = nullptr;
  float reference = kReferencePitch;
  float gain = 1.0f;
  float offsets[3] = {};
  int32_t pitchLive = 0;
  int32_t outputLive = -1;
  int32_t holdPerRun = 0;
};
