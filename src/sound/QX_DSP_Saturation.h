// Saturation: shapes the signal by one of its curves and mixes it with the dry signal.
#pragma once

#include "QX_InterimPassThrough.h"

class QX_DSP_Saturation : public QX_InterimPassThrough {
 public:
  enum InPin : int16_t {
    kInAudio = 0,       // left or mono
    kInAudioRight = 1,  // a link makes it stereo
    kInDrive = 2,
    kInMixA = 3,
    kInCurve = 4,
    kInMixB = 5,
    kInMixSelect = 6,
    kInEnable = 9,
    kInOffMode = 10,
  };
  enum OutPin : int16_t {
    kOutAudio = 0,
    kOutAudioRight = 1,
  };

  // [host: resume/suspend] For now passes the input:
  // exact with no drive and no saturation mixed in.
  QX_DSP_Saturation(QX_EngineFace* engine, int inVoiceGroup)
      : QX_InterimPassThrough(engine, inVoiceGroup, kInAudio) {}
};
