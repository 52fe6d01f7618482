/*
 * Stops the build if the operand or upper limit pins drift from the base calculator's layout.
 */
#include "QX_DSP_GUI_Multi_AxB_C.h"

static_assert(QX_DSP_GUI_Multi_AxB_C::kInC == 2 * QX_DSP_GUI_Multi_AxB_C::kChannels);
static_assert(QX_DSP_GUI_Multi_AxB_C::kInUpperLimit == QX_DSP_GUI_Multi_AxB_C::kUpperLimitPin);

QX_DSP_GUI_Multi_AxB_C::QX_DSP_GUI_Multi_AxB_C(QX_EngineFace* engine, int inVoiceGroup)
    : QX_GUI_MultiCalculator(engine, inVoiceGroup) {}
