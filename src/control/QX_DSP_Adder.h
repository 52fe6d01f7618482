// Sums live and constant inputs; a pair of selectors can leave an input out.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_Adder : public QX_DSPModule {
 public:
  static constexpr int kDataInputs = 16;
  static constexpr int kPinOffsets = 3;

  enum InPin : int16_t {
    kInData = 0,        // + input 0..15
    kInSelectorA = 20,  // + input: the input counts while A's int equals B's
    kInSelectorB = 40,  // + input
    kInOffset = 56,     // + 0..2, added to the sum
    kInLowerLimit = 59,
    kInUpperLimit = 60,
    kInEnable = 61,
    kInForcedLive = 62,
  };
  enum OutPin : int16_t { kOutSum = 0 };

  // [host: resume/suspend] Allocates the sum's buffer.
  QX_DSP_Adder(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Sleeps until the first message.
  void open() override;
  // [host: resume/suspend] A link on either limit pin makes every later sum clamped.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [audio or engine lock] Stores the message and chooses the variant.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // The variants. SubProcess1 .. SubProcess16 and their _LIMIT twins are SubProcessLive
  // with N live inputs.
  void SubProcessFixed(int64_t position, int64_t count);
  template <int N, bool Limit>
  void SubProcessLive(int64_t position, int64_t count);
  void SubProcessFixed_LIMIT(int64_t position, int64_t count);
  void SubProcess_OFF(int64_t position, int64_t count);
  void SubProcessSLEEP(int64_t position, int64_t count);

 private:
  void chooseVariant();
  void runConstant(int64_t position, int64_t count, float value);

  float* sum;
  float constantOffset = 0;  // the pin offsets plus every counted constant input
  float lowerLimit = 0;
  float upperLimit = 0;
  float pinOffsets[kPinOffsets] = {};
  float values[kDataInputs] = {};  // constant inputs' values; 0 while live
  int32_t live[kDataInputs] = {};
  int32_t selectorA[kDataInputs] = {};
  int32_t selectorB[kDataInputs] = {};
  const float* liveInputs[kDataInputs] = {};  // buffers of the counted live inputs, in pin order
  int liveCount = 0;
  int32_t outputLive = 0;
  bool limitsLinked = false;
  int32_t enable = -1;
  int32_t forcedLive = -1;  // the input summed from its buffer whatever it announces
};
