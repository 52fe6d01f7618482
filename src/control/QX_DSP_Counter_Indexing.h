// A drum's step counter: turns the clock's position into the step number, with length,
// swing, Humanise and pattern shift, and lights the step on the pattern view.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Counter_Indexing : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInStart = 0,
    kInLength = 1,  // the last step
    kInMode = 2,
    kInSeedScale = 3,
    kInTiming = 4,  // Humanise amount
    kInRun = 5,
    kInPlayState = 6,
    kInStepPulse = 7,
    kInSwing = 8,
    kInPlay = 9,
    kInSetPosition = 19,
    kInPositionMode = 29,  // a link alone selects position mode
    kInPatternOffset = 30,
    kInWrap = 31,
  };
  enum OutPin : int16_t {
    kOutStep = 0,
    kOutCycle = 1,  // a trigger at each new cycle
  };
  enum Slot : int16_t { kSlotPatternView = 0 };

  using QX_InterimModule::QX_InterimModule;
};
