// Twenty calculators clamp((A + B) x C), recomputed when an operand changes.
#pragma once

#include "QX_GUI_MultiCalculator.h"

struct QX_AplusBxC {
  static constexpr float kInitialOperands[3] = {0.0f, 0.0f, 1.0f};
  static float compute(const float (&x)[3]) { return (x[0] + x[1]) * x[2]; }
};

class QX_DSP_GUI_Multi_ABxC : public QX_GUI_MultiCalculator<QX_AplusBxC, 20, 3> {
 public:
  enum InPin : int16_t {
    kInA = 0,   // + channel
    kInB = 20,  // + channel
    kInC = 40,  // + channel
    kInLowerLimit = 60,
    kInUpperLimit = 61,
  };
  enum OutPin : int16_t { kOutResult = 0 };  // + channel

  // [host: resume/suspend]
  QX_DSP_GUI_Multi_ABxC(QX_EngineFace* engine, int inVoiceGroup);
};
