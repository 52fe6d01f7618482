// A module class without inputs, outputs or processing of its own; the drum layout does
// not build it.
#pragma once

#include "QX_ModuleBase.h"

class QX_DSP_SampleUseAnalysis : public QX_ModuleBase {
 public:
  QX_DSP_SampleUseAnalysis(QX_EngineFace* engine, int inVoiceGroup);
  ~QX_DSP_SampleUseAnalysis() override;
  void SetSubProcess(Routine routine) override;
};
