// The multimode filter; in its per-voice form it ends its voice once it has died away.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Multi_Filter : public QX_InterimVoiceModule {
 public:
  enum InPin : int16_t {
    kInAudio = 0,       // left or mono
    kInAudioRight = 1,  // a link makes it stereo
    kInCutoff = 2,
    kInResonance = 3,
    kInGain = 4,
    kInType = 5,
    kInExtraStages = 6,
    kInCutoffMode = 7,
    kInPerSample = 8,  // coefficients per sample rather than per run
    kInSwitchA = 9,
    kInEnable = 10,
    kInGate = 11,
    kInSwitchB = 19,
    kInSwapOutputs = 20,
    kInHoldAwake = 29,
  };
  enum OutPin : int16_t {
    kOutAudio = 0,
    kOutAudioRight = 1,
    kOutCoefficients = 2,  // + coefficient array 0..7
  };

  using QX_InterimVoiceModule::QX_InterimVoiceModule;
};
