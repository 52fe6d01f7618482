// Splits live MIDI notes to the drums by pitch class; held notes drive the Fill rolls.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Drumweave_MidiNotesSeparator : public QX_InterimModule {
 public:
  static constexpr int kFillSteps = 16;

  enum InPin : int16_t {
    kInMidi = 0,
    kInPatternShift = 1,
    kInHumanise = 2,
    kInFixedVelocity = 4,
    kInFillPulse = 9,
    kInFillSwitch = 10,  // + drum
    kInFillPitchSweep = 20,
    kInFillPitchCurve = 21,
    kInFillPitchHeight = 22,
    kInFillAmpSweep = 23,
    kInFillAmpCurve = 24,
    kInFillSustain = 25,
    kInFillLength = 27,
    kInFillLoop = 28,
    kInFillAmpHeight = 29,
    kInFillVelocity = 30,  // + step 0..15
  };
  enum OutPin : int16_t {
    kOutLiveNotes = 0,  // + drum
    kOutNeverSent = 8,  // no message goes out here; its targets keep their own values
    kOutPatternOffset = 9,
    kOutOtherMidi = 19,    // every word above note-on: controllers, bend, pressure ...
    kOutFillNotes = 20,    // + drum
    kOutFillRunning = 30,  // + drum
    kOutKickSnareHumanise = 39,
  };
  enum Slot : int16_t { kSlotFillVelocitySequence = 0 };

  using QX_InterimModule::QX_InterimModule;
};
