// Drives the drums' Flow oscillators: their frequencies, random offsets and restarts.
#pragma once

#include <cstdint>

#include "QX_DSPModule.h"

class QX_DSP_Drumweave_Flow_Logic : public QX_DSPModule {
 public:
  static constexpr int kDrums = 8;

  enum InPin : int16_t {  // each + drum, but the tempo
    kInResetMode = 0,
    kInAccentStep = 10,
    kInCycle = 20,  // the step counter's cycle trigger
    kInTempo = 29,
    kInSpeed = 30,
    kInFlowRate = 40,
    kInRandomAmount = 50,
    kInFlowAmount = 60,
    kInOffset = 70,
  };
  enum OutPin : int16_t {  // each + drum
    kOutRestart = 0,
    kOutFrequency = 10,
    kOutRandomOffset = 20,
  };
  // "Flow Reset" choices.
  enum ResetMode : int32_t { kResetFree = 0, kResetAccent = 1, kResetPattern = 2 };

  using QX_DSPModule::QX_DSPModule;

  void open() override;  // [host: resume/suspend]
  // [audio] One message, by pin; a step's random offset and restart go out at once.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [audio] Sends the frequencies that changed, then sleeps.
  void SubProcess(int64_t position, int64_t count) override;

 private:
  struct Drum {
    int32_t resetMode = kResetFree;
    float previousAccent = 0;
    int32_t speedIndex = 0;
    int32_t flowRate = 1;  // steps per Flow cycle, at least 1
    float randomAmount = 0;
    float offset = 0;
    float flowAmount = 0;
    bool frequencyStale = false;
  };
  void accentStep(int k, float value);
  void restart(int k);
  float frequency(const Drum& d) const;

  Drum drums[kDrums];
  float tempo = 0;  // BPM x 0.1
  bool anyStale = false;
};
