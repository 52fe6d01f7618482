// Base of the interim classes that stand in the signal path before their processing is
// written: they pass one input through unchanged, with its announcements, and sleep a hold
// period after it turned constant. Each is exact where the real class is neutral.
#pragma once

#include "QX_DSPModule.h"

class QX_InterimPassThrough : public QX_DSPModule {
 public:
  // [host: resume/suspend] Copies signalPin to output 0.
  QX_InterimPassThrough(QX_EngineFace* engine, int inVoiceGroup, int16_t signalPin);

  // [host: resume/suspend] Asleep until the signal's first announcement.
  void open() override;
  // [audio or engine lock] Only the signal's announcements count.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // [audio] The copy, announced as its input is.
  void SubProcess_COPY(int64_t position, int64_t count);
  // [audio] Sets the asleep bit.
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  const int16_t signalPin;
  float* out;
  const float* in = nullptr;
  int32_t inputLive = 0;
};
