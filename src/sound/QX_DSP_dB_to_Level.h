// Converts decibels / 10 to a linear gain.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_dB_to_Level : public QX_InterimModule {
 public:
  enum InPin : int16_t { kInDecibels = 0 };
  enum OutPin : int16_t { kOutLevel = 0 };

  using QX_InterimModule::QX_InterimModule;
};
