/*
 * Ties the pin numbers to the layout of the base calculator at compile time, so a changed channel
 * count cannot silently shift operands.
 */
#include "QX_DSP_GUI_Multi_ABxC.h"

static_assert(QX_DSP_GUI_Multi_ABxC::kInC == 2 * QX_DSP_GUI_Multi_ABxC::kChannels);
static_assert(QX_DSP_GUI_Multi_ABxC::kInLowerLimit == QX_DSP_GUI_Multi_ABxC::kLowerLimitPin);
static_assert(QX_DSP_GUI_Multi_ABxC::kInUpperLimit == QX_DSP_GUI_Multi_ABxC::kUpperLimitPin);

QX_DSP_GUI_Multi_ABxC::QX_DSP_GUI_Multi_ABxC(QX_EngineFace* engine, int inVoiceGroup)
    : QX_GUI_MultiCalculator(engine, inVoiceGroup) {}
