// A drum's note switch: mute, solo, choke and Fill priority decide which notes reach the
// drum; it also sends the per-note envelope values and lights the trigger indicator.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Drumweave_MidiSwitch : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInLiveNotes = 0,
    kInSequencerNotes = 1,
    kInFillNotes = 2,
    kInFillSwitch = 3,
    kInFillActive = 4,
    kInFilterAccent = 5,
    kInMute = 9,
    kInSolo = 10,
    kInSoloCount = 11,
    kInChokeTarget = 14,
    kInDecay = 19,
    kInFlowDecay = 20,
    kInFlowSignal = 21,  // audio rate
    kInAccentDecay = 22,
    kInFlowAmount = 23,
    kInFlowOffset = 24,
    kInAirDecay = 29,
    kInGate = 30,
    kInAirAttack = 32,
    kInHardGate = 33,
    kInCompMix = 39,
  };
  enum OutPin : int16_t {
    kOutMidi = 0,
    kOutDecay = 1,    // of the main envelope
    kOutRestart = 2,  // restarts the drum's Bend oscillator
    kOutFilterAccent = 3,
    kOutAirDecay = 9,
    kOutAirHold = 10,
    kOutAirAttack = 11,
    kOutCompInUse = 19,  // 1 while the compressor's wet path is in use
    kOutChoke = 20,      // + the drum it chokes
  };
  enum Slot : int16_t { kSlotTriggerIndicator = 0 };

  using QX_InterimModule::QX_InterimModule;
};
