// Sums live and constant inputs; a pair of selectors can leave an input out.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Adder : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInData = 0,        // + input 0..15
    kInSelectorA = 20,  // + input: the input counts while A's int equals B's
    kInSelectorB = 40,  // + input
    kInOffset = 56,     // + 0..2, added to the sum
    kInLowerLimit = 59,
    kInUpperLimit = 60,
    kInEnable = 61,
    kInForcedLive = 62,
  };
  enum OutPin : int16_t { kOutSum = 0 };

  using QX_InterimModule::QX_InterimModule;
};
