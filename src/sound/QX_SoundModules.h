// Sound module classes that so far only take their place in the graph.
#pragma once

#include "QX_ControlModules.h"

QX_INTERIM_MODULE(QX_DSP_Level_ABxCxD)
QX_INTERIM_MODULE(QX_DSP_Level_ABxC)
QX_INTERIM_MODULE(QX_DSP_Level_AxBplusC)
QX_INTERIM_MODULE(QX_DSP_Level_AxB_CD)
QX_INTERIM_MODULE(QX_DSP_Level_FX_BUS)
QX_INTERIM_MODULE(QX_DSP_Dual_Level)
QX_INTERIM_MODULE(QX_DSP_ST_Level)
QX_INTERIM_MODULE(QX_DSP_XMix)
QX_INTERIM_MODULE(QX_DSP_XMixVol)
QX_INTERIM_MODULE(QX_DSP_Saturation)
QX_INTERIM_MODULE(QX_DSP_dB_to_Level)
QX_INTERIM_MODULE(QX_DSP_Level_to_dB)
QX_INTERIM_MODULE(QX_DSP_CompExp_Knee_Math)
QX_INTERIM_MODULE(QX_DSP_Compressor_AHR)
QX_INTERIM_MODULE(QX_DSP_DFD_General_Inst_SampleInfo)
QX_INTERIM_MODULE(QX_DSP_SampleUseAnalysis)
QX_INTERIM_MODULE(QX_DSP_Pitch_to_PlaybackRate)
QX_INTERIM_MODULE(QX_DSP_Pitch_to_PlayRateF)
QX_INTERIM_MODULE(QX_DSP_Metering2)
QX_INTERIM_MODULE(QX_DSP_OSC_Multi_Out_x8)
QX_INTERIM_MODULE(QX_DSP_Noise)
QX_INTERIM_MODULE(QX_DSP_Wave_Freq_Display)
QX_INTERIM_MODULE(QX_DSP_OS_Command)

// Classes whose constructors take the voice allocator and the voice (none for the
// forms built outside a voice's reach).
class QX_DSP_AD_Lev : public QX_InterimVoiceModule {
 public:
  using QX_InterimVoiceModule::QX_InterimVoiceModule;
};

class QX_DSP_DFD_Inst_SamplePlayback : public QX_InterimVoiceModule {
 public:
  using QX_InterimVoiceModule::QX_InterimVoiceModule;
};

class QX_DSP_Multi_Filter : public QX_InterimVoiceModule {
 public:
  using QX_InterimVoiceModule::QX_InterimVoiceModule;
};
