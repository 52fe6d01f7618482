// Sound module classes: the per-class headers, and the classes that so far only take
// their place in the graph and that the drum layout does not build.
#pragma once

#include "QX_ControlModules.h"
#include "QX_DSP_AD_Lev.h"
#include "QX_DSP_CompExp_Knee_Math.h"
#include "QX_DSP_Compressor_AHR.h"
#include "QX_DSP_DFD_General_Inst_SampleInfo.h"
#include "QX_DSP_DFD_Inst_SamplePlayback.h"
#include "QX_DSP_Level_ABxC.h"
#include "QX_DSP_Level_AxBplusC.h"
#include "QX_DSP_Level_to_dB.h"
#include "QX_DSP_Metering2.h"
#include "QX_DSP_Multi_Filter.h"
#include "QX_DSP_OSC_Multi_Out_x8.h"
#include "QX_DSP_Pan_Multi.h"
#include "QX_DSP_Pitch_to_PlayRateF.h"
#include "QX_DSP_Pitch_to_PlaybackRate.h"
#include "QX_DSP_SampleUseAnalysis.h"
#include "QX_DSP_Saturation.h"
#include "QX_DSP_Wave_Freq_Display.h"
#include "QX_DSP_XMix.h"
#include "QX_DSP_XMixVol.h"
#include "QX_DSP_dB_to_Level.h"

QX_INTERIM_MODULE(QX_DSP_Level_ABxCxD)
QX_INTERIM_MODULE(QX_DSP_Level_AxB_CD)
QX_INTERIM_MODULE(QX_DSP_Level_FX_BUS)
QX_INTERIM_MODULE(QX_DSP_Dual_Level)
QX_INTERIM_MODULE(QX_DSP_ST_Level)
QX_INTERIM_MODULE(QX_DSP_Noise)
QX_INTERIM_MODULE(QX_DSP_OS_Command)
