// The module classes the graph builder makes for the drum graph, by type-id range.
#include "QX_DrumGraph.h"
#include "QX_DSP_FixedValueToINT_FLOAT.h"
#include "QX_DSP_FixedValueToVolt.h"
#include "QX_DSP_Midi_Adder.h"
#include "QX_DSP_Midi_to_Poly.h"
#include "QX_DSP_Midi_to_Poly_Gen2.h"
#include "QX_DSP_Pan_Multi.h"
#include "QX_OscWaveTables.h"
#include "QX_DSP_Poly_to_Mono.h"
#include "QX_SoundModules.h"

namespace {

template <class T>
QX_ModuleBase* plain(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator*, int) {
  return new T(engine, inVoiceGroup);
}

// Collectors and allocators are never voices themselves.
template <class T>
QX_ModuleBase* outsideVoices(QX_EngineFace* engine, int, QX_VoiceAllocator*, int) {
  return new T(engine, 0);
}

template <class T>
QX_ModuleBase* withoutAllocator(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator*, int) {
  return new T(engine, inVoiceGroup, nullptr, 0);
}

template <class T>
QX_ModuleBase* withAllocator(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator* allocator,
                             int voice) {
  return new T(engine, inVoiceGroup, allocator, voice);
}

const QX_ModuleType kModuleTypes[] = {
    {6004, 6005, plain<QX_DSP_FixedValueToVolt>},
    {6007, 6008, plain<QX_DSP_FixedValueToINT_FLOAT>},
    {6012, 6013, plain<QX_DSP_GUItoV_Glide>},
    {6015, 6023, plain<QX_DSP_GUItoV_Glide_Multi>},
    {6025, 6029, plain<QX_DSP_GUI_Multi_ABxC>},
    {6031, 6034, plain<QX_DSP_GUI_Multi_AxB_C>},
    {6036, 6039, plain<QX_DSP_GUI_Multi_AxB_plusC_xD>},
    {6051, 6067, plain<QX_DSP_Float_to_Volt>},
    {6069, 6070, plain<QX_DSP_Float_Converter>},
    {6072, 6096, plain<QX_DSP_Float_Converter_Switch>},
    {6098, 6100, plain<QX_DSP_Float_Adder>},
    {6108, 6148, plain<QX_DSP_Adder>},
    {6158, 6158, plain<QX_DSP_Level_ABxCxD>},
    {6166, 6174, plain<QX_DSP_Level_ABxC>},
    {6178, 6186, plain<QX_DSP_Level_AxBplusC>},
    {6192, 6192, plain<QX_DSP_Level_AxB_CD>},
    {6198, 6198, plain<QX_DSP_Level_FX_BUS>},
    {6219, 6222, plain<QX_DSP_8xChoice_to_8>},
    {6237, 6239, plain<QX_DSP_Dual_Level>},
    {6241, 6245, plain<QX_DSP_ST_Level>},
    {6252, 6268, plain<QX_DSP_XMix>},
    {6270, 6278, plain<QX_DSP_XMixVol>},
    {6283, 6284, plain<QX_DSP_Pan_Multi>},
    {6296, 6304, plain<QX_DSP_Saturation>},
    {6310, 6318, plain<QX_DSP_dB_to_Level>},
    {6320, 6328, plain<QX_DSP_Level_to_dB>},
    {6332, 6340, plain<QX_DSP_CompExp_Knee_Math>},
    {6342, 6350, plain<QX_DSP_Compressor_AHR>},
    {6352, 6360, plain<QX_DSP_Counter_Indexing>},
    {6383, 6415, withoutAllocator<QX_DSP_AD_Lev>},
    {6417, 6417, withAllocator<QX_DSP_AD_Lev>},
    {6431, 6479, withAllocator<QX_DSP_DFD_Inst_SamplePlayback>},
    {6481, 6489, plain<QX_DSP_DFD_General_Inst_SampleInfo>},
    {6493, 6494, plain<QX_DSP_SampleUseAnalysis>},
    {6496, 6504, plain<QX_DSP_Pitch_to_PlaybackRate>},
    {6506, 6530, plain<QX_DSP_Pitch_to_PlayRateF>},
    {6539, 6547, plain<QX_DSP_Metering2>},
    {6559, 6561, plain<QX_DSP_OSC_Multi_Out_x8>},
    {6563, 6564, plain<QX_DSP_Noise>},
    {6642, 6666, withoutAllocator<QX_DSP_Multi_Filter>},
    {6668, 6676, withAllocator<QX_DSP_Multi_Filter>},
    {6714, 6715, plain<QX_DSP_Host_Clock_x8>},
    {6723, 6732, plain<QX_DSP_Midi_Adder>},
    {6734, 6734, plain<QX_DSP_Midi_Velocity>},
    {6738, 6741, plain<QX_DSP_Wave_Freq_Display>},
    {6746, 6746, plain<QX_DSP_OS_Command>},
    {6747, 6763, plain<QX_DSP_Copy_Paste>},
    {6765, 6765, plain<QX_DSP_Drumweave_Control>},
    {6766, 6766, plain<QX_DSP_Drumweave_MidiNotesSeparator>},
    {6767, 6774, plain<QX_DSP_Drumweave_MidiTrigger>},
    {6775, 6782, plain<QX_DSP_Drumweave_MidiSwitch>},
    {6783, 6783, plain<QX_DSP_Drumweave_Flow_Logic>},
    {6784, 6784, plain<QX_DSP_Drumweave_Accent>},
    {6785, 6801, outsideVoices<QX_DSP_Poly_to_Mono>},
    {6804, 6805, outsideVoices<QX_DSP_Midi_to_Poly>},
    {6811, 6827, outsideVoices<QX_DSP_Midi_to_Poly_Gen2>},
};

}  // namespace

const QX_ModuleFactory& QX_DrumweaveModules() {
  static const QX_ModuleFactory factory{kModuleTypes, sizeof(kModuleTypes) / sizeof(kModuleTypes[0])};
  return factory;
}

const QX_GraphDescription& QX_DrumweaveGraph() {
  static const QX_GraphDescription graph{{VSTDSP_Layout, VSTDSP_LayoutCount},
                                         &QX_DrumweaveModules(),
                                         Fixed_DSP_Values_Table,
                                         Generate_Audio_Osc_WaveTables,
                                         Remove_Audio_Osc_WaveTables};
  return graph;
}
