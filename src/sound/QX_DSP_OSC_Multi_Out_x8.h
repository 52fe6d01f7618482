// A bank of eight oscillators on one base pitch, each with its own ratio, level, phase
// offset and phase reset: the drums' Flow and Bend modulation.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_OSC_Multi_Out_x8 : public QX_InterimModule {
 public:
  static constexpr int kOscillators = 8;

  enum InPin : int16_t {
    kInBasePitch = 0,
    kInRunState = 1,  // a start resets every phase
    kInSync = 2,
    kInOscillatorCount = 3,
    kInEnable = 4,
    kInPitchMode = 5,
    kInPitchModEnable = 6,
    kInDriftDepth = 7,
    kInDriftPeriod = 8,
    kInWave = 9,            // + oscillator
    kInPhaseReset = 17,     // see phaseResetPin
    kInHarmonicLimit = 19,  // + oscillator
    kInLevel = 29,          // + oscillator
    kInRatio = 39,          // + oscillator
    kInPhaseOffset = 49,    // + oscillator
    kInPulseWidth = 57,
    kInKeepRunning = 58,
    kInMaxFrequency = 59,
    kInPitchScale = 60,
    kInSyncEnable = 61,
    kInResetEnable = 62,
  };
  enum OutPin : int16_t { kOutOscillator = 0 };  // + oscillator

  // The phase resets come in pairs between the other per-oscillator runs: 17, 18, 27, 28 ...
  static constexpr int16_t phaseResetPin(int oscillator) {
    return static_cast<int16_t>(kInPhaseReset + 10 * (oscillator / 2) + oscillator % 2);
  }

  using QX_InterimModule::QX_InterimModule;
};
