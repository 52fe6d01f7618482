// Raises a drum's velocity, decay, pitch and filter on accented steps.
#pragma once

#include <cstdint>

#include "QX_DSPModule.h"

class QX_DSP_Drumweave_Accent : public QX_DSPModule {
 public:
  static constexpr int kDrums = 8;

  enum InPin : int16_t {  // each + drum
    kInVelocityTarget = 0,
    kInDecayTarget = 10,
    kInPitchTarget = 20,
    kInFilterTarget = 30,
    kInAccentAmount = 40,
    kInAccentStep = 50,  // the step's Acc value
  };
  enum OutPin : int16_t {  // each + drum
    kOutVelocityAccent = 0,
    kOutDecayAccent = 10,
    kOutPitchAccent = 20,
    kOutFilterAccent = 30,
  };

  using QX_DSPModule::QX_DSPModule;

  void open() override;  // [host: resume/suspend]
  // [audio] One message, by pin.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [audio] Sends the accents of every drum whose step arrived, then sleeps.
  void SubProcess(int64_t position, int64_t count) override;

 private:
  struct Drum {
    float targets[4] = {};  // velocity, decay, pitch, filter
    float amount = 0;
    float stepValue = 0;
    bool stepArrived = true;  // so that the first run sends every drum
  };
  Drum drums[kDrums];
};
