// Level stage: A x B x C, optionally with C squared and the result limited.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Level_ABxC : public QX_InterimModule {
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

  using QX_InterimModule::QX_InterimModule;
};
