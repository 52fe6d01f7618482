// Gain smoother: the gain change follows attack, hold and release, times the makeup gain.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Compressor_AHR : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInTargetGain = 0,
    kInMakeupGain = 1,
    kInAttack = 2,
    kInHold = 3,
    kInRelease = 4,
    kInStoredOnly = 5,  // kept, without effect
    kInEnable = 9,
    kInBypass = 10,
  };
  enum OutPin : int16_t { kOutGain = 0 };

  using QX_InterimModule::QX_InterimModule;
};
