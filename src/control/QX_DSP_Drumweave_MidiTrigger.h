// A drum's step trigger: decides per step whether the drum sounds, computes velocity and
// note, and sends note-on, note-off and flam repeats.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Drumweave_MidiTrigger : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInPattern = 0,  // the step's Pat value
    kInVelocityAccent = 1,
    kInPitchAccent = 2,
    kInFracturePitch = 3,
    kInFracture = 4,
    kInFlowAmount = 5,
    kInFlowSignal = 6,  // audio rate
    kInFlamCount = 7,   // the step's Flam value
    kInFlamLevel = 8,
    kInFlamFeel = 9,
    kInFlamMode = 10,
    kInTempo = 11,
    kInSpeed = 12,
    kInFlowOffset = 19,
    kInStep = 29,
    kInNumberDepth = 30,
    kInNumberOffset = 31,
    kInNumberTable = 32,
    kInPitchMode = 34,
  };
  enum OutPin : int16_t { kOutMidi = 0 };

  using QX_InterimModule::QX_InterimModule;
};
