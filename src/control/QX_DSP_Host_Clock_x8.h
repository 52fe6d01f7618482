// The sequencer's time base: follows the host transport (or counts on its own) and sends
// each drum's step pulses, the Fill pulses, the play state and the tempo.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Host_Clock_x8 : public QX_InterimModule {
 public:
  static constexpr int kChannels = 9;  // drums 0..7, then the Fill roll engine
  static constexpr int kFillChannel = 8;

  enum InPin : int16_t {
    kInPlay = 0,
    kInResyncMode = 1,
    kInRunSwitch = 2,
    kInHoldWhenStopped = 3,
    kInPlayMode = 4,        // counts on its own from each start of Play
    kInSpeed = 10,          // + channel: index into the clock divisions
    kInChannelEnable = 20,  // + channel
    kInPositionForm = 29,   // a link alone makes the step pulses carry the position
    kInChannelOffset = 30,  // + channel
  };
  enum OutPin : int16_t {
    kOutPlayState = 0,
    kOutTempo = 1,
    kOutSecondsPerQuarter = 4,
    kOutQuartersPerSecond = 5,
    kOutStepPulse = 10,      // + channel
    kOutStartPosition = 20,  // + channel
  };

  using QX_InterimModule::QX_InterimModule;
};
