// Ten calculators clamp((A x B + C) x D), recomputed when an operand changes.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_GUI_Multi_AxB_plusC_xD : public QX_InterimModule {
 public:
  static constexpr int kChannels = 10;

  enum InPin : int16_t {
    kInA = 0,   // + channel
    kInB = 10,  // + channel
    kInC = 20,  // + channel
    kInD = 30,  // + channel
    kInLowerLimit = 60,
    kInUpperLimit = 61,
  };
  enum OutPin : int16_t { kOutResult = 0 };  // + channel

  using QX_InterimModule::QX_InterimModule;
};
