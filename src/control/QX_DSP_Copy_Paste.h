// Copies the values of up to 48 GUI-linked parameters, or the whole current program
// record, and pastes them back; sets the linked parameters to random values on a rising
// trigger. Works only while applying messages and sleeps otherwise.
#pragma once

#include <cstdint>
#include <memory>

#include "QX_DSPModule.h"

class QX_DSP_Copy_Paste : public QX_DSPModule {
 public:
  static constexpr int kSlots = kGuiLinkSlots;  // slot i: the tag of current value i
  enum InPin : int16_t {
    kInCopy = 0,
    kInPaste = 1,
    kInProgramMode = 2,  // non-zero: copy and paste whole program records
    kInRandomise = 3,    // on a rise above 0.5
    kInRandomMode = 5,
    kInValue = 9,  // + slot 0..47
  };

  // [host: resume/suspend] Makes the program buffer (one record).
  QX_DSP_Copy_Paste(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Sleeps; values, clipboard, copy and trigger start empty.
  void open() override;
  // [audio] Copy, paste, randomise and the values of the linked parameters.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [audio] Sets the asleep bit: the module works only while applying messages.
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  void copy();
  void paste();
  void randomise();
  float shapedRandom(int slot, float r) const;

  std::unique_ptr<uint8_t[]> programBuffer;
  int32_t programBufferSize = 0;
  float values[kSlots] = {};
  float clipboard[kSlots] = {};
  float lastTrigger = 0.0f;
  int32_t randomMode = 0;
  int32_t hasCopy = 0;
  int32_t programMode = 0;
};
