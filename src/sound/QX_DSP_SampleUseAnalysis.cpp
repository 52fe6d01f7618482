/*
 * Hands construction and the choice of routine straight to the base class, adding no behaviour.
 */
#include "QX_DSP_SampleUseAnalysis.h"

QX_DSP_SampleUseAnalysis::QX_DSP_SampleUseAnalysis(QX_EngineFace* engine, int inVoiceGroup)
    : QX_ModuleBase(engine, inVoiceGroup) {}

QX_DSP_SampleUseAnalysis::~QX_DSP_SampleUseAnalysis() = default;

void QX_DSP_SampleUseAnalysis::SetSubProcess(Routine routine) { QX_ModuleBase::SetSubProcess(routine); }
