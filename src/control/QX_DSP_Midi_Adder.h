// A MIDI router in front of a drum's voice allocator: transposes notes with a per-key
// memory so that each note-off matches its note-on, turns one chosen note into
// all-notes-off, can be switched off, turns a switch into sustain-pedal words, and
// passes what arrives on its input 19 to its output 1 — the allocator hands its deferred
// note-offs back to it, and they come out again at their own time.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Midi_Adder : public QX_DSPModule {
 public:
  static constexpr int16_t kHandBackPin = 19;
  enum InPin : int16_t {
    kInMidi = 0,  // and every pin not named here: MIDI words to route
    kInTranspose = 17,
    kInKillNote = 18,
    kInHandBack = kHandBackPin,  // goes out unchanged on kOutHandBack
    kInEnable = 29,
    kInIgnored = 30,
    kInSustain = 39,  // sends a controller-64 word
  };
  enum OutPin : int16_t {
    kOutMidi = 0,
    kOutHandBack = 1,
  };
  static constexpr int kKeys = 128;

  using QX_DSPModule::QX_DSPModule;

  // [audio] Queues the record as a message on input 19 at the record's time.
  void MsgFromOutputLink(DSP_MSG* message) override;
  // [host: resume/suspend] Sleeps until a message; nothing sounds yet.
  void open() override;
  // [host: resume/suspend] Forgets every sounding key.
  void suspend() override;
  // [audio] Applies one message by pin.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [audio] Sets the asleep bit: the module works only while applying messages.
  virtual void SubProcess_SLEEP(int64_t position, int64_t count);

  int32_t enable = -1;
  int32_t transpose = 0;
  int32_t killNote = -1;
  // By incoming note: the transposed note + 1 it was sent as; 0 nothing sounding.
  uint8_t keyMemory[kKeys] = {};

 private:
  void route(int32_t word, float floatValue, void* pointer);
  void noteOn(int32_t word, int key, float floatValue, void* pointer);
  void noteOff(int32_t word, int key, float floatValue, void* pointer);
  void sendAllNotesOff();
  void send(int32_t word, float floatValue, void* pointer);
};
