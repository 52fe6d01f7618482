// A drum's step counter: turns the clock's position into the step number, with length,
// swing, Humanise and pattern shift, and lights the step on the pattern view.
#pragma once

#include <cstdint>

#include "QX_DSPModule.h"
#include "QX_GUILinkMsg.h"

// A counter's own xor-add generator: a pair of words, b ^= a then a += b, giving
// a / 2^32. Reseeding scales the open seeds in single precision.
struct QX_StepRandom {
  uint32_t a, b;
  uint32_t seedA, seedB;  // the open seeds
  double next() {
    b ^= a;
    a += b;
    return a * 0x1p-32;
  }
  void reset() {
    a = seedA;
    b = seedB;
  }
  void reseed(float scale);
};

class QX_DSP_Counter_Indexing : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInStart = 0,
    kInLength = 1,  // the last step
    kInMode = 2,
    kInSeedScale = 3,
    kInTiming = 4,  // Humanise amount
    kInRun = 5,
    kInPlayState = 6,
    kInStepPulse = 7,
    kInSwing = 8,
    kInPlay = 9,
    kInSetPosition = 19,
    kInPositionMode = 29,  // a link alone selects position mode
    kInPatternOffset = 30,
    kInWrap = 31,
  };
  enum OutPin : int16_t {
    kOutStep = 0,
    kOutCycle = 1,  // a trigger at each new cycle
  };
  enum Slot : int16_t { kSlotPatternView = 0 };

  // Counting directions of pin 2.
  enum Mode : int32_t {
    kModeUp = 0,
    kModeDown = 1,
    kModePingPongUp = 2,
    kModePingPongDown = 3,
    kModeRandom = 4,
    kModeRepeatEndsUp = 5,
    kModeRepeatEndsDown = 6,
  };
  static constexpr uint32_t kStepSeedA = 0xcdefab89u, kStepSeedB = 0x45367201u;
  static constexpr uint32_t kTimingSeedA = 0xcb8fade9u, kTimingSeedB = 0x37260451u;
  static constexpr float kNoRequest = -1000.0f;
  static constexpr float kNoStepLit = -1.8f;     // the pattern view's value for no column
  static constexpr int32_t kStepLampCode = 255;  // the pattern view's highlight code

  // [host: resume/suspend] Built by the graph builder.
  QX_DSP_Counter_Indexing(QX_EngineFace* engine, int inVoiceGroup);

  void open() override;  // [host: resume/suspend]
  // [host: resume/suspend] A link on pin 29 selects position mode.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [host: resume/suspend] Notes the cycle trigger's link.
  void OutputLinked(int16_t outPin) override;
  // [audio] One message, by pin.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // [audio] One pulse: the step goes out (delayed by swing and Humanise), then sleep.
  void SubProcess_COUNT(int64_t position, int64_t count);
  // [audio] Sleeps until the next message.
  void SubProcessSLEEP(int64_t position, int64_t count);

 private:
  void reposition();
  void countPosition(uint64_t t);
  void countSteps(uint64_t t);
  void sendStep(uint64_t t);
  void SendToGUI(int32_t shown, uint64_t cycleTime);
  void notifyViews(float value);
  int32_t cycleLength() const;
  uint64_t swung(uint64_t t, int32_t stepNumber) const;

  QX_GUILinkMsg guiMessage{0, kStepLampCode, nullptr, 0.0f};
  QX_StepRandom stepRandom{kStepSeedA, kStepSeedB, kStepSeedA, kStepSeedB};
  QX_StepRandom timingRandom{kTimingSeedA, kTimingSeedB, kTimingSeedA, kTimingSeedB};
  static constexpr uint64_t kUnset = ~uint64_t{0};
  uint64_t lastPulseTime = kUnset;
  uint64_t lastStartTime = 0;  // the clock's last start
  int32_t cycleLinked = 0;
  int32_t positionMode = 0;
  int32_t offset = 0;
  int32_t wrap = 63;
  float seedScale = 1.0f;
  float range = 15.0f;
  float timingAmount = 0;  // largest random delay, samples
  float samplesPer10ms = 0;
  float setPositionRequest = kNoRequest;
  float pulsePosition = -1000.0f;
  float swing = 0;
  int32_t step = 0;
  int32_t start = 0;
  int32_t end = 15;
  int32_t direction = 0;
  int32_t play = -1;  // counts as on until the first "Play" message
  int32_t interval = 0;  // samples between the last two pulses
  int32_t run = 1;
  int32_t mode = kModeUp;
  int32_t appliedMode = -1;
};
