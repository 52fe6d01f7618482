// Crossfades two signals under a control signal.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_XMix : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInA = 0,
    kInB = 1,
    kInControl = 2,  // -0.5 all A .. +0.5 all B
    kInMode = 3,     // 0 balanced, 1 analog
  };
  enum OutPin : int16_t { kOutMix = 0 };

  using QX_InterimModule::QX_InterimModule;
};
