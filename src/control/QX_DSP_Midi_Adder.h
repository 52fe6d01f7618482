// Merges MIDI words for a drum's voice allocator; the allocator hands its deferred
// note-offs back to it, and they come out again on its own input 19.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Midi_Adder : public QX_InterimModule {
 public:
  static constexpr int16_t kHandBackPin = 19;
  enum InPin : int16_t {
    kInMidi = 0,  // and every pin not named here: MIDI words to route
    kInTranspose = 17,
    kInKillNote = 18,
    kInHandBack = kHandBackPin,  // goes out unchanged on kOutHandBack
    kInEnable = 29,
    kInSustain = 39,  // sends a controller-64 word
  };
  enum OutPin : int16_t {
    kOutMidi = 0,
    kOutHandBack = 1,
  };
  using QX_InterimModule::QX_InterimModule;

  // [audio] Queues the record as a message on input 19 at its own time.
  void MsgFromOutputLink(DSP_MSG* message) override;
};
