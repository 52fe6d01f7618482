// Level meter: the peak or RMS envelope of its input, with its ballistics.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Metering2 : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInAudio = 0,
    kInSecondAudio = 1,  // a link makes it stereo
    kInAttack = 2,
    kInHold = 3,
    kInRelease = 4,
    kInBallistics = 5,
    kInRms = 6,
    kInRmsWindow = 7,
    kInFrequency = 8,  // sets release, hold and window to one period
    kInOnA = 9,
    kInOnB = 10,
  };
  enum OutPin : int16_t {
    kOutEnvelope = 0,
    kOutPeriod = 1,  // message only
  };

  using QX_InterimModule::QX_InterimModule;
};
