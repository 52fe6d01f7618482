// The pan mixer, the graph's output module: its outputs 0 to 15 are the plug-in's 16
// outputs.
#pragma once

#include "QX_ModuleBase.h"

class QX_DSP_Pan_Multi : public QX_ModuleBase {
 public:
  static constexpr int kBufferedOutputs = 20;
  // Buffers for outputs 0 to 19 exist from construction to destruction.
  QX_DSP_Pan_Multi(QX_EngineFace* engine, int inVoiceGroup);
};
