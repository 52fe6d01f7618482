// A drum's voice collector: sums one output of every voice into an output of its own.
#pragma once

#include "QX_ModuleBase.h"

class QX_DSP_Poly_to_Mono : public QX_ModuleBase {
 public:
  static constexpr int16_t kMessageSinkPin = 31;
  enum InPin : int16_t {
    kInChannel = 0,  // + channel: one output of every voice
    kInMessageSink = kMessageSinkPin,
  };
  enum OutPin : int16_t {
    kOutChannel = 0,  // + channel: the voices' sum
    kOutKeyHeld = 29,
  };
  static constexpr int kMaxVoices = 16;

  QX_DSP_Poly_to_Mono(QX_EngineFace* engine, int inVoiceGroup);

  void open() override;
  // [host: resume/suspend] Collects output sourcePin of module sourceIndex of every voice
  // into output inPin; pin 31 only records that the message sink is linked.
  void PolyToMono_LinkVoice(QX_ModuleBase* allocator, int32_t sourceIndex, int16_t voices,
                            int16_t modulesPerVoice, int16_t sourcePin, int16_t inPin) override;

  QX_ModuleBase* allocator = nullptr;
  bool messageSinkLinked = false;
  // The voices' buffers summed into each output.
  const float* collected[kOutputPins][kMaxVoices] = {};
  int collectedCount[kOutputPins] = {};
  float samplesPerMs = 0;
};
