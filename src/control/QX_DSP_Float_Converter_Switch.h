// A row reader: sends the value of the step its index selects, scaled and quantised.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Float_Converter_Switch : public QX_DSPModule {
 public:
  static constexpr int kValueCount = 80;
  static constexpr float kSemitoneStep = 1.0f / 12.0f;

  enum InPin : int16_t {
    kInIndex = 0,
    kInMultiplier = 1,
    kInOffset = 2,
    kInOn = 3,
    kInQuantiseStep = 4,
    kInSemitoneQuantise = 5,
    kInHold = 6,
    kInValue = 9,  // + index 0..79
  };
  enum OutPin : int16_t { kOutValue = 0 };

  using QX_DSPModule::QX_DSPModule;

  // [host: resume/suspend] The first run sends the value at the starting index.
  void open() override;
  // [host: resume/suspend] A link on the semitone pin quantises to semitones from the start.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [audio or engine lock] Stores the message; a new index, on state or value at the
  // current step (while hold is 0) sends again.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcess_SWITCH(int64_t position, int64_t count);
  void SubProcess_OFF(int64_t position, int64_t count);
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  // The value sent for the current index.
  float stepValue() const;
  void chooseSend();
  void sendThenSleep(float value);

  float values[kValueCount] = {};
  float multiplier = 1.0f;
  float offset = 0.0f;
  float quantiseStep = 0.0f;
  int32_t index = -1;
  int32_t on = -1;
  int32_t hold = -1;
};
