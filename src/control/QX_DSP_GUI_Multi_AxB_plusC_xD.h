// Ten calculators clamp((A x B + C) x D), recomputed when an operand changes.
#pragma once

#include "QX_GUI_MultiCalculator.h"

struct QX_AxBplusCxD {
  static constexpr float kInitialOperands[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  static float compute(const float (&x)[4]) { return (x[0] * x[1] + x[2]) * x[3]; }
};

class QX_DSP_GUI_Multi_AxB_plusC_xD : public QX_GUI_MultiCalculator<QX_AxBplusCxD, 10, 4> {
 public:
  enum InPin : int16_t {
    kInA = 0,   // + channel
    kInB = 10,  // + channel
    kInC = 20,  // + channel
    kInD = 30,  // + channel
    kInLowerLimit = 60,
    kInUpperLimit = 61,
  };
  enum OutPin : int16_t { kOutResult = 0 };  // + channel

  // [host: resume/suspend]
  QX_DSP_GUI_Multi_AxB_plusC_xD(QX_EngineFace* engine, int inVoiceGroup);
};
