// A relay of the drum sequencer (no layout of this product builds it): passes the value
// arriving on its input 1 on at once.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Drumweave_Control : public QX_DSPModule {
 public:
  enum InPin : int16_t { kInValue = 1 };
  enum OutPin : int16_t { kOutValue = 0 };

  using QX_DSPModule::QX_DSPModule;

  // [audio] Takes no records.
  void MsgFromOutputLink(DSP_MSG*) override {}
  // [host: resume/suspend] Tempo and rate constants.
  void open() override;
  // [audio or engine lock] Passes a value on pin 1 on at its sample.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [audio] Nothing to compute between messages.
  void SubProcess(int64_t, int64_t) override {}
  void SubProcess_SLEEP(int64_t position, int64_t count);

  float value = 0.0f;
  float tempo = 0.0f;
  int32_t sampleRate = 0;
  int32_t samplesPerMinute = 0;
  int32_t samplesIn350Ms = 0;
  int32_t spare[3] = {};
};
