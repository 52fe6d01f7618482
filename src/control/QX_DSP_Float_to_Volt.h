// Turns a value that arrives as a message into a constant output buffer, after an
// optional conversion.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Float_to_Volt : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInValue = 0,
    kInMultiplier = 9,
    kInAddend = 10,
    // A link alone on one of these selects a conversion.
    kInLinkReversedScale = 19,    // (x - 1) / -9 + 1
    kInLinkTenThousandthHz = 20,  // the pitch's frequency / 10000
    kInLinkTenthHz = 21,          // the pitch's frequency / 10
    kInLinkSquare = 29,
  };
  enum OutPin : int16_t {
    kOutValue = 0,
    kOutNonZero = 1,
  };

  using QX_InterimModule::QX_InterimModule;
};
