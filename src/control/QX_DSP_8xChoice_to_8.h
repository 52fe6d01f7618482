// Eight selectors: output i is its chosen source times its level.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_8xChoice_to_8 : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInLevel = 0,    // + output
    kInChoice = 10,  // + output
    kInSource = 29,  // + source
  };
  enum OutPin : int16_t { kOutSelected = 0 };  // + output

  using QX_InterimModule::QX_InterimModule;
};
