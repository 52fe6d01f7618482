// Sums its inputs and counts how many of them are on.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Float_Adder : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInValue = 0,  // + input 0..28
    kInMultiplier = 29,
    kInOffset = 30,
    kInEnable = 31,
  };
  enum OutPin : int16_t { kOutSum = 0 };  // its int counts the inputs that are on

  using QX_InterimModule::QX_InterimModule;
};
