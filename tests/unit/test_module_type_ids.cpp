// The named module type ids: the registry builds each of them as the class the layout
// means by it, for every drum.
#include <gtest/gtest.h>

#include <memory>

#include "QX_HeadlessEditor.h"
#include "QX_ControlModules.h"
#include "QX_HeadlessEditor.h"
#include "QX_DrumGraph.h"
#include "QX_ModuleTypeIds.h"
#include "QX_SoundModules.h"
#include "host_fixture.h"

using namespace qx::types;

namespace {

// The cast looks at the object's real class, so a class derived from T passes as well, and a null
// module gives false.
template <class T>
bool isA(const QX_ModuleBase* m) {
  return dynamic_cast<const T*>(m) != nullptr;
}

// A named id or per-drum family and the class its modules must have.
struct Family {
  // The id or function name as written in the table, used only in failure messages.
  const char* name;
  // Gives the id for a drum. A single id ignores the argument and returns the same value for each
  // drum, so both tests can loop over the drums without treating the two kinds apart.
  int (*type)(int drum);
  // Points at an instance of isA, which lets rows for different classes sit in one array.
  bool (*hasClass)(const QX_ModuleBase*);
};

// The lambda captures nothing and so converts to the plain function pointer in Family; id is
// pasted into its body as text, which is why no capture is needed.
#define ONE(id, Class) {#id, [](int) { return id; }, isA<Class>}
#define PER_DRUM(fn, Class) {#fn, [](int d) { return fn(d); }, isA<Class>}
// For families with a second argument, such as the layer of a sample player. Each value needs a
// row of its own, and its name joins both parts, as in playRateType/kNoteRate.
#define PER_DRUM2(fn, arg, Class) {#fn "/" #arg, [](int d) { return fn(d, arg); }, isA<Class>}

// Both tests below read this table: the first builds each row for each drum, the second takes the
// rows as the full set of named ids. A module id that is new in the layout therefore needs a row
// here with its class, or the second test fails. Several ids share a class, such as the glides, so
// a row fixes the class of an id and not its role.
const Family kFamilies[] = {
    ONE(kFixedVoltSource, QX_DSP_FixedValueToVolt),
    ONE(kFixedNumberSource, QX_DSP_FixedValueToINT_FLOAT),
    PER_DRUM(midiAdderType, QX_DSP_Midi_Adder),
    ONE(kHostClock, QX_DSP_Host_Clock_x8),
    ONE(kNotesSeparator, QX_DSP_Drumweave_MidiNotesSeparator),
    ONE(kSoloCounter, QX_DSP_Float_Adder),
    ONE(kFlowAmountAndBendRate, QX_DSP_GUI_Multi_AxB_C),
    ONE(kPitchOffsetAndVolume, QX_DSP_GUI_Multi_AxB_C),
    PER_DRUM(stepCounterType, QX_DSP_Counter_Indexing),
    PER_DRUM(patternRowType, QX_DSP_Float_Converter_Switch),
    PER_DRUM(accentRowType, QX_DSP_Float_Converter_Switch),
    PER_DRUM(flamRowType, QX_DSP_Float_Converter_Switch),
    ONE(kFlowLogic, QX_DSP_Drumweave_Flow_Logic),
    ONE(kFlowGlide, QX_DSP_GUItoV_Glide_Multi),
    ONE(kFlowOscillators, QX_DSP_OSC_Multi_Out_x8),
    PER_DRUM(flowAdderType, QX_DSP_Adder),
    ONE(kFracturePitch, QX_DSP_GUI_Multi_AxB_plusC_xD),
    ONE(kFractureStep, QX_DSP_GUI_Multi_AxB_plusC_xD),
    ONE(kAccent, QX_DSP_Drumweave_Accent),
    ONE(kChannelLevel, QX_DSP_GUI_Multi_AxB_plusC_xD),
    ONE(kChannelGlide, QX_DSP_GUItoV_Glide_Multi),
    PER_DRUM(stepTriggerType, QX_DSP_Drumweave_MidiTrigger),
    PER_DRUM(noteSwitchType, QX_DSP_Drumweave_MidiSwitch),
    ONE(kBendGlide, QX_DSP_GUItoV_Glide_Multi),
    ONE(kBendOscillators, QX_DSP_OSC_Multi_Out_x8),
    ONE(kBodyBendSelector, QX_DSP_8xChoice_to_8),
    ONE(kAmSelector, QX_DSP_8xChoice_to_8),
    ONE(kFilterBendSelector, QX_DSP_8xChoice_to_8),
    PER_DRUM(elementLoaderType, QX_DSP_DFD_General_Inst_SampleInfo),
    ONE(kLayerGlide, QX_DSP_GUItoV_Glide_Multi),
    ONE(kResonanceGlide, QX_DSP_GUItoV_Glide_Multi),
    ONE(kCutoffGlide, QX_DSP_GUItoV_Glide_Multi),
    PER_DRUM(cutoffAdderType, QX_DSP_Adder),
    PER_DRUM(allocatorType, QX_DSP_Midi_to_Poly_Gen2),
    PER_DRUM(velocityLevelType, QX_DSP_Float_to_Volt),
    PER_DRUM(airLevelType, QX_DSP_Float_to_Volt),
    PER_DRUM2(playRateType, kNoteRate, QX_DSP_Pitch_to_PlayRateF),
    PER_DRUM2(playRateType, kLoFiTuneRate, QX_DSP_Pitch_to_PlayRateF),
    PER_DRUM2(playRateType, kHitTuneRate, QX_DSP_Pitch_to_PlayRateF),
    PER_DRUM2(samplePlayerType, kLoFiLayerA, QX_DSP_DFD_Inst_SamplePlayback),
    PER_DRUM2(samplePlayerType, kLoFiLayerB, QX_DSP_DFD_Inst_SamplePlayback),
    PER_DRUM2(samplePlayerType, kHitLayer, QX_DSP_DFD_Inst_SamplePlayback),
    PER_DRUM2(samplePlayerType, kBodyLayer, QX_DSP_DFD_Inst_SamplePlayback),
    PER_DRUM2(samplePlayerType, kAirLayerA, QX_DSP_DFD_Inst_SamplePlayback),
    PER_DRUM2(samplePlayerType, kAirLayerB, QX_DSP_DFD_Inst_SamplePlayback),
    PER_DRUM(loFiMixType, QX_DSP_XMix),
    PER_DRUM(hitFilterType, QX_DSP_Multi_Filter),
    PER_DRUM(hitEnvelopeType, QX_DSP_AD_Lev),
    PER_DRUM(bodyRateType, QX_DSP_Pitch_to_PlaybackRate),
    PER_DRUM(bodyEnvelopeType, QX_DSP_AD_Lev),
    PER_DRUM(airMixType, QX_DSP_XMix),
    PER_DRUM(airFilterType, QX_DSP_Multi_Filter),
    PER_DRUM(layerAdderType, QX_DSP_Adder),
    PER_DRUM(mainEnvelopeType, QX_DSP_AD_Lev),
    PER_DRUM(airEnvelopeType, QX_DSP_AD_Lev),
    PER_DRUM(envelopeAdderType, QX_DSP_Adder),
    PER_DRUM(voiceFilterType, QX_DSP_Multi_Filter),
    PER_DRUM(collectorType, QX_DSP_Poly_to_Mono),
    PER_DRUM(modulationStageType, QX_DSP_Level_ABxC),
    ONE(kCompGainGlide, QX_DSP_GUItoV_Glide_Multi),
    PER_DRUM(compMeterType, QX_DSP_Metering2),
    PER_DRUM(compLevelToDbType, QX_DSP_Level_to_dB),
    PER_DRUM(compCurveType, QX_DSP_CompExp_Knee_Math),
    PER_DRUM(compDbToLevelType, QX_DSP_dB_to_Level),
    PER_DRUM(compSmootherType, QX_DSP_Compressor_AHR),
    PER_DRUM(compMixType, QX_DSP_XMixVol),
    PER_DRUM(saturationType, QX_DSP_Saturation),
    PER_DRUM(finalAdderType, QX_DSP_Adder),
    PER_DRUM(panPositionType, QX_DSP_Level_AxBplusC),
    ONE(kLevelDisplayLow, QX_DSP_Wave_Freq_Display),
    ONE(kLevelDisplayHigh, QX_DSP_Wave_Freq_Display),
    ONE(kPanMixer, QX_DSP_Pan_Multi),
};

#undef ONE
#undef PER_DRUM
#undef PER_DRUM2

TEST(ModuleTypeIds, EachNamedIdBuildsItsClassForEveryDrum) {
  // The modules are created with this engine as their owner, so it is declared outside the loops
  // and outlives each of them.
  QX_HeadlessPlugin engine(dwtest::quietHost);
  const QX_ModuleFactory& factory = QX_DrumweaveModules();
  for (const Family& f : kFamilies)
    for (int d = 0; d < kDrumCount; ++d) {
      // An id the registry does not know gives a null function. The assertion on the next line
      // then ends the whole test, because the pointer is called right after it.
      const QX_ModuleCreate create = factory.find(f.type(d));
      ASSERT_NE(create, nullptr) << f.name << " drum " << d;
      // Each module is deleted at the end of its pass, before the next one is created with the
      // same index 0.
      const std::unique_ptr<QX_ModuleBase> m(create(&engine, 0, nullptr, 0));
      // Unlike the null check above, a wrong class does not stop the loops, so one run lists each
      // mismatch with its drum and id.
      EXPECT_TRUE(f.hasClass(m.get())) << f.name << " drum " << d << ": id " << f.type(d);
    }
}

// Each layout record of a module has a name here.
TEST(ModuleTypeIds, EveryModuleRecordIsNamed) {
  // Tries each row with each drum until an id matches. This is a plain search, repeated for each
  // layout record, which is fast enough for tables of this size and needs no second list of ids to
  // keep in step.
  auto named = [](int type) {
    for (const Family& f : kFamilies)
      for (int d = 0; d < kDrumCount; ++d)
        if (f.type(d) == type) return true;
    return false;
  };
  for (int r = 0; r < VSTDSP_LayoutCount; ++r) {
    const int type = VSTDSP_Layout[r].type;
    // Types from kLayoutVoiceGroup upwards mark the structure of the layout, such as voice groups,
    // and build no module, so they have no row in the table. A module id must stay below that
    // value, or it would be skipped here without a message.
    if (type >= qx::kLayoutVoiceGroup) continue;
    EXPECT_TRUE(named(type)) << "record " << r << ": id " << type;
  }
}

}  // namespace
