// The velocity of each note-on as a control value, and a velocity indicator in the
// editor that stays lit for 250 runs after the note.
#pragma once

#include "QX_DSPModule.h"
#include "QX_GUILinkMsg.h"

class QX_DSP_Midi_Velocity : public QX_DSPModule {
 public:
  enum InPin : int16_t { kInMidi = 0 };  // and every other pin: MIDI words
  enum OutPin : int16_t { kOutVelocity = 0 };
  static constexpr int kIndicatorSlot = 1;  // GUI link slot of the indicator control
  static constexpr int kLitRuns = 250;

  using QX_DSPModule::QX_DSPModule;

  // [host: resume/suspend] Full velocity until the first note.
  void open() override;
  // [audio or engine lock] A note-on sends its velocity and lights the indicator.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [audio] Counts the indicator's runs down; sleeps once it is dark.
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  int32_t countdown = 0;  // runs the indicator stays lit
  QX_GUILinkMsg indicator{};
};
