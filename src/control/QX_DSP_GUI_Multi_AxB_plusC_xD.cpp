/*
 * Checks the pin numbers against the base calculator's layout, which does the work.
 */
#include "QX_DSP_GUI_Multi_AxB_plusC_xD.h"

// Each operand takes ten consecutive pins, so the fourth starts at 3 x 10 = 30.
static_assert(QX_DSP_GUI_Multi_AxB_plusC_xD::kInD == 3 * QX_DSP_GUI_Multi_AxB_plusC_xD::kChannels);
static_assert(QX_DSP_GUI_Multi_AxB_plusC_xD::kInUpperLimit ==
              QX_DSP_GUI_Multi_AxB_plusC_xD::kUpperLimitPin);

QX_DSP_GUI_Multi_AxB_plusC_xD::QX_DSP_GUI_Multi_AxB_plusC_xD(QX_EngineFace* engine,
                                                             int inVoiceGroup)
    : QX_GUI_MultiCalculator(engine, inVoiceGroup) {}
