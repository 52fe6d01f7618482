// A one-shot attack-hold-decay envelope on an audio signal; built with an allocator it
// can also end its voice.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_AD_Lev : public QX_InterimVoiceModule {
 public:
  enum InPin : int16_t {
    kInAudio = 0,       // left or mono
    kInAudioRight = 1,  // a link makes it stereo
    kInLevel = 2,
    kInTrigger = 3,
    kInAttack = 4,
    kInHold = 5,
    kInDecay = 6,
    kInCurve = 8,
    kInEnable = 9,
    kInSlave = 19,  // + slave 0..7
  };
  enum OutPin : int16_t {
    kOutAudio = 0,
    kOutAudioRight = 1,
  };

  using QX_InterimVoiceModule::QX_InterimVoiceModule;
};
