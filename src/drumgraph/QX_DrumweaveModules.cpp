// The module classes the graph builder makes for the drum graph, by type-id range.
#include "QX_ControlModules.h"
#include "QX_DrumGraph.h"
#include "QX_ModuleTypeIds.h"
#include "QX_OscWaveTables.h"
#include "QX_SoundModules.h"

namespace {

namespace types = qx::types;

// The four templates here share one parameter list, so that classes with different constructors
// fit the same table column. This one suits a class whose constructor takes just the engine and
// the voice group; the allocator and voice number are accepted and dropped. Each template returns
// a bare new object and keeps no pointer to it.
template <class T>
QX_ModuleBase* plain(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator*, int) {
  return new T(engine, inVoiceGroup);
}

// Collectors and allocators are never voices themselves.
template <class T>
QX_ModuleBase* outsideVoices(QX_EngineFace* engine, int, QX_VoiceAllocator*, int) {
  // The group passed in is ignored: a call with group 3 still constructs the module with group 0.
  return new T(engine, 0);
}

// For classes with the four-argument constructor whose id range is to run without an allocator.
// Null and voice 0 are passed even when the caller supplies an allocator, so the choice depends on
// the table row and not on the call.
template <class T>
QX_ModuleBase* withoutAllocator(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator*, int) {
  return new T(engine, inVoiceGroup, nullptr, 0);
}

// Passes all four arguments through unchanged, so the module learns both its allocator and which
// voice it is.
template <class T>
QX_ModuleBase* withAllocator(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator* allocator,
                             int voice) {
  return new T(engine, inVoiceGroup, allocator, voice);
}

// Joins an id range to its creator at compile time, which lets the whole table be a constant that
// the check below can read.
constexpr QX_ModuleType entry(types::TypeRange range, QX_ModuleCreate create) {
  return {range.first, range.last, create};
}

// Rows must stay in rising id order, so a new range goes where its ids fall, not at the end. A
// class may have several rows: QX_DSP_AD_Lev and QX_DSP_Multi_Filter each appear twice, and the id
// alone decides whether the module gets an allocator.
constexpr QX_ModuleType kModuleTypes[] = {
    entry(types::kFixedValueToVoltTypes, plain<QX_DSP_FixedValueToVolt>),
    entry(types::kFixedValueToIntFloatTypes, plain<QX_DSP_FixedValueToINT_FLOAT>),
    entry(types::kGuiToVGlideTypes, plain<QX_DSP_GUItoV_Glide>),
    entry(types::kGuiToVGlideMultiTypes, plain<QX_DSP_GUItoV_Glide_Multi>),
    entry(types::kGuiMultiABxCTypes, plain<QX_DSP_GUI_Multi_ABxC>),
    entry(types::kGuiMultiAxBCTypes, plain<QX_DSP_GUI_Multi_AxB_C>),
    entry(types::kGuiMultiAxBPlusCxDTypes, plain<QX_DSP_GUI_Multi_AxB_plusC_xD>),
    entry(types::kFloatToVoltTypes, plain<QX_DSP_Float_to_Volt>),
    entry(types::kFloatConverterTypes, plain<QX_DSP_Float_Converter>),
    entry(types::kFloatConverterSwitchTypes, plain<QX_DSP_Float_Converter_Switch>),
    entry(types::kFloatAdderTypes, plain<QX_DSP_Float_Adder>),
    entry(types::kAdderTypes, plain<QX_DSP_Adder>),
    entry(types::kLevelABxCxDTypes, plain<QX_DSP_Level_ABxCxD>),
    entry(types::kLevelABxCTypes, plain<QX_DSP_Level_ABxC>),
    entry(types::kLevelAxBPlusCTypes, plain<QX_DSP_Level_AxBplusC>),
    entry(types::kLevelAxBCDTypes, plain<QX_DSP_Level_AxB_CD>),
    entry(types::kLevelFxBusTypes, plain<QX_DSP_Level_FX_BUS>),
    entry(types::kChoice8To8Types, plain<QX_DSP_8xChoice_to_8>),
    entry(types::kDualLevelTypes, plain<QX_DSP_Dual_Level>),
    entry(types::kStLevelTypes, plain<QX_DSP_ST_Level>),
    entry(types::kXMixTypes, plain<QX_DSP_XMix>),
    entry(types::kXMixVolTypes, plain<QX_DSP_XMixVol>),
    entry(types::kPanMultiTypes, plain<QX_DSP_Pan_Multi>),
    entry(types::kSaturationTypes, plain<QX_DSP_Saturation>),
    entry(types::kDbToLevelTypes, plain<QX_DSP_dB_to_Level>),
    entry(types::kLevelToDbTypes, plain<QX_DSP_Level_to_dB>),
    entry(types::kCompExpKneeMathTypes, plain<QX_DSP_CompExp_Knee_Math>),
    entry(types::kCompressorAhrTypes, plain<QX_DSP_Compressor_AHR>),
    entry(types::kCounterIndexingTypes, plain<QX_DSP_Counter_Indexing>),
    entry(types::kAdLevTypes, withoutAllocator<QX_DSP_AD_Lev>),
    entry(types::kAdLevWithAllocatorTypes, withAllocator<QX_DSP_AD_Lev>),
    entry(types::kSamplePlaybackTypes, withAllocator<QX_DSP_DFD_Inst_SamplePlayback>),
    entry(types::kSampleInfoTypes, plain<QX_DSP_DFD_General_Inst_SampleInfo>),
    entry(types::kSampleUseAnalysisTypes, plain<QX_DSP_SampleUseAnalysis>),
    entry(types::kPitchToPlaybackRateTypes, plain<QX_DSP_Pitch_to_PlaybackRate>),
    entry(types::kPitchToPlayRateFTypes, plain<QX_DSP_Pitch_to_PlayRateF>),
    entry(types::kMetering2Types, plain<QX_DSP_Metering2>),
    entry(types::kOscMultiOutTypes, plain<QX_DSP_OSC_Multi_Out_x8>),
    entry(types::kNoiseTypes, plain<QX_DSP_Noise>),
    entry(types::kLayerFilterTypes, withoutAllocator<QX_DSP_Multi_Filter>),
    entry(types::kVoiceFilterTypes, withAllocator<QX_DSP_Multi_Filter>),
    entry(types::kHostClockTypes, plain<QX_DSP_Host_Clock_x8>),
    entry(types::kMidiAdderTypes, plain<QX_DSP_Midi_Adder>),
    entry(types::kMidiVelocityTypes, plain<QX_DSP_Midi_Velocity>),
    entry(types::kWaveFreqDisplayTypes, plain<QX_DSP_Wave_Freq_Display>),
    entry(types::kOsCommandTypes, plain<QX_DSP_OS_Command>),
    entry(types::kCopyPasteTypes, plain<QX_DSP_Copy_Paste>),
    entry(types::kDrumweaveControlTypes, plain<QX_DSP_Drumweave_Control>),
    entry(types::kNotesSeparatorTypes, plain<QX_DSP_Drumweave_MidiNotesSeparator>),
    entry(types::kStepTriggerTypes, plain<QX_DSP_Drumweave_MidiTrigger>),
    entry(types::kNoteSwitchTypes, plain<QX_DSP_Drumweave_MidiSwitch>),
    entry(types::kFlowLogicTypes, plain<QX_DSP_Drumweave_Flow_Logic>),
    entry(types::kAccentTypes, plain<QX_DSP_Drumweave_Accent>),
    entry(types::kPolyToMonoTypes, outsideVoices<QX_DSP_Poly_to_Mono>),
    entry(types::kMidiToPolyTypes, outsideVoices<QX_DSP_Midi_to_Poly>),
    entry(types::kMidiToPolyGen2Types, outsideVoices<QX_DSP_Midi_to_Poly_Gen2>),
};

// The builder takes the first range that holds an id, so no two may overlap.
constexpr bool inIdOrderWithoutOverlap() {
  // Starting from 0 means the first range must begin at 1 or higher.
  int lastId = 0;
  for (const QX_ModuleType& t : kModuleTypes) {
    // Both ends of a range belong to it. After a range 10 to 19, one starting at 19 fails because
    // 19 <= 19, while one starting at 20 passes. Gaps are allowed, and so is a range of a single
    // id; a range whose last id is below its first is rejected.
    if (t.firstTypeId <= lastId || t.lastTypeId < t.firstTypeId) return false;
    lastId = t.lastTypeId;
  }
  return true;
}
// A misplaced or overlapping row stops the build here, so no check is needed at run time.
static_assert(inIdOrderWithoutOverlap());

}  // namespace

const QX_ModuleFactory& QX_DrumweaveModules() {
  // Built on the first call and shared by all later ones. The count is worked out from the array,
  // so adding a row needs no change here.
  static const QX_ModuleFactory factory{kModuleTypes, sizeof(kModuleTypes) / sizeof(kModuleTypes[0])};
  return factory;
}

const QX_GraphDescription& QX_DrumweaveGraph() {
  // Also built once, on first use. Its initialiser calls QX_DrumweaveModules(), so the factory is
  // complete before the description that points to it and is destroyed after it at exit. The two
  // wave table entries are handed over without being called, so asking for the description
  // generates no tables.
  static const QX_GraphDescription graph{{VSTDSP_Layout, VSTDSP_LayoutCount},
                                         &QX_DrumweaveModules(),
                                         Fixed_DSP_Values_Table,
                                         Generate_Audio_Osc_WaveTables,
                                         Remove_Audio_Osc_WaveTables};
  return graph;
}
