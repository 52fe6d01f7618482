// The de-zipper: up to 48 control values become audio-rate buffers that ramp to each new
// value over the glide time.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_GUItoV_Glide_Multi : public QX_InterimModule {
 public:
  enum InPin : int16_t {
    kInChannel = 0,  // + channel 0..47
    kInGlideTime = 49,
    kInGainA = 50,
    kInOffset = 51,
    kInGainB = 52,
    kInExponential = 59,
    kInEnable = 60,
    kInFrequencyMode = 61,  // a link alone selects frequency-to-pitch output
  };
  enum OutPin : int16_t { kOutChannel = 0 };  // + channel

  using QX_InterimModule::QX_InterimModule;
};
