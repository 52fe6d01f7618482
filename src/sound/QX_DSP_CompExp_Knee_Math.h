// Compressor curve: turns a level in decibels into a gain change by threshold, knee and
// ratio, with an optional expander.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_CompExp_Knee_Math : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInLevel = 0,  // decibels / 10
    kInThreshold = 1,
    kInKnee = 2,
    kInRatio = 3,
    kInExpanderThreshold = 4,
    kInExpanderKnee = 5,
    kInExpanderRatio = 6,
    kInEnable = 19,
  };
  enum OutPin : int16_t { kOutGainChange = 0 };  // decibels / 10

  using QX_InterimModule::QX_InterimModule;
};
