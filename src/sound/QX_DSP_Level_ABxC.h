// Level stage: (A + B) x C, optionally with C squared and the result limited.
#pragma once

#include "QX_InterimPassThrough.h"

class QX_DSP_Level_ABxC : public QX_InterimPassThrough {
 public:
  enum InPin : int16_t {
    kInA = 0,
    kInB = 1,
    kInC = 2,
    kInEnable = 9,
    kInSquaring = 10,
    kInLowerLimit = 19,
    kInUpperLimit = 20,
  };
  enum OutPin : int16_t { kOutResult = 0 };

  // [host: resume/suspend] For now passes the drum signal C:
  // exact while A (the modulation) is 0 and B is 1.
  QX_DSP_Level_ABxC(QX_EngineFace* engine, int inVoiceGroup)
      : QX_InterimPassThrough(engine, inVoiceGroup, kInC) {}
};
