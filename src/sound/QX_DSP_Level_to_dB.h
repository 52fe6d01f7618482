// Converts a linear level to decibels / 10.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Level_to_dB : public QX_InterimModule {
 public:
  enum InPin : int16_t { kInLevel = 0 };
  enum OutPin : int16_t { kOutDecibels = 0 };

  using QX_InterimModule::QX_InterimModule;
};
