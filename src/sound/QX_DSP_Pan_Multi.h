// The pan mixer, the graph's output module: its outputs 0 to 15 are the plug-in's 16
// outputs.
#pragma once

#include "QX_ModuleBase.h"

class QX_DSP_Pan_Multi : public QX_ModuleBase {
 public:
  static constexpr int kBufferedOutputs = 20;
  enum InPin : int16_t {
    kInSignal = 0,  // + channel 0..9
    kInPan = 10,    // + channel: -0.5 left .. +0.5 right, read per sample
    kInLevel = 20,  // + channel
    kInPair = 30,   // + channel: the output pair it goes to
    kInPanLaw = 61,
    kInLevelSquaring = 62,
    kInPairsCleared = 63,
  };
  enum OutPin : int16_t {  // each + 2 x pair
    kOutLeft = 0,
    kOutRight = 1,
  };
  // Buffers for outputs 0 to 19 exist from construction to destruction.
  QX_DSP_Pan_Multi(QX_EngineFace* engine, int inVoiceGroup);
};
