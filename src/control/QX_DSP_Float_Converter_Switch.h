// A row reader: sends the value of the step its index selects, scaled and quantised.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Float_Converter_Switch : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInIndex = 0,
    kInMultiplier = 1,
    kInOffset = 2,
    kInOn = 3,
    kInQuantiseStep = 4,
    kInSemitoneQuantise = 5,
    kInHold = 6,
    kInValue = 9,  // + index 0..79
  };
  enum OutPin : int16_t { kOutValue = 0 };

  using QX_InterimModule::QX_InterimModule;
};
