// Turns an audio-rate pitch plus offsets into a sample player's playback rate, per sample.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Pitch_to_PlaybackRate : public QX_InterimModule {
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

  using QX_InterimModule::QX_InterimModule;
};
