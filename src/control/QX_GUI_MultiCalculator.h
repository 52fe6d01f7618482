// What the calculators share: per channel a few operands that arrive as messages, a
// formula recomputed for each channel whose operand changed, the result clamped to two
// limits and sent as a message at the sample the change applied.
#pragma once

#include "QX_DSPModule.h"

// Formula::compute(operands) gives a channel's result; Formula::kInitialOperands its
// operands' values before any message. Operand j of channel c is on pin j x Channels + c.
template <class Formula, int Channels, int Operands>
class QX_GUI_MultiCalculator : public QX_DSPModule {
 public:
  static constexpr int kChannels = Channels;
  static constexpr int kOperands = Operands;
  static constexpr int16_t kLowerLimitPin = 60;
  static constexpr int16_t kUpperLimitPin = 61;
  static_assert(Channels * Operands <= kLowerLimitPin);

  QX_GUI_MultiCalculator(QX_EngineFace* engine, int inVoiceGroup)
      : QX_DSPModule(engine, inVoiceGroup) {
    for (int j = 0; j < Operands; ++j)
      for (int c = 0; c < Channels; ++c) operands[j][c] = Formula::kInitialOperands[j];
  }

  // [host: resume/suspend]
  void open() override { useRoutine(&QX_GUI_MultiCalculator::SubProcess_FUNCTION); }

  // [audio or engine lock] An operand marks its channel changed; a limit applies from the
  // next change. Every message leads to a run.
  void UpdateInputs(QX_LinkMsg* m, int64_t) override {
    const int pin = m->inPin;
    if (pin >= 0 && pin < Channels * Operands) {
      operands[pin / Channels][pin % Channels] = m->floatValue;
      changed[pin % Channels] = true;
    } else if (pin == kLowerLimitPin) {
      lowerLimit = m->floatValue;
    } else if (pin == kUpperLimitPin) {
      upperLimit = m->floatValue;
    }
    useRoutine(&QX_GUI_MultiCalculator::SubProcess_FUNCTION);
  }

  void SubProcess_FUNCTION(int64_t, int64_t) {
    for (int c = 0; c < Channels; ++c) {
      if (!changed[c]) continue;
      changed[c] = false;
      float x[Operands];
      for (int j = 0; j < Operands; ++j) x[j] = operands[j][c];
      float r = Formula::compute(x);
      if (r < lowerLimit) r = lowerLimit;
      else if (r > upperLimit) r = upperLimit;
      sendValue(static_cast<int16_t>(c), r);
    }
    useRoutine(&QX_GUI_MultiCalculator::SubProcess_SLEEP);
    sleepNow();
  }
  void SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }

 private:
  float operands[Operands][Channels];
  bool changed[Channels] = {};
  float lowerLimit = -100000.0f;
  float upperLimit = 100000.0f;
};
