// Turns a pitch message plus offsets into a sample player's playback rate.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Pitch_to_PlayRateF : public QX_InterimModule {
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

  using QX_InterimModule::QX_InterimModule;
};
