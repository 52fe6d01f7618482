// Drives the drums' Flow oscillators: their frequencies, random offsets and restarts.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Drumweave_Flow_Logic : public QX_InterimModule {
 public:
  enum InPin : int16_t {  // each + drum, but the tempo
    kInResetMode = 0,
    kInAccentStep = 10,
    kInCycle = 20,  // the step counter's cycle trigger
    kInTempo = 29,
    kInSpeed = 30,
    kInFlowRate = 40,
    kInRandomAmount = 50,
    kInFlowAmount = 60,
    kInOffset = 70,
  };
  enum OutPin : int16_t {  // each + drum
    kOutRestart = 0,
    kOutFrequency = 10,
    kOutRandomOffset = 20,
  };

  using QX_InterimModule::QX_InterimModule;
};
