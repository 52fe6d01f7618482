// Raises a drum's velocity, decay, pitch and filter on accented steps.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Drumweave_Accent : public QX_InterimModule {
 public:
  enum InPin : int16_t {  // each + drum
    kInVelocityTarget = 0,
    kInDecayTarget = 10,
    kInPitchTarget = 20,
    kInFilterTarget = 30,
    kInAccentAmount = 40,
    kInAccentStep = 50,  // the step's Acc value
  };
  enum OutPin : int16_t {  // each + drum
    kOutVelocityAccent = 0,
    kOutDecayAccent = 10,
    kOutPitchAccent = 20,
    kOutFilterAccent = 30,
  };

  using QX_InterimModule::QX_InterimModule;
};
