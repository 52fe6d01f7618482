// Dry/compressed mix: crossfades A and B, with a volume on B or on the mix.
#pragma once

#include "QX_InterimPassThrough.h"

class QX_DSP_XMixVol : public QX_InterimPassThrough {
 public:
  enum InPin : int16_t {
    kInA = 0,
    kInB = 1,
    kInMixPosition = 2,  // -0.5 all A .. +0.5 all B
    kInMixLaw = 3,
    kInVolume = 4,
    kInVolumeSquaring = 5,
    kInEnable = 9,
    kInVolumeOnBOnly = 19,
  };
  enum OutPin : int16_t { kOutMix = 0 };

  // [host: resume/suspend] For now passes the dry signal A:
  // exact while the mix is all A.
  QX_DSP_XMixVol(QX_EngineFace* engine, int inVoiceGroup)
      : QX_InterimPassThrough(engine, inVoiceGroup, kInA) {}
};
