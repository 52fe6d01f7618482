// Module type ids of the drum graph: the range of ids each registered class answers to and
// the id of every module record the layout builds. Layout tables and the graph name modules
// by these ids, so an id never changes meaning.
#pragma once

#include "QX_DSPLayout.h"

namespace qx::types {

inline constexpr int kDrumCount = 8;  // Kick, Snare, Clap, Tom, Perc1, Perc2, HiHat, Cymbal

// The type ids one module class answers to, first to last.
struct TypeRange {
  int first;
  int last;
  constexpr bool contains(int id) const { return id >= first && id <= last; }
};

// ---- Ranges of the registered classes, in id order ----------------------------------------

inline constexpr TypeRange kFixedValueToVoltTypes{6004, 6005};
inline constexpr TypeRange kFixedValueToIntFloatTypes{6007, 6008};
inline constexpr TypeRange kGuiToVGlideTypes{6012, 6013};
inline constexpr TypeRange kGuiToVGlideMultiTypes{6015, 6023};
inline constexpr TypeRange kGuiMultiABxCTypes{6025, 6029};
inline constexpr TypeRange kGuiMultiAxBCTypes{6031, 6034};
inline constexpr TypeRange kGuiMultiAxBPlusCxDTypes{6036, 6039};
inline constexpr TypeRange kFloatToVoltTypes{6051, 6067};
inline constexpr TypeRange kFloatConverterTypes{6069, 6070};
inline constexpr TypeRange kFloatConverterSwitchTypes{6072, 6096};
inline constexpr TypeRange kFloatAdderTypes{6098, 6100};
inline constexpr TypeRange kAdderTypes{6108, 6148};
inline constexpr TypeRange kLevelABxCxDTypes{6158, 6158};
inline constexpr TypeRange kLevelABxCTypes{6166, 6174};
inline constexpr TypeRange kLevelAxBPlusCTypes{6178, 6186};
inline constexpr TypeRange kLevelAxBCDTypes{6192, 6192};
inline constexpr TypeRange kLevelFxBusTypes{6198, 6198};
inline constexpr TypeRange kChoice8To8Types{6219, 6222};
inline constexpr TypeRange kDualLevelTypes{6237, 6239};
inline constexpr TypeRange kStLevelTypes{6241, 6245};
inline constexpr TypeRange kXMixTypes{6252, 6268};
inline constexpr TypeRange kXMixVolTypes{6270, 6278};
inline constexpr TypeRange kPanMultiTypes{6283, 6284};
inline constexpr TypeRange kSaturationTypes{6296, 6304};
inline constexpr TypeRange kDbToLevelTypes{6310, 6318};
inline constexpr TypeRange kLevelToDbTypes{6320, 6328};
inline constexpr TypeRange kCompExpKneeMathTypes{6332, 6340};
inline constexpr TypeRange kCompressorAhrTypes{6342, 6350};
inline constexpr TypeRange kCounterIndexingTypes{6352, 6360};
inline constexpr TypeRange kAdLevTypes{6383, 6415};  // built without an allocator
inline constexpr TypeRange kAdLevWithAllocatorTypes{6417, 6417};
inline constexpr TypeRange kSamplePlaybackTypes{6431, 6479};
inline constexpr TypeRange kSampleInfoTypes{6481, 6489};
inline constexpr TypeRange kSampleUseAnalysisTypes{6493, 6494};
inline constexpr TypeRange kPitchToPlaybackRateTypes{6496, 6504};
inline constexpr TypeRange kPitchToPlayRateFTypes{6506, 6530};
inline constexpr TypeRange kMetering2Types{6539, 6547};
inline constexpr TypeRange kOscMultiOutTypes{6559, 6561};
inline constexpr TypeRange kNoiseTypes{6563, 6564};
inline constexpr TypeRange kLayerFilterTypes{6642, 6666};  // built without an allocator
inline constexpr TypeRange kVoiceFilterTypes{6668, 6676};  // with the voice's allocator
inline constexpr TypeRange kHostClockTypes{6714, 6715};
inline constexpr TypeRange kMidiAdderTypes{6723, 6732};
inline constexpr TypeRange kMidiVelocityTypes{6734, 6734};
inline constexpr TypeRange kWaveFreqDisplayTypes{6738, 6741};
inline constexpr TypeRange kOsCommandTypes{6746, 6746};
inline constexpr TypeRange kCopyPasteTypes{6747, 6763};
inline constexpr TypeRange kDrumweaveControlTypes{6765, 6765};
inline constexpr TypeRange kNotesSeparatorTypes{6766, 6766};
inline constexpr TypeRange kStepTriggerTypes{6767, 6774};
inline constexpr TypeRange kNoteSwitchTypes{6775, 6782};
inline constexpr TypeRange kFlowLogicTypes{6783, 6783};
inline constexpr TypeRange kAccentTypes{6784, 6784};
inline constexpr TypeRange kPolyToMonoTypes{6785, 6801};
inline constexpr TypeRange kMidiToPolyTypes{6804, 6805};
inline constexpr TypeRange kMidiToPolyGen2Types{6811, 6827};

// ---- Records of the control section, in table order -----------------------------------

inline constexpr int kFixedVoltSource = 6005;                  // constant buffers of fixed values
inline constexpr int kFixedNumberSource = 6008;                // fixed values as messages
constexpr int midiAdderType(int drum) { return 6725 + drum; }  // returns deferred note-offs
inline constexpr int kHostClock = 6715;
inline constexpr int kNotesSeparator = 6766;  // live notes per drum, and the Fill rolls
inline constexpr int kSoloCounter = 6099;     // how many drums are soloed
inline constexpr int kFlowAmountAndBendRate = 6032;
inline constexpr int kPitchOffsetAndVolume = 6034;
constexpr int stepCounterType(int drum) { return 6353 + drum; }
// Each drum's three row readers follow one another: Pat, Acc, Flam.
constexpr int patternRowType(int drum) { return 6073 + 3 * drum; }
constexpr int accentRowType(int drum) { return 6074 + 3 * drum; }
constexpr int flamRowType(int drum) { return 6075 + 3 * drum; }
inline constexpr int kFlowLogic = 6783;
inline constexpr int kFlowGlide = 6016;
inline constexpr int kFlowOscillators = 6560;
constexpr int flowAdderType(int drum) { return 6109 + drum; }  // the drum's Flow signal
inline constexpr int kFracturePitch = 6037;
inline constexpr int kFractureStep = 6038;
inline constexpr int kAccent = 6784;
inline constexpr int kChannelLevel = 6039;
inline constexpr int kChannelGlide = 6018;  // level, pan, comp mix, drive, saturation
constexpr int stepTriggerType(int drum) { return 6767 + drum; }
constexpr int noteSwitchType(int drum) { return 6775 + drum; }
inline constexpr int kBendGlide = 6017;  // Bend rate and phase, Body Bend, AM, Filter Bend
inline constexpr int kBendOscillators = 6561;
inline constexpr int kBodyBendSelector = 6220;
inline constexpr int kAmSelector = 6222;
inline constexpr int kFilterBendSelector = 6221;
constexpr int elementLoaderType(int drum) { return 6482 + drum; }
inline constexpr int kLayerGlide = 6021;  // LoFi and Air mixes, Hit and Body levels
inline constexpr int kResonanceGlide = 6023;
inline constexpr int kCutoffGlide = 6022;  // cutoffs, as pitches

// ---- Records of drum k's block --------------------------------------------------------

constexpr int cutoffAdderType(int drum) { return 6133 + drum; }  // the voice filter's cutoff
constexpr int allocatorType(int drum) { return 6812 + drum; }

// The six sample players of a voice; player j plays entry j of the drum's element.
enum SampleLayer : int { kLoFiLayerA, kLoFiLayerB, kHitLayer, kBodyLayer, kAirLayerA, kAirLayerB };
inline constexpr int kSampleLayerCount = 6;
// The three pitch-to-rate converters of a voice: the note's pitch, plus LoFi Tune, plus Hit Tune.
enum PlayRate : int { kNoteRate, kLoFiTuneRate, kHitTuneRate };

// The voice's modules.
constexpr int velocityLevelType(int drum) { return 6052 + drum; }
constexpr int airLevelType(int drum) { return 6060 + drum; }
constexpr int playRateType(int drum, PlayRate rate) { return 6507 + 3 * drum + rate; }
constexpr int samplePlayerType(int drum, SampleLayer layer) { return 6432 + 6 * drum + layer; }
constexpr int loFiMixType(int drum) { return 6253 + drum; }
constexpr int hitFilterType(int drum) { return 6643 + 2 * drum; }
constexpr int hitEnvelopeType(int drum) { return 6385 + 2 * drum; }
constexpr int bodyRateType(int drum) { return 6497 + drum; }
constexpr int bodyEnvelopeType(int drum) { return 6384 + 2 * drum; }
constexpr int airMixType(int drum) { return 6261 + drum; }
constexpr int airFilterType(int drum) { return 6644 + 2 * drum; }
constexpr int layerAdderType(int drum) { return 6117 + drum; }
constexpr int mainEnvelopeType(int drum) { return 6400 + drum; }
constexpr int airEnvelopeType(int drum) { return 6408 + drum; }
constexpr int envelopeAdderType(int drum) { return 6125 + drum; }
constexpr int voiceFilterType(int drum) { return 6669 + drum; }

constexpr int collectorType(int drum) { return 6786 + drum; }
constexpr int modulationStageType(int drum) { return 6167 + drum; }  // the drum x (1 + AM)

// ---- Records of the mix section -------------------------------------------------------

inline constexpr int kCompGainGlide = 6020;
// Drum k's compressor chain, in signal order.
constexpr int compMeterType(int drum) { return 6540 + drum; }
constexpr int compLevelToDbType(int drum) { return 6321 + drum; }
constexpr int compCurveType(int drum) { return 6333 + drum; }
constexpr int compDbToLevelType(int drum) { return 6311 + drum; }
constexpr int compSmootherType(int drum) { return 6343 + drum; }
constexpr int compMixType(int drum) { return 6271 + drum; }
constexpr int saturationType(int drum) { return 6297 + drum; }
constexpr int finalAdderType(int drum) { return 6141 + drum; }  // saturation plus direct Air
constexpr int panPositionType(int drum) { return 6179 + drum; }
inline constexpr int kLevelDisplayLow = 6740;   // Kick to Tom
inline constexpr int kLevelDisplayHigh = 6741;  // Perc1 to Cymbal
inline constexpr int kPanMixer = 6284;          // the output module, last in the graph

// ---- Every id the layout uses lies in its class's range -------------------------------

constexpr bool holdsEveryDrum(TypeRange range, int (*type)(int)) {
  for (int d = 0; d < kDrumCount; ++d)
    if (!range.contains(type(d))) return false;
  return true;
}

static_assert(kFixedValueToVoltTypes.contains(kFixedVoltSource));
static_assert(kFixedValueToIntFloatTypes.contains(kFixedNumberSource));
static_assert(holdsEveryDrum(kMidiAdderTypes, midiAdderType));
static_assert(kHostClockTypes.contains(kHostClock));
static_assert(kNotesSeparatorTypes.contains(kNotesSeparator));
static_assert(kFloatAdderTypes.contains(kSoloCounter));
static_assert(kGuiMultiAxBCTypes.contains(kFlowAmountAndBendRate) &&
              kGuiMultiAxBCTypes.contains(kPitchOffsetAndVolume));
static_assert(holdsEveryDrum(kCounterIndexingTypes, stepCounterType));
static_assert(holdsEveryDrum(kFloatConverterSwitchTypes, patternRowType) &&
              holdsEveryDrum(kFloatConverterSwitchTypes, accentRowType) &&
              holdsEveryDrum(kFloatConverterSwitchTypes, flamRowType));
static_assert(kFlowLogicTypes.contains(kFlowLogic) && kAccentTypes.contains(kAccent));
static_assert(kOscMultiOutTypes.contains(kFlowOscillators) &&
              kOscMultiOutTypes.contains(kBendOscillators));
static_assert(kGuiMultiAxBPlusCxDTypes.contains(kFracturePitch) &&
              kGuiMultiAxBPlusCxDTypes.contains(kFractureStep) &&
              kGuiMultiAxBPlusCxDTypes.contains(kChannelLevel));
static_assert(holdsEveryDrum(kStepTriggerTypes, stepTriggerType));
static_assert(holdsEveryDrum(kNoteSwitchTypes, noteSwitchType));
static_assert(kChoice8To8Types.contains(kBodyBendSelector) &&
              kChoice8To8Types.contains(kAmSelector) &&
              kChoice8To8Types.contains(kFilterBendSelector));
static_assert(holdsEveryDrum(kSampleInfoTypes, elementLoaderType));
static_assert(kGuiToVGlideMultiTypes.contains(kFlowGlide) &&
              kGuiToVGlideMultiTypes.contains(kBendGlide) &&
              kGuiToVGlideMultiTypes.contains(kChannelGlide) &&
              kGuiToVGlideMultiTypes.contains(kLayerGlide) &&
              kGuiToVGlideMultiTypes.contains(kResonanceGlide) &&
              kGuiToVGlideMultiTypes.contains(kCutoffGlide) &&
              kGuiToVGlideMultiTypes.contains(kCompGainGlide));
static_assert(holdsEveryDrum(kAdderTypes, flowAdderType) &&
              holdsEveryDrum(kAdderTypes, cutoffAdderType) &&
              holdsEveryDrum(kAdderTypes, layerAdderType) &&
              holdsEveryDrum(kAdderTypes, envelopeAdderType) &&
              holdsEveryDrum(kAdderTypes, finalAdderType));
static_assert(holdsEveryDrum(kMidiToPolyGen2Types, allocatorType));
static_assert(holdsEveryDrum(kFloatToVoltTypes, velocityLevelType) &&
              holdsEveryDrum(kFloatToVoltTypes, airLevelType));
static_assert(kPitchToPlayRateFTypes.contains(playRateType(0, kNoteRate)) &&
              kPitchToPlayRateFTypes.contains(playRateType(kDrumCount - 1, kHitTuneRate)));
static_assert(kSamplePlaybackTypes.contains(samplePlayerType(0, kLoFiLayerA)) &&
              kSamplePlaybackTypes.contains(samplePlayerType(kDrumCount - 1, kAirLayerB)));
static_assert(holdsEveryDrum(kXMixTypes, loFiMixType) && holdsEveryDrum(kXMixTypes, airMixType));
static_assert(holdsEveryDrum(kLayerFilterTypes, hitFilterType) &&
              holdsEveryDrum(kLayerFilterTypes, airFilterType));
static_assert(holdsEveryDrum(kVoiceFilterTypes, voiceFilterType));
static_assert(holdsEveryDrum(kAdLevTypes, hitEnvelopeType) &&
              holdsEveryDrum(kAdLevTypes, bodyEnvelopeType) &&
              holdsEveryDrum(kAdLevTypes, mainEnvelopeType) &&
              holdsEveryDrum(kAdLevTypes, airEnvelopeType));
static_assert(holdsEveryDrum(kPitchToPlaybackRateTypes, bodyRateType));
static_assert(holdsEveryDrum(kPolyToMonoTypes, collectorType));
static_assert(holdsEveryDrum(kLevelABxCTypes, modulationStageType));
static_assert(holdsEveryDrum(kMetering2Types, compMeterType));
static_assert(holdsEveryDrum(kLevelToDbTypes, compLevelToDbType));
static_assert(holdsEveryDrum(kCompExpKneeMathTypes, compCurveType));
static_assert(holdsEveryDrum(kDbToLevelTypes, compDbToLevelType));
static_assert(holdsEveryDrum(kCompressorAhrTypes, compSmootherType));
static_assert(holdsEveryDrum(kXMixVolTypes, compMixType));
static_assert(holdsEveryDrum(kSaturationTypes, saturationType));
static_assert(holdsEveryDrum(kLevelAxBPlusCTypes, panPositionType));
static_assert(kWaveFreqDisplayTypes.contains(kLevelDisplayLow) &&
              kWaveFreqDisplayTypes.contains(kLevelDisplayHigh));
static_assert(kPanMultiTypes.contains(kPanMixer));

// The builder treats collectors and allocators by their ids (QX_DSPLayout.h).
static_assert(kPolyToMonoTypes.first >= kFirstCollectorType &&
              kPolyToMonoTypes.last <= kLastCollectorType);
static_assert(kMidiToPolyTypes.first >= kFirstAllocatorType &&
              kMidiToPolyGen2Types.last <= kLastAllocatorType);
static_assert(kFixedValueToVoltTypes.first >= kFirstModuleType &&
              kMidiToPolyGen2Types.last <= kLastModuleType);

}  // namespace qx::types
