// Sixteen scale-and-offset channels: a changed input goes out as input x multiplier +
// offset at its sample.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Float_Converter : public QX_DSPModule {
 public:
  static constexpr int kChannels = 16;
  enum InPin : int16_t {
    kInValue = 0,        // + channel
    kInMultiplier = 19,  // + 2 x channel
    kInOffset = 20,      // + 2 x channel
  };
  enum OutPin : int16_t { kOutValue = 0 };  // + channel

  using QX_DSPModule::QX_DSPModule;

  // [host: resume/suspend] Sleeps until the first message.
  void open() override;
  // [audio or engine lock] An input marks its channel changed; every message leads to a
  // run that sends the changed channels.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcess_CONVERT(int64_t position, int64_t count);
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  struct Channel {
    float input = 0.0f;
    float multiplier = 0.0f;
    float offset = 0.0f;
    bool changed = false;
  };
  Channel channels[kChannels];
};
