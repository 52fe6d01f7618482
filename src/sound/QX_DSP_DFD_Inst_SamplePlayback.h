// A voice's one-shot sample player: plays one entry of the drum's element per trigger, at
// a playback rate that may change per sample.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_DFD_Inst_SamplePlayback : public QX_InterimVoiceModule {
 public:
  enum InPin : int16_t {
    kInElement = 0,
    kInEntry = 1,
    kInTrigger = 2,
    kInRate = 3,  // 0.1 plays the entry at its own speed
    kInStartOffset = 4,
    kInLoop = 5,
    kInEnable = 6,
    kInInterpolation = 9,
    kInVoiceOffRequest = 19,
    kInNotice = 29,  // or 30: a link makes it the notice pin
  };
  enum OutPin : int16_t {
    kOutLeft = 0,  // mono entries: the sample
    kOutRight = 1,
    kOutUserByte = 2,
  };

  using QX_InterimVoiceModule::QX_InterimVoiceModule;
};
