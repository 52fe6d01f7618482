// The drum graph's DSP layout table, generated at compile time from per-drum, per-channel
// and per-step rules.
#include "QX_DSP_8xChoice_to_8.h"
#include "QX_DSP_AD_Lev.h"
#include "QX_DSP_Adder.h"
#include "QX_DSP_CompExp_Knee_Math.h"
#include "QX_DSP_Compressor_AHR.h"
#include "QX_DSP_Counter_Indexing.h"
#include "QX_DSP_DFD_General_Inst_SampleInfo.h"
#include "QX_DSP_DFD_Inst_SamplePlayback.h"
#include "QX_DSP_Drumweave_Accent.h"
#include "QX_DSP_Drumweave_Flow_Logic.h"
#include "QX_DSP_Drumweave_MidiNotesSeparator.h"
#include "QX_DSP_Drumweave_MidiSwitch.h"
#include "QX_DSP_Drumweave_MidiTrigger.h"
#include "QX_DSP_FixedValueToINT_FLOAT.h"
#include "QX_DSP_FixedValueToVolt.h"
#include "QX_DSP_Float_Adder.h"
#include "QX_DSP_Float_Converter_Switch.h"
#include "QX_DSP_Float_to_Volt.h"
#include "QX_DSP_GUI_Multi_AxB_C.h"
#include "QX_DSP_GUI_Multi_AxB_plusC_xD.h"
#include "QX_DSP_GUItoV_Glide_Multi.h"
#include "QX_DSP_Host_Clock_x8.h"
#include "QX_DSP_Level_ABxC.h"
#include "QX_DSP_Level_AxBplusC.h"
#include "QX_DSP_Level_to_dB.h"
#include "QX_DSP_Metering2.h"
#include "QX_DSP_Midi_Adder.h"
#include "QX_DSP_Midi_to_Poly_Gen2.h"
#include "QX_DSP_Multi_Filter.h"
#include "QX_DSP_OSC_Multi_Out_x8.h"
#include "QX_DSP_Pan_Multi.h"
#include "QX_DSP_Pitch_to_PlayRateF.h"
#include "QX_DSP_Pitch_to_PlaybackRate.h"
#include "QX_DSP_Poly_to_Mono.h"
#include "QX_DSP_Saturation.h"
#include "QX_DSP_Wave_Freq_Display.h"
#include "QX_DSP_XMix.h"
#include "QX_DSP_XMixVol.h"
#include "QX_DSP_dB_to_Level.h"
#include "QX_DrumGraph.h"
#include "QX_EngineConstants.h"
#include "QX_ModuleBase.h"
#include "QX_ModuleTypeIds.h"
#include "QX_TagMap.h"

namespace {

namespace pt = qx::paramtable;
using namespace qx::types;

constexpr int kDrums = kDrumCount;
static_assert(kDrums == pt::kDrumCount);
constexpr int kSnare = 1;  // drums in the order of pt::kDrumWords
constexpr int kVoices = 16;
// The sum of 95 control records, 8 drum blocks of 29, 76 mix records and the end record. It is
// also the size of the record array: a number too small stops the compile in LayoutWriter::open(),
// and one too large fails the assertion on the count below the table. Adding or removing a record
// means changing it.
constexpr int kRecordCount = 404;

// The module classes by their roles in the layout.
using VoltSource = QX_DSP_FixedValueToVolt;
using NumberSource = QX_DSP_FixedValueToINT_FLOAT;
using MidiAdder = QX_DSP_Midi_Adder;
using Clock = QX_DSP_Host_Clock_x8;
using Separator = QX_DSP_Drumweave_MidiNotesSeparator;
using SoloCounter = QX_DSP_Float_Adder;
using Calc = QX_DSP_GUI_Multi_AxB_C;
using Calc4 = QX_DSP_GUI_Multi_AxB_plusC_xD;
using Counter = QX_DSP_Counter_Indexing;
using RowReader = QX_DSP_Float_Converter_Switch;
using FlowLogic = QX_DSP_Drumweave_Flow_Logic;
using Accent = QX_DSP_Drumweave_Accent;
using Glide = QX_DSP_GUItoV_Glide_Multi;
using Oscillators = QX_DSP_OSC_Multi_Out_x8;
using Adder = QX_DSP_Adder;
using Trigger = QX_DSP_Drumweave_MidiTrigger;
using Switch = QX_DSP_Drumweave_MidiSwitch;
using Selector = QX_DSP_8xChoice_to_8;
using Loader = QX_DSP_DFD_General_Inst_SampleInfo;
using Allocator = QX_DSP_Midi_to_Poly_Gen2;
using VelocityLevel = QX_DSP_Float_to_Volt;
using PitchRate = QX_DSP_Pitch_to_PlayRateF;
using BodyRate = QX_DSP_Pitch_to_PlaybackRate;
using Player = QX_DSP_DFD_Inst_SamplePlayback;
using Crossfader = QX_DSP_XMix;
using Filter = QX_DSP_Multi_Filter;
using Envelope = QX_DSP_AD_Lev;
using Collector = QX_DSP_Poly_to_Mono;
using ModulationStage = QX_DSP_Level_ABxC;
using Meter = QX_DSP_Metering2;
using LevelToDb = QX_DSP_Level_to_dB;
using CompCurve = QX_DSP_CompExp_Knee_Math;
using DbToLevel = QX_DSP_dB_to_Level;
using Smoother = QX_DSP_Compressor_AHR;
using CompMix = QX_DSP_XMixVol;
using Saturation = QX_DSP_Saturation;
using PanPosition = QX_DSP_Level_AxBplusC;
using Display = QX_DSP_Wave_Freq_Display;
using PanMixer = QX_DSP_Pan_Multi;

// Players read their rate from either converter class on the same output.
static_assert(int{PitchRate::kOutRate} == int{BodyRate::kOutRate});

// ---- What the shared multi-channel modules carry: drum k's value is channel run + k -------

namespace flowAndBend {  // kFlowAmountAndBendRate
// Runs start 10 channels apart and the eight drums take the first eight of each ten, so drum 3's
// bend rate is channel 10 + 3 = 13. More than ten drums would make one run spill into the next.
constexpr int kFlowAmount = 0, kBendRate = 10;
}
namespace pitchAndVolume {  // kPitchOffsetAndVolume
constexpr int kPitchOffset = 0, kVolume = 10;
}
namespace flowGlide {
constexpr int kAmount = 0, kFrequency = 10, kPhase = 20, kRandomOffset = 30, kPan = 40;
}
namespace bendGlide {
constexpr int kRate = 0, kPhase = 10, kBodyBend = 20, kAm = 30, kFilterBend = 40;
}
namespace channelGlide {
constexpr int kLevel = 0, kPan = 10, kCompMix = 20, kDrive = 30, kSaturation = 40;
}
namespace layerGlide {
constexpr int kLoFiMix = 0, kAirMix = 10, kHitLevel = 20, kBodyLevel = 30;
}
namespace filterGlide {  // the cutoff and the resonance glides alike
constexpr int kVoice = 0, kHit = 10, kAir = 20;
}
namespace compGainGlide {
constexpr int kGain = 0;
}

// Inputs of the adders and the collector by what they carry.
constexpr int kFlowOscillatorIn = 0, kFlowOffsetIn = 1;
constexpr int kCutoffIn = 0, kFilterBendIn = 1;
constexpr int kLoFiIn = 0, kBodyIn = 1, kHitIn = 2;
// The envelope adder and the final adder count the Air input only while the selectors agree.
constexpr int kDryIn = 0, kAirIn = 1;
// Direct Air has a collector channel of its own because it takes another way out: channel 0 goes
// through modulation, compressor and saturation, while channel 1 joins the drum after them, in the
// final adder.
constexpr int kVoiceChannel = 0, kDirectAirChannel = 1;

// ---- The two constant sources ---------------------------------------------------------

// The fixed-value entry on each value pin, in pin order: output n carries entry n's value.
// Entries 0 to 50, but 39, hold their own number.
constexpr int kVoltEntries[] = {0, 5, 10, 1, 134, 6, 130, 3, 2, 128, 11, 67, 107, 154, 15, 50, 152};
// Output and entry numbers are the same up to 25 and part after that: output 26 carries entry 154
// (-4.25) and output 36 entry 128 (-5). The links in this table look the output up by entry, so
// the list can be reordered or extended and they follow, but an entry they use can't be taken out.
constexpr int kNumberEntries[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,
                                  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
                                  22,  23,  24,  25,  154, 155, 134, 57,  146, 147, 148,
                                  149, 129, 150, 128, 55,  93,  130, 133, 59,  156};

// Not constexpr: evaluating a call to it stops the compile, so a descriptor that does not
// fit its fields never makes it into the table.
void descriptorOutOfRange() {}

// While ok is true the non-constexpr call is not evaluated, so the functions that use this check
// can still run at compile time.
constexpr void require(bool ok) {
  if (!ok) descriptorOutOfRange();
}

// Turns an entry number into the output of the source that carries it, by its position in the
// source's list: entry 10 is output 2 of the volt source, since kVoltEntries begins 0, 5, 10. With
// an entry listed twice the first position would win.
template <int N>
constexpr int outputCarrying(const int (&entries)[N], int entry) {
  for (int n = 0; n < N; ++n)
    if (entries[n] == entry) return n;
  // Reached when the source doesn't carry the entry. The compile stops here, so a constant must be
  // listed for its source before a link can use it; the return below only gives the function a
  // value on this path.
  require(false);
  return 0;
}

// Appends records and their descriptors in table order; unused descriptors end the list.
class LayoutWriter {
 public:
  QX_DSPLayoutRecord records[kRecordCount]{};
  // Records opened so far. Links go into the last opened record, records[count - 1], so the order
  // of calls decides which module a link belongs to. A link written before the first record would
  // index -1, which is not a constant expression and stops the compile.
  int count = 0;

  // Starts a module's record; the links that follow belong to it until the next record is opened.
  // Only module types pass here: group(), groupEnd() and end() write their marks through open(),
  // without this range check.
  constexpr LayoutWriter& module(int type) {
    require(type >= qx::kFirstModuleType && type <= qx::kLastModuleType);
    return open(type);
  }
  // Tags, fixed-value entries and module types share the descriptor's one source field. Each kind
  // is held to its own range before it gets there, because the later cast to 16 bits would change
  // a number that is too large without an error.
  constexpr LayoutWriter& tag(int pin, int tag) {
    require(tag >= 0 && tag < qx::kTagCount);
    return input(pin, 0, tag);
  }
  constexpr LayoutWriter& fixed(int pin, int entry) {
    require(entry >= 0 && entry < 256);
    return input(pin, 0, qx::kFirstFixedValueSource + entry);
  }
  // A source is named by its module type and not by its position in the table, so a module that
  // exists once per drum needs a type number per drum, such as stepCounterType(k). The check
  // covers the ranges of type and output, not whether the source has a record or where it stands.
  constexpr LayoutWriter& from(int pin, int sourceType, int sourceOut) {
    require(sourceType >= qx::kFirstModuleType && sourceType <= qx::kLastModuleType);
    require(sourceOut >= 0 && sourceOut < QX_ModuleBase::kOutputPins);
    return input(pin, sourceOut, sourceType);
  }
  // Fixed-value entry `entry` as a message from the number source.
  constexpr LayoutWriter& number(int pin, int entry) {
    // Entry 128 is found at output 36 of the number source. Its value is -5, so the input receives
    // int -5 and float -0.5 in the same message; which of the two counts is up to the input.
    return from(pin, kFixedNumberSource,
                NumberSource::kOutValue + outputCarrying(kNumberEntries, entry));
  }
  // A tenth of fixed-value entry `entry` as a constant buffer from the volt source.
  constexpr LayoutWriter& volt(int pin, int entry) {
    // Entry 10 is found at output 2 and gives a constant 1.0, entry 1 gives 0.1. The tenth matters
    // when choosing an entry: a level of 1 needs entry 10, not entry 1.
    return from(pin, kFixedVoltSource, VoltSource::kOutValue + outputCarrying(kVoltEntries, entry));
  }
  // A GUI-link slot with flag 0.
  constexpr LayoutWriter& slot(int s, int tag) {
    // Slots are numbered from kFirstGuiLinkPin on and go straight to add(), so the pin range in
    // input() is not applied to them; the slot number is checked here instead.
    require(s >= 0 && s < QX_ModuleBase::kGuiLinkSlots && tag >= 0 && tag < qx::kTagCount);
    return add(qx::kFirstGuiLinkPin + s, 0, tag);
  }
  constexpr LayoutWriter& group(int voices) {
    require(voices >= 1 && voices <= qx::kMaxVoices);
    // The voice count goes through add() as well, since it is a number of voices in the pin's byte
    // and not a pin. groupsInPlace() reads it back from links[0].inPin.
    open(qx::kLayoutVoiceGroup);
    return add(voices, 0, 0);  // the voice count is the first descriptor's byte 0
  }
  constexpr LayoutWriter& groupEnd() { return open(qx::kLayoutGroupEnd); }
  constexpr LayoutWriter& end() { return open(qx::kLayoutEnd); }

 private:
  int used = 0;

  constexpr LayoutWriter& open(int type) {
    QX_DSPLayoutRecord& r = records[count++];  // past the end: not a constant expression
    r.type = static_cast<int16_t>(type);
    for (QX_DSPLink& d : r.links) d = {qx::kLinksEnd, 0, 0};
    used = 0;
    return *this;
  }
  constexpr LayoutWriter& input(int pin, int sourcePin, int source) {
    // The pin has to be checked before add() casts it to a byte: the cast would turn 256 into 0
    // and link another pin without any error.
    require(pin >= 0 && pin < QX_ModuleBase::kInputPins);
    return add(pin, sourcePin, source);
  }
  constexpr LayoutWriter& add(int inPin, int sourcePin, int source) {
    // A record with more links than its array holds makes this an access past the end, which is
    // not a constant expression, so the table fails to compile instead of losing a link.
    records[count - 1].links[used++] = {static_cast<uint8_t>(inPin),
                                        static_cast<uint8_t>(sourcePin),
                                        static_cast<int16_t>(source)};
    return *this;
  }
};

// Glide channels run + k <- drum k's sound parameter `member`.
constexpr void soundGlides(LayoutWriter& w, int run, pt::SoundMember member) {
  // The run's base plus the drum number gives the channel on both sides of the glide: with run 20,
  // drum 5 enters on channel 25 and glideOut(20, 5) reads it back on output 25. Use the same run
  // constant for writing and reading.
  for (int k = 0; k < kDrums; ++k) w.tag(Glide::kInChannel + run + k, pt::soundTag(k, member));
}

constexpr int glideOut(int run, int k) { return Glide::kOutChannel + run + k; }

// ---- Records outside the drum blocks, in table order -------------------------------------

constexpr void voltSource(LayoutWriter& w) {
  w.module(kFixedVoltSource);
  // Pin n and output n belong together: the value linked to pin n is sent on output n, and
  // outputCarrying() returns that n from the same list. Taking both from one array keeps a link's
  // entry and the value it receives in step.
  for (int n = 0; n < int(sizeof(kVoltEntries) / sizeof(kVoltEntries[0])); ++n)
    w.fixed(VoltSource::kInValue + n, kVoltEntries[n]);
}

constexpr void numberSource(LayoutWriter& w) {
  w.module(kFixedNumberSource);
  for (int n = 0; n < int(sizeof(kNumberEntries) / sizeof(kNumberEntries[0])); ++n)
    w.fixed(NumberSource::kInValue + n, kNumberEntries[n]);
}

// The link opens the hand-back path; its constant is a MIDI word the allocator ignores.
constexpr void midiAdder(LayoutWriter& w, int k) {
  // Entry 1 arrives as the int word 1. Its status bits, 1 & 0xF0, are 0, so it is neither a
  // note-on nor a release nor an all-notes-off.
  w.module(midiAdderType(k)).number(MidiAdder::kInHandBack, 1);
}

constexpr void hostClock(LayoutWriter& w) {
  w.module(kHostClock).number(Clock::kInResyncMode, 1);
  w.tag(Clock::kInPlay, pt::kPlayTag).tag(Clock::kInPlayMode, pt::kPlayModeTag);
  for (int k = 0; k < kDrums; ++k) w.tag(Clock::kInSpeed + k, pt::speedTag(k));
  // The fill has a clock channel and a speed of its own next to the drums'. The note separator
  // takes this channel's step pulse as its fill pulse, so fills don't depend on the speed of a
  // drum.
  w.tag(Clock::kInSpeed + Clock::kFillChannel, pt::kFillSpeedTag);
  for (int c = 0; c < Clock::kChannels; ++c) w.number(Clock::kInChannelEnable + c, 2);
  w.number(Clock::kInPositionForm, 2);
}

constexpr void notesSeparator(LayoutWriter& w) {
  using S = Separator;
  w.module(kNotesSeparator).tag(S::kInMidi, pt::kMidiInputTag);
  w.tag(S::kInPatternShift, pt::kPatternShiftTag).tag(S::kInHumanise, pt::kHumaniseTag);
  w.tag(S::kInFixedVelocity, pt::kFixedVelTag);
  w.from(S::kInFillPulse, kHostClock, Clock::kOutStepPulse + Clock::kFillChannel);
  // The same fill switch also goes to the drum's note switch, which receives the fill notes made
  // here. The two links have to carry the same tag, or one module would play a fill the other
  // doesn't expect.
  for (int k = 0; k < kDrums; ++k) w.tag(S::kInFillSwitch + k, pt::kFill.tag(k));
  w.tag(S::kInFillPitchSweep, pt::kFillPitchSweepTag);
  w.tag(S::kInFillPitchCurve, pt::kFillPitchCurveTag);
  w.tag(S::kInFillPitchHeight, pt::kFillPitchHeightTag);
  w.tag(S::kInFillAmpSweep, pt::kFillAmpSweepTag).tag(S::kInFillAmpCurve, pt::kFillAmpCurveTag);
  w.tag(S::kInFillSustain, pt::kFillSustainTag);
  w.tag(S::kInFillLength, pt::kFillLengthTag).tag(S::kInFillLoop, pt::kFillLoopTag);
  w.tag(S::kInFillAmpHeight, pt::kFillAmpHeightTag);
  for (int i = 0; i < S::kFillSteps; ++i) w.tag(S::kInFillVelocity + i, pt::kFillVel.tag(i));
  w.slot(S::kSlotFillVelocitySequence, pt::kFillVelSeqTag);
}

constexpr void soloCounter(LayoutWriter& w) {
  // The solo switches are added up once for the whole graph. Each note switch gets this sum next
  // to its own drum's solo switch, so it can tell that another drum is soloed.
  w.module(kSoloCounter);
  for (int k = 0; k < kDrums; ++k) w.tag(SoloCounter::kInValue + k, pt::kSolo.tag(k));
}

// Mod wheel x Wheel Flow + Flow; Bend Rate x Bend.
constexpr void flowAmountAndBendRate(LayoutWriter& w) {
  w.module(kFlowAmountAndBendRate);
  for (int k = 0; k < kDrums; ++k) {
    const int c = flowAndBend::kFlowAmount + k;
    w.tag(Calc::kInA + c, pt::kModTag).tag(Calc::kInB + c, pt::kWheelFlow.tag(k));
    w.tag(Calc::kInC + c, pt::flowAmountTag(k));
  }
  for (int k = 0; k < kDrums; ++k) {
    const int c = flowAndBend::kBendRate + k;
    // C has no link in this run, so the product alone is the result only while C counts as 0.
    w.tag(Calc::kInA + c, pt::soundTag(k, pt::kSoundBendRate));
    w.tag(Calc::kInB + c, pt::soundTag(k, pt::kSoundBend));
  }
}

// Master Pitch + Pitch; Main Volume x Boost.
constexpr void pitchOffsetAndVolume(LayoutWriter& w) {
  w.module(kPitchOffsetAndVolume);
  for (int k = 0; k < kDrums; ++k) {
    const int c = pitchAndVolume::kPitchOffset + k;
    // Here it is B that has no link: A x B + C becomes the sum of the two pitches only while B
    // counts as 1.
    w.tag(Calc::kInA + c, pt::kMasterPitchTag)
        .tag(Calc::kInC + c, pt::soundTag(k, pt::kSoundPitch));
  }
  for (int k = 0; k < kDrums; ++k) {
    const int c = pitchAndVolume::kVolume + k;
    w.tag(Calc::kInA + c, pt::kMainVolumeTag).tag(Calc::kInB + c, pt::kBoost.tag(k));
  }
}

// Three modules read this result: the flow logic, the Flow glide and the drum's note switch. Going
// through one helper keeps them on the same channel of the calculator.
constexpr int flowAmountOut(int k) { return Calc::kOutResult + flowAndBend::kFlowAmount + k; }
constexpr int pitchOffsetOut(int k) { return Calc::kOutResult + pitchAndVolume::kPitchOffset + k; }

constexpr void stepCounter(LayoutWriter& w, int k) {
  using C = Counter;
  w.module(stepCounterType(k)).tag(C::kInLength, pt::lengthTag(k));
  w.from(C::kInPlayState, kHostClock, Clock::kOutPlayState);
  w.from(C::kInStepPulse, kHostClock, Clock::kOutStepPulse + k).tag(C::kInPlay, pt::kPlayTag);
  // The seed scale differs from drum to drum: drum 0 gets entry 1 and drum 7 entry 8, which arrive
  // as int 1 to 8 and float 0.1 to 0.8.
  w.tag(C::kInSwing, pt::kSwing.tag(k)).number(C::kInSeedScale, 1 + k);
  // Kick and Snare take their own share of Humanise from the note separator.
  if (k <= kSnare) w.from(C::kInTiming, kNotesSeparator, Separator::kOutKickSnareHumanise);
  else w.tag(C::kInTiming, pt::kHumaniseTag);
  w.number(C::kInPositionMode, 2);
  w.from(C::kInPatternOffset, kNotesSeparator, Separator::kOutPatternOffset);
  w.slot(C::kSlotPatternView, pt::kPatViews.tag(k));
}

// One row reader per step row of drum k: the counter's step selects one of 64 tags.
constexpr void rowReader(LayoutWriter& w, int type, int k, int (*stepTag)(int, int)) {
  // The three kinds of row differ only in the function that maps drum and step to a tag. Step s
  // goes to pin kInValue + s, so the counter's step number selects the value directly. With the
  // index link a reader needs 65 descriptors in its record.
  w.module(type).from(RowReader::kInIndex, stepCounterType(k), Counter::kOutStep);
  for (int s = 0; s < pt::kStepCount; ++s) w.tag(RowReader::kInValue + s, stepTag(k, s));
}

constexpr void rowReaders(LayoutWriter& w, int k) {
  // The three readers of a drum stand together, drum after drum: drum k's pattern row is record 23
  // + 3k, followed by its accent row and its flam row.
  rowReader(w, patternRowType(k), k, pt::patStepTag);
  rowReader(w, accentRowType(k), k, pt::accStepTag);
  rowReader(w, flamRowType(k), k, pt::flamStepTag);
}

constexpr void flowLogic(LayoutWriter& w) {
  using F = FlowLogic;
  w.module(kFlowLogic);
  for (int k = 0; k < kDrums; ++k)
    w.tag(F::kInResetMode + k, pt::kFlowSettings.tag(k, pt::kFlowReset));
  for (int k = 0; k < kDrums; ++k)
    w.from(F::kInAccentStep + k, accentRowType(k), RowReader::kOutValue);
  for (int k = 0; k < kDrums; ++k) w.from(F::kInCycle + k, stepCounterType(k), Counter::kOutCycle);
  w.from(F::kInTempo, kHostClock, Clock::kOutTempo);
  for (int k = 0; k < kDrums; ++k) w.tag(F::kInSpeed + k, pt::speedTag(k));
  for (int k = 0; k < kDrums; ++k)
    w.tag(F::kInFlowRate + k, pt::kFlowSettings.tag(k, pt::kFlowRate));
  for (int k = 0; k < kDrums; ++k)
    w.tag(F::kInRandomAmount + k, pt::kFlowSettings.tag(k, pt::kFlowRnd));
  // The flow logic takes the amount straight from the calculator as a message, while the Flow
  // oscillators take it through the glide. A change can therefore reach the logic before the
  // oscillators' level has arrived at the new value.
  for (int k = 0; k < kDrums; ++k)
    w.from(F::kInFlowAmount + k, kFlowAmountAndBendRate, flowAmountOut(k));
  for (int k = 0; k < kDrums; ++k) w.tag(F::kInOffset + k, pt::kFlowOff.tag(k));
}

constexpr void flowGlides(LayoutWriter& w) {
  using F = FlowLogic;
  // Five runs share one glide module. Amount, frequency and phase go on to the Flow oscillators,
  // the random offset to the flow adders and the pan depth to the pan positions. Drum 2's
  // frequency, for example, enters on channel 12 and leaves on output 12.
  w.module(kFlowGlide);
  for (int k = 0; k < kDrums; ++k)
    w.from(Glide::kInChannel + flowGlide::kAmount + k, kFlowAmountAndBendRate, flowAmountOut(k));
  for (int k = 0; k < kDrums; ++k)
    w.from(Glide::kInChannel + flowGlide::kFrequency + k, kFlowLogic, F::kOutFrequency + k);
  for (int k = 0; k < kDrums; ++k)
    w.tag(Glide::kInChannel + flowGlide::kPhase + k, pt::kFlowSettings.tag(k, pt::kFlowPhase));
  for (int k = 0; k < kDrums; ++k)
    w.from(Glide::kInChannel + flowGlide::kRandomOffset + k, kFlowLogic, F::kOutRandomOffset + k);
  for (int k = 0; k < kDrums; ++k)
    w.tag(Glide::kInChannel + flowGlide::kPan + k, pt::kFlowSettings.tag(k, pt::kFlowPan));
}

// Both banks run at 1 Hz (pitch 0.1 in frequency mode) and restart with the transport.
constexpr void oscillatorBank(LayoutWriter& w, int type) {
  using O = Oscillators;
  // With a base of 1 Hz the ratio input is the frequency itself: a ratio of 2.5 gives 2.5 Hz. That
  // is why the flow logic's frequency and the Bend rate can be linked to the ratio without
  // conversion. Another base entry would scale the rates of all drums in the bank.
  w.module(type).volt(O::kInBasePitch, 1).from(O::kInRunState, kHostClock, Clock::kOutPlayState);
  w.volt(O::kInSync, 0).number(O::kInPitchMode, 2);
}

constexpr void flowOscillators(LayoutWriter& w) {
  using O = Oscillators;
  oscillatorBank(w, kFlowOscillators);
  for (int k = 0; k < kDrums; ++k)
    w.from(O::kInLevel + k, kFlowGlide, glideOut(flowGlide::kAmount, k));
  for (int k = 0; k < kDrums; ++k)
    w.from(O::kInRatio + k, kFlowGlide, glideOut(flowGlide::kFrequency, k));
  for (int k = 0; k < kDrums; ++k)
    w.from(O::kInPhaseOffset + k, kFlowGlide, glideOut(flowGlide::kPhase, k));
  // The reset pins come from phaseResetPin(k), unlike the other per-drum inputs of the bank, which
  // are a base plus k. The flow logic decides when a drum's Flow oscillator restarts.
  for (int k = 0; k < kDrums; ++k)
    w.from(O::phaseResetPin(k), kFlowLogic, FlowLogic::kOutRestart + k);
  w.number(O::kInKeepRunning, 10);
}

// The drum's Flow signal: its Flow oscillator plus its random Flow offset.
constexpr void flowAdder(LayoutWriter& w, int k) {
  w.module(flowAdderType(k));
  // This sum is the one Flow signal of the drum. The step trigger, the note switch and the pan
  // position all read it, so a random offset added here moves notes, decay and pan together.
  w.from(Adder::kInData + kFlowOscillatorIn, kFlowOscillators, Oscillators::kOutOscillator + k);
  w.from(Adder::kInData + kFlowOffsetIn, kFlowGlide, glideOut(flowGlide::kRandomOffset, k));
}

// (pitch bend x Bend Fract + Fracture) x the Fracture setting `member`.
constexpr void fractureAmount(LayoutWriter& w, int type, pt::FractureMember member) {
  w.module(type);
  for (int k = 0; k < kDrums; ++k) {
    // Both fracture calculators get the same A, B and C and differ only in D, the setting passed
    // in. With pitch bend 0.5, Bend Fract 0.4, Fracture 0.2 and a setting of 0.5 the result is
    // (0.2 + 0.2) x 0.5 = 0.2.
    w.tag(Calc4::kInA + k, pt::kBendTag).tag(Calc4::kInB + k, pt::kBendFract.tag(k));
    w.tag(Calc4::kInC + k, pt::fractureAmountTag(k));
    w.tag(Calc4::kInD + k, pt::kFractureSettings.tag(k, member));
  }
}

constexpr void accent(LayoutWriter& w) {
  // Pairs the first pin of each accent target with the setting that drives it, so the loops below
  // write the 4 x 8 = 32 links from one list. Drum k's link lands on the target's pin plus k.
  struct Target {
    int pin;
    pt::AccentMember member;
  };
  constexpr Target kTargets[] = {{Accent::kInVelocityTarget, pt::kAccAmp},
                                 {Accent::kInDecayTarget, pt::kAccDecay},
                                 {Accent::kInPitchTarget, pt::kAccPitch},
                                 {Accent::kInFilterTarget, pt::kAccFilter}};
  w.module(kAccent);
  for (const Target& t : kTargets)
    for (int k = 0; k < kDrums; ++k) w.tag(t.pin + k, pt::kAccentSettings.tag(k, t.member));
  for (int k = 0; k < kDrums; ++k) w.tag(Accent::kInAccentAmount + k, pt::accentAmountTag(k));
  for (int k = 0; k < kDrums; ++k)
    w.from(Accent::kInAccentStep + k, accentRowType(k), RowReader::kOutValue);
}

// Level x Main Volume x Boost.
constexpr void channelLevel(LayoutWriter& w) {
  w.module(kChannelLevel);
  for (int k = 0; k < kDrums; ++k) {
    w.tag(Calc4::kInA + k, pt::kLevel.tag(k));
    w.from(Calc4::kInB + k, kPitchOffsetAndVolume, Calc::kOutResult + pitchAndVolume::kVolume + k);
    // The fracture calculators put a setting on D; here D takes an output of the note separator,
    // and C has no link. By (A x B + C) x D the product above holds only while C counts as 0 and D
    // as 1, so don't link either to a value without changing the level.
    w.from(Calc4::kInD + k, kNotesSeparator, Separator::kOutNeverSent);
  }
}

constexpr void channelGlides(LayoutWriter& w) {
  w.module(kChannelGlide);
  // The glide comes after the product, so a change of Level, Main Volume or Boost moves through
  // one and the same smoothed channel. The pan mixer applies it at the very end of the drum's
  // path.
  for (int k = 0; k < kDrums; ++k)
    w.from(Glide::kInChannel + channelGlide::kLevel + k, kChannelLevel, Calc4::kOutResult + k);
  for (int k = 0; k < kDrums; ++k)
    w.tag(Glide::kInChannel + channelGlide::kPan + k, pt::kPan.tag(k));
  soundGlides(w, channelGlide::kCompMix, pt::kSoundCompMix);
  soundGlides(w, channelGlide::kDrive, pt::kSoundDrv);
  soundGlides(w, channelGlide::kSaturation, pt::kSoundSat);
}

constexpr void stepTrigger(LayoutWriter& w, int k) {
  using T = Trigger;
  // The pattern value, the flam count and the step number all derive from the drum's own step
  // counter, so they describe the same step. Of the four accents only velocity and pitch are used
  // here; those for filter and decay go to the note switch.
  w.module(stepTriggerType(k)).from(T::kInPattern, patternRowType(k), RowReader::kOutValue);
  w.from(T::kInVelocityAccent, kAccent, Accent::kOutVelocityAccent + k);
  w.from(T::kInPitchAccent, kAccent, Accent::kOutPitchAccent + k);
  w.from(T::kInFracturePitch, kFracturePitch, Calc4::kOutResult + k);
  w.from(T::kInFracture, kFractureStep, Calc4::kOutResult + k);
  w.tag(T::kInFlowAmount, pt::kFlowSettings.tag(k, pt::kFlowAmp));
  w.from(T::kInFlowSignal, flowAdderType(k), Adder::kOutSum);
  w.from(T::kInFlamCount, flamRowType(k), RowReader::kOutValue);
  w.tag(T::kInFlamLevel, pt::flamAmountTag(k)).tag(T::kInFlamFeel, pt::kFlamFeelTag);
  w.tag(T::kInFlamMode, pt::kFlamModeTag).from(T::kInTempo, kHostClock, Clock::kOutTempo);
  w.tag(T::kInSpeed, pt::speedTag(k)).from(T::kInStep, stepCounterType(k), Counter::kOutStep);
  w.tag(T::kInNumberDepth, pt::kNumDepth.tag(k)).tag(T::kInNumberOffset, pt::kNumOff.tag(k));
  w.tag(T::kInNumberTable, pt::kNumTab.tag(k)).tag(T::kInPitchMode, pt::kPitchMode.tag(k));
}

constexpr void noteSwitch(LayoutWriter& w, int k) {
  using S = Switch;
  // Live, sequencer and fill notes meet in this module and leave as one MIDI output for the drum's
  // allocator. The main decay and the Air times pass through it too: the envelopes read its
  // outputs and not the tags, so what it adds from Flow, accents or gate reaches them without
  // links of their own.
  w.module(noteSwitchType(k)).from(S::kInLiveNotes, kNotesSeparator, Separator::kOutLiveNotes + k);
  w.from(S::kInSequencerNotes, stepTriggerType(k), Trigger::kOutMidi);
  w.from(S::kInFillNotes, kNotesSeparator, Separator::kOutFillNotes + k);
  w.tag(S::kInFillSwitch, pt::kFill.tag(k));
  w.from(S::kInFillActive, kNotesSeparator, Separator::kOutFillRunning + k);
  w.from(S::kInFilterAccent, kAccent, Accent::kOutFilterAccent + k);
  w.tag(S::kInMute, pt::kMute.tag(k)).tag(S::kInSolo, pt::kSolo.tag(k));
  w.from(S::kInSoloCount, kSoloCounter, SoloCounter::kOutSum)
      .tag(S::kInChokeTarget, pt::kChoke.tag(k));
  w.tag(S::kInDecay, pt::soundTag(k, pt::kSoundDecay));
  w.tag(S::kInFlowDecay, pt::kFlowSettings.tag(k, pt::kFlowDecay));
  w.from(S::kInFlowSignal, flowAdderType(k), Adder::kOutSum);
  w.from(S::kInAccentDecay, kAccent, Accent::kOutDecayAccent + k);
  w.from(S::kInFlowAmount, kFlowAmountAndBendRate, flowAmountOut(k));
  w.tag(S::kInAirDecay, pt::soundTag(k, pt::kSoundAirDecay));
  w.tag(S::kInGate, pt::soundTag(k, pt::kSoundGate));
  w.tag(S::kInAirAttack, pt::soundTag(k, pt::kSoundAirAttack));
  w.tag(S::kInHardGate, pt::kAirGateSwitches.tag(k, pt::kHardGate));
  // Comp Mix is used twice: here it decides whether the compressor chain has to run, and through
  // the channel glide it sets the mix position.
  w.tag(S::kInCompMix, pt::soundTag(k, pt::kSoundCompMix));
  w.slot(S::kSlotTriggerIndicator, pt::kTriggerIndicators.tag(k));
}

constexpr void bendGlides(LayoutWriter& w) {
  w.module(kBendGlide);
  for (int k = 0; k < kDrums; ++k)
    w.from(Glide::kInChannel + bendGlide::kRate + k, kFlowAmountAndBendRate,
           Calc::kOutResult + flowAndBend::kBendRate + k);
  soundGlides(w, bendGlide::kPhase, pt::kSoundBendPhase);
  soundGlides(w, bendGlide::kBodyBend, pt::kSoundBodyBend);
  soundGlides(w, bendGlide::kAm, pt::kSoundAM);
  soundGlides(w, bendGlide::kFilterBend, pt::kSoundFilterBend);
}

// Each note restarts the drum's Bend oscillator at its phase offset.
constexpr void bendOscillators(LayoutWriter& w) {
  using O = Oscillators;
  oscillatorBank(w, kBendOscillators);
  // The oscillators run at full level because three selectors read them, each with an amount of
  // its own for body pitch, AM and filter. Putting an amount here would scale all three at once.
  for (int k = 0; k < kDrums; ++k) w.volt(O::kInLevel + k, 10);  // 1.0
  for (int k = 0; k < kDrums; ++k)
    w.from(O::kInRatio + k, kBendGlide, glideOut(bendGlide::kRate, k));
  for (int k = 0; k < kDrums; ++k)
    w.from(O::kInPhaseOffset + k, kBendGlide, glideOut(bendGlide::kPhase, k));
  for (int k = 0; k < kDrums; ++k)
    w.from(O::phaseResetPin(k), noteSwitchType(k), Switch::kOutRestart);
}

// Output k: drum k's Bend oscillator times its glided amount from the Bend glide's run.
constexpr void bendSelector(LayoutWriter& w, int type, int bendRun) {
  w.module(type);
  for (int k = 0; k < kDrums; ++k) w.from(Selector::kInLevel + k, kBendGlide, glideOut(bendRun, k));
  // Entries 0 to 7 hold their own number, so the choice arrives as the int k. With sources and
  // outputs in the same drum order the selector only serves as a multiplier: output 5 is
  // oscillator 5 times glide output bendRun + 5.
  for (int k = 0; k < kDrums; ++k) w.number(Selector::kInChoice + k, k);  // output k takes source k
  for (int k = 0; k < kDrums; ++k)
    w.from(Selector::kInSource + k, kBendOscillators, Oscillators::kOutOscillator + k);
}

// Drum k's element loader: its element file path is a text parameter.
constexpr void elementLoader(LayoutWriter& w, int k) {
  w.module(elementLoaderType(k)).tag(Loader::kInPath, pt::kElementFile.tag(k));
  w.slot(Loader::kSlotFileEntry, pt::kElementFile.tag(k));
}

constexpr void layerGlides(LayoutWriter& w) {
  w.module(kLayerGlide);
  soundGlides(w, layerGlide::kLoFiMix, pt::kSoundLoFi);
  soundGlides(w, layerGlide::kAirMix, pt::kSoundRvbNoise);
  soundGlides(w, layerGlide::kHitLevel, pt::kSoundHitLevel);
  soundGlides(w, layerGlide::kBodyLevel, pt::kSoundBodyLevel);
}

constexpr void resonanceGlides(LayoutWriter& w) {
  w.module(kResonanceGlide);
  soundGlides(w, filterGlide::kVoice, pt::kSoundFilterRes);
  soundGlides(w, filterGlide::kHit, pt::kSoundHitRes);
  soundGlides(w, filterGlide::kAir, pt::kSoundAirRes);
}

constexpr void cutoffGlides(LayoutWriter& w) {
  w.module(kCutoffGlide).number(Glide::kInFrequencyMode, 2);
  soundGlides(w, filterGlide::kVoice, pt::kSoundFilterCut);
  soundGlides(w, filterGlide::kHit, pt::kSoundHitCut);
  soundGlides(w, filterGlide::kAir, pt::kSoundAirCut);
}

constexpr void compGainGlides(LayoutWriter& w) {
  w.module(kCompGainGlide);
  soundGlides(w, compGainGlide::kGain, pt::kSoundCompGain);
  w.number(Glide::kInExponential, 2);
}

// ---- Drum k's voice: 23 module records between the group's start and end ----------------

constexpr LayoutWriter& playRate(LayoutWriter& w, int k, PlayRate rate) {
  // The record stays open on return, so a caller can chain one more link to it. The LoFi and Hit
  // rates add a tune as second offset this way, and the plain note rate adds nothing.
  w.module(playRateType(k, rate)).from(PitchRate::kInPitch, allocatorType(k), Allocator::kOutPitch);
  return w.from(PitchRate::kInFirstOffset, kPitchOffsetAndVolume, pitchOffsetOut(k));
}

// Player `layer` plays entry `layer` of the drum's element at the rate of `rateType`.
constexpr LayoutWriter& samplePlayer(LayoutWriter& w, int k, SampleLayer layer, int rateType) {
  // The layer picks both the player's module type and the entry it plays, so each layer's number
  // must be in kNumberEntries. All players of drum k read the same loaded element.
  w.module(samplePlayerType(k, layer))
      .from(Player::kInElement, elementLoaderType(k), Loader::kOutElement);
  w.number(Player::kInEntry, layer).from(Player::kInTrigger, allocatorType(k), Allocator::kOutGate);
  // The body player gets its rate from the other converter class, yet its output is named through
  // PitchRate here. The assertion that both classes use the same output number is what allows
  // this.
  return w.from(Player::kInRate, rateType, PitchRate::kOutRate);
}

// One coefficient set per run, one stage, cutoff as a pitch, gain 0.
constexpr void layerFilter(LayoutWriter& w, int k, int type, int inputType, int inputOut,
                           int glideRun, int typeTag) {
  w.module(type).from(Filter::kInAudio, inputType, inputOut);
  // One run number serves both glides, because cutoff and resonance use the same run layout: with
  // the Hit run, 10, drum 4 reads output 14 of each. The voice filter isn't built with this
  // helper, since its cutoff comes from the cutoff adder.
  w.from(Filter::kInCutoff, kCutoffGlide, glideOut(glideRun, k));
  w.from(Filter::kInResonance, kResonanceGlide, glideOut(glideRun, k));
  w.volt(Filter::kInGain, 0).tag(Filter::kInType, typeTag).number(Filter::kInExtraStages, 0);
  w.number(Filter::kInCutoffMode, 0).number(Filter::kInPerSample, 0);
  w.from(Filter::kInGate, allocatorType(k), Allocator::kOutGate);
}

constexpr void crossfader(LayoutWriter& w, int type, int k, SampleLayer a, SampleLayer b,
                          int glideRun) {
  // Only the left outputs of the players are linked, here and in the other layers. The voice is a
  // single signal, and the pan mixer at the end gives it its place.
  w.module(type).from(Crossfader::kInA, samplePlayerType(k, a), Player::kOutLeft);
  w.from(Crossfader::kInB, samplePlayerType(k, b), Player::kOutLeft);
  w.from(Crossfader::kInControl, kLayerGlide, glideOut(glideRun, k));
}

constexpr void voiceLevelsAndLoFi(LayoutWriter& w, int k) {
  w.module(velocityLevelType(k))
      .from(VelocityLevel::kInValue, allocatorType(k), Allocator::kOutVelocity);
  w.module(airLevelType(k))
      .from(VelocityLevel::kInValue, allocatorType(k), Allocator::kOutVelocity);
  // This link belongs to the Air converter, the last record opened. The main converter before it
  // has no multiplier link, so Air Level scales Air alone.
  w.tag(VelocityLevel::kInMultiplier, pt::soundTag(k, pt::kSoundAirLevel));
  // This rate drives LoFi player A and, further down the voice, both Air players. An offset added
  // to it would detune those three layers together.
  playRate(w, k, kNoteRate);
  samplePlayer(w, k, kLoFiLayerA, playRateType(k, kNoteRate));
  playRate(w, k, kLoFiTuneRate).tag(PitchRate::kInSecondOffset, pt::soundTag(k, pt::kSoundTune));
  samplePlayer(w, k, kLoFiLayerB, playRateType(k, kLoFiTuneRate));
  crossfader(w, loFiMixType(k), k, kLoFiLayerA, kLoFiLayerB, layerGlide::kLoFiMix);
}

constexpr void voiceHitAndBody(LayoutWriter& w, int k) {
  const int alloc = allocatorType(k);
  playRate(w, k, kHitTuneRate).tag(PitchRate::kInSecondOffset, pt::soundTag(k, pt::kSoundHitTune));
  // The Hit Level tag enables the player directly, while the level that is heard goes to the Hit
  // envelope through the layer glide. Body and Air players use their level tags as enable in the
  // same way; the two LoFi players have no enable link.
  samplePlayer(w, k, kHitLayer, playRateType(k, kHitTuneRate))
      .tag(Player::kInEnable, pt::soundTag(k, pt::kSoundHitLevel));
  layerFilter(w, k, hitFilterType(k), samplePlayerType(k, kHitLayer), Player::kOutLeft,
              filterGlide::kHit, pt::soundTag(k, pt::kSoundHitFilter));
  w.module(hitEnvelopeType(k)).from(Envelope::kInAudio, hitFilterType(k), Filter::kOutAudio);
  w.from(Envelope::kInLevel, kLayerGlide, glideOut(layerGlide::kHitLevel, k));
  w.from(Envelope::kInTrigger, alloc, Allocator::kOutGate);
  w.tag(Envelope::kInAttack, pt::soundTag(k, pt::kSoundHitAttack));
  w.tag(Envelope::kInDecay, pt::soundTag(k, pt::kSoundHitDecay));
  // The body's pitch has four parts, so it uses the converter with a third offset. The Bend signal
  // takes the pitch input, and the note's own pitch comes in as the first offset, with the drum's
  // pitch and Body Tune after it.
  w.module(bodyRateType(k)).from(BodyRate::kInPitch, kBodyBendSelector, Selector::kOutSelected + k);
  w.from(BodyRate::kInFirstOffset, alloc, Allocator::kOutPitch);
  w.from(BodyRate::kInSecondOffset, kPitchOffsetAndVolume, pitchOffsetOut(k));
  w.tag(BodyRate::kInThirdOffset, pt::soundTag(k, pt::kSoundBodyTune));
  samplePlayer(w, k, kBodyLayer, bodyRateType(k))
      .tag(Player::kInEnable, pt::soundTag(k, pt::kSoundBodyLevel));
  w.module(bodyEnvelopeType(k))
      .from(Envelope::kInAudio, samplePlayerType(k, kBodyLayer), Player::kOutLeft);
  w.from(Envelope::kInLevel, kLayerGlide, glideOut(layerGlide::kBodyLevel, k));
  w.from(Envelope::kInTrigger, alloc, Allocator::kOutGate);
  w.tag(Envelope::kInDecay, pt::soundTag(k, pt::kSoundBodyDecay));
}

constexpr void voiceAir(LayoutWriter& w, int k) {
  const int airLevel = pt::soundTag(k, pt::kSoundAirLevel);
  // Both Air players take the plain note rate, so they follow the note, Master Pitch and the
  // drum's Pitch, but none of the layer tunes and no Bend.
  samplePlayer(w, k, kAirLayerA, playRateType(k, kNoteRate)).tag(Player::kInEnable, airLevel);
  samplePlayer(w, k, kAirLayerB, playRateType(k, kNoteRate)).tag(Player::kInEnable, airLevel);
  crossfader(w, airMixType(k), k, kAirLayerA, kAirLayerB, layerGlide::kAirMix);
  layerFilter(w, k, airFilterType(k), airMixType(k), Crossfader::kOutMix, filterGlide::kAir,
              pt::soundTag(k, pt::kSoundAirFilter));
}

constexpr void voiceEnvelopes(LayoutWriter& w, int k) {
  const int alloc = allocatorType(k), sw = noteSwitchType(k);
  // LoFi, Body and Hit are summed before the main envelope, so its level and decay shape all
  // three, on top of the envelopes that Hit and Body already have. Air is kept out of this sum and
  // gets an envelope of its own.
  w.module(layerAdderType(k)).from(Adder::kInData + kLoFiIn, loFiMixType(k), Crossfader::kOutMix);
  w.from(Adder::kInData + kBodyIn, bodyEnvelopeType(k), Envelope::kOutAudio);
  w.from(Adder::kInData + kHitIn, hitEnvelopeType(k), Envelope::kOutAudio);
  w.module(mainEnvelopeType(k)).from(Envelope::kInAudio, layerAdderType(k), Adder::kOutSum);
  w.from(Envelope::kInLevel, velocityLevelType(k), VelocityLevel::kOutValue);
  w.from(Envelope::kInTrigger, alloc, Allocator::kOutGate);
  w.number(Envelope::kInHold, 20).from(Envelope::kInDecay, sw, Switch::kOutDecay);  // 20 ms
  w.module(airEnvelopeType(k)).from(Envelope::kInAudio, airFilterType(k), Filter::kOutAudio);
  w.from(Envelope::kInLevel, airLevelType(k), VelocityLevel::kOutValue);
  w.from(Envelope::kInTrigger, alloc, Allocator::kOutGate);
  w.from(Envelope::kInAttack, sw, Switch::kOutAirAttack)
      .from(Envelope::kInHold, sw, Switch::kOutAirHold);
  w.from(Envelope::kInDecay, sw, Switch::kOutAirDecay);
  w.from(Envelope::kInSlave, mainEnvelopeType(k), Envelope::kOutAudio);
}

// Main plus Air envelope (Air here only while Air Direct is off) into the voice filter,
// which ends the voice once it has died away.
constexpr void voiceOutput(LayoutWriter& w, int k) {
  w.module(envelopeAdderType(k))
      .from(Adder::kInData + kDryIn, mainEnvelopeType(k), Envelope::kOutAudio);
  w.from(Adder::kInData + kAirIn, airEnvelopeType(k), Envelope::kOutAudio);
  w.tag(Adder::kInSelectorA + kAirIn, pt::kAirGateSwitches.tag(k, pt::kAirDirect));
  // The final adder compares the same Air Direct switch with 10 where this one uses 0. A value of
  // 0 lets Air through here and 10 lets it through there, so Air can't be summed twice. Change the
  // two constants only together.
  w.number(Adder::kInSelectorB + kAirIn, 0);
  // With Air Direct on, the adder no longer passes Air, and the filter could find silence while
  // the Air tail still sounds. This link shows it the Air envelope in any case, so that it doesn't
  // end the voice too early.
  w.module(voiceFilterType(k)).from(Filter::kInHoldAwake, airEnvelopeType(k), Envelope::kOutAudio);
  w.from(Filter::kInAudio, envelopeAdderType(k), Adder::kOutSum);
  w.from(Filter::kInCutoff, cutoffAdderType(k), Adder::kOutSum);
  w.from(Filter::kInResonance, kResonanceGlide, glideOut(filterGlide::kVoice, k));
  w.volt(Filter::kInGain, 0).tag(Filter::kInType, pt::soundTag(k, pt::kSoundFilter));
  w.number(Filter::kInExtraStages, 0).number(Filter::kInCutoffMode, 0);
  w.from(Filter::kInGate, allocatorType(k), Allocator::kOutGate);
}

// ---- Drum k's block: 29 records from its voice-filter cutoff adder to its level stage -------

// Filter Cut (as a pitch) + Filter Bend + the note switch's filter accent, within 0 .. 1.1.
constexpr void cutoffAdder(LayoutWriter& w, int k) {
  // The adder stands before the group, so the drum has one cutoff signal that its 16 voices share.
  // The limits are entries 0 and 11, which arrive as floats 0 and 1.1: a cutoff of 0.9 with a bend
  // of 0.4 gives 1.3 and is held at 1.1.
  w.module(cutoffAdderType(k))
      .from(Adder::kInData + kCutoffIn, kCutoffGlide, glideOut(filterGlide::kVoice, k));
  w.from(Adder::kInData + kFilterBendIn, kFilterBendSelector, Selector::kOutSelected + k);
  w.from(Adder::kInOffset, noteSwitchType(k), Switch::kOutFilterAccent);
  w.number(Adder::kInLowerLimit, 0).number(Adder::kInUpperLimit, 11);
}

constexpr void allocator(LayoutWriter& w, int k) {
  w.module(allocatorType(k)).from(Allocator::kInMidi, noteSwitchType(k), Switch::kOutMidi);
  // The choke links form a matrix read crosswise: the input is numbered by the drum that chokes
  // and the source's output by the drum that is choked. Drum 2's allocator, for example, takes
  // output kOutChoke + 2 of drum 5's switch on input kInChoke + 5. Swapping the two indices would
  // choke the wrong drums.
  for (int j = 0; j < kDrums; ++j)
    w.from(Allocator::kInChoke + j, noteSwitchType(j), Switch::kOutChoke + k);
  w.from(Allocator::kInReturnedMidi, midiAdderType(k), MidiAdder::kOutHandBack);
}

// The voices' sum, and the drum x (1 + its AM modulation).
constexpr void collectorAndModulation(LayoutWriter& w, int k) {
  // The source lies inside the group, so this one link stands for the output of all 16 voices. The
  // collector finds them at equal distances: with 23 modules a voice, voice 2's filter is 46
  // modules after voice 0's.
  w.module(collectorType(k))
      .from(Collector::kInChannel + kVoiceChannel, voiceFilterType(k), Filter::kOutAudio);
  w.from(Collector::kInChannel + kDirectAirChannel, airEnvelopeType(k), Envelope::kOutAudio);
  w.module(modulationStageType(k))
      .from(ModulationStage::kInA, kAmSelector, Selector::kOutSelected + k);
  // The constant 1.0 keeps the drum at its own level when there is no AM. A modulation of 0.3
  // gives a factor of 1.3, one of -0.3 a factor of 0.7.
  w.volt(ModulationStage::kInB, 10);  // 1.0
  w.from(ModulationStage::kInC, collectorType(k), Collector::kOutChannel + kVoiceChannel);
}

// Each drum adds the same 29 records: cutoff adder, allocator, group start, 23 voice records,
// group end, collector and modulation stage. The cutoff adder and the allocator come before the
// group because the voices read them, and the collector comes after it because it reads the
// voices.
constexpr void drumBlock(LayoutWriter& w, int k) {
  cutoffAdder(w, k);
  allocator(w, k);
  w.group(kVoices);
  voiceLevelsAndLoFi(w, k);
  voiceHitAndBody(w, k);
  voiceAir(w, k);
  voiceEnvelopes(w, k);
  voiceOutput(w, k);
  w.groupEnd();
  collectorAndModulation(w, k);
}

// ---- Drum k's compressor chain, saturation and pan, and the outputs ----------------------

// Meter, curve and gain smoother run while the note switch reports the wet path in use.
constexpr void compressorChain(LayoutWriter& w, int k) {
  const int sw = noteSwitchType(k);
  // The chain only works out a gain: the meter's envelope goes to decibels, through the curve,
  // back to a level and into the smoother, which also takes the makeup gain. The audio itself
  // doesn't pass through these modules. The two converters have no on/off link; meter, curve and
  // smoother have one.
  w.module(compMeterType(k))
      .from(Meter::kInAudio, modulationStageType(k), ModulationStage::kOutResult);
  w.from(Meter::kInOnA, sw, Switch::kOutCompInUse);
  w.module(compLevelToDbType(k)).from(LevelToDb::kInLevel, compMeterType(k), Meter::kOutEnvelope);
  w.module(compCurveType(k))
      .from(CompCurve::kInLevel, compLevelToDbType(k), LevelToDb::kOutDecibels);
  w.tag(CompCurve::kInThreshold, pt::soundTag(k, pt::kSoundCompThresh));
  w.tag(CompCurve::kInKnee, pt::soundTag(k, pt::kSoundCompKnee));
  w.tag(CompCurve::kInRatio, pt::soundTag(k, pt::kSoundCompRatio));
  w.from(CompCurve::kInEnable, sw, Switch::kOutCompInUse);
  w.module(compDbToLevelType(k))
      .from(DbToLevel::kInDecibels, compCurveType(k), CompCurve::kOutGainChange);
  w.module(compSmootherType(k))
      .from(Smoother::kInTargetGain, compDbToLevelType(k), DbToLevel::kOutLevel);
  w.from(Smoother::kInMakeupGain, kCompGainGlide, glideOut(compGainGlide::kGain, k));
  w.tag(Smoother::kInAttack, pt::soundTag(k, pt::kSoundCompAtk));
  w.tag(Smoother::kInRelease, pt::soundTag(k, pt::kSoundCompRel));
  w.from(Smoother::kInEnable, sw, Switch::kOutCompInUse);
  w.module(compMixType(k)).from(CompMix::kInA, modulationStageType(k), ModulationStage::kOutResult);
  // A and B take the same signal on purpose. The gain is applied to B alone, so A stays dry, B is
  // the compressed signal, and the mix position blends between them.
  w.from(CompMix::kInB, modulationStageType(k), ModulationStage::kOutResult);
  w.from(CompMix::kInMixPosition, kChannelGlide, glideOut(channelGlide::kCompMix, k));
  w.from(CompMix::kInVolume, compSmootherType(k), Smoother::kOutGain);
  w.number(CompMix::kInVolumeOnBOnly, 2);
}

constexpr void saturation(LayoutWriter& w, int k) {
  w.module(saturationType(k)).from(Saturation::kInAudio, compMixType(k), CompMix::kOutMix);
  w.from(Saturation::kInDrive, kChannelGlide, glideOut(channelGlide::kDrive, k));
  w.from(Saturation::kInMixA, kChannelGlide, glideOut(channelGlide::kSaturation, k));
  w.number(Saturation::kInEnable, 2);
}

// Saturation plus the direct Air sum, which counts only while Air Direct is on (int 10).
constexpr void finalAdder(LayoutWriter& w, int k) {
  w.module(finalAdderType(k))
      .from(Adder::kInData + kDryIn, saturationType(k), Saturation::kOutAudio);
  w.from(Adder::kInData + kAirIn, collectorType(k), Collector::kOutChannel + kDirectAirChannel);
  w.tag(Adder::kInSelectorA + kAirIn, pt::kAirGateSwitches.tag(k, pt::kAirDirect));
  w.number(Adder::kInSelectorB + kAirIn, 10);
}

// Flow x Flow Pan + Pan, within -0.5 .. 0.5.
constexpr void panPosition(LayoutWriter& w, int k) {
  w.module(panPositionType(k)).from(PanPosition::kInA, flowAdderType(k), Adder::kOutSum);
  w.from(PanPosition::kInB, kFlowGlide, glideOut(flowGlide::kPan, k));
  w.from(PanPosition::kInC, kChannelGlide, glideOut(channelGlide::kPan, k));
  // The limits are messages from the number source: entry 128 is -5 and arrives as float -0.5,
  // entry 5 as 0.5. A Flow signal of 0.5 with a Flow Pan of 0.8 and a Pan of 0.3 gives 0.7 and is
  // held at 0.5.
  w.number(PanPosition::kInLowerLimit, 128).number(PanPosition::kInUpperLimit, 5);
}

// Each display posts the channel peaks of four drums from firstDrum, times Level and Boost.
constexpr void levelDisplay(LayoutWriter& w, int type, int firstDrum) {
  w.module(type);
  // The final adder's signal has not had its channel level yet, since the pan mixer applies that
  // later. The display therefore gets Level and Boost as gains of its own. Main Volume is not
  // among them, so it doesn't move the meters.
  for (int i = 0; i < Display::kChannels; ++i)
    w.from(Display::kInAudio + i, finalAdderType(firstDrum + i), Adder::kOutSum);
  w.number(Display::kInEnable, 0).number(Display::kInMode, 6);
  for (int i = 0; i < Display::kChannels; ++i) {
    w.tag(Display::kInGain1 + i, pt::kLevel.tag(firstDrum + i));
    w.tag(Display::kInGain2 + i, pt::kBoost.tag(firstDrum + i));
  }
  for (int i = 0; i < Display::kChannels; ++i)
    w.slot(Display::kSlotChannel + i, pt::kDBMeters.tag(firstDrum + i));
}

constexpr void panMixer(LayoutWriter& w) {
  w.module(kPanMixer);
  for (int k = 0; k < kDrums; ++k) {
    w.from(PanMixer::kInSignal + k, finalAdderType(k), Adder::kOutSum);
    w.from(PanMixer::kInPan + k, panPositionType(k), PanPosition::kOutResult);
    // This is where Level, Main Volume and Boost take effect, as one glided factor. Changes to
    // them therefore reach neither the compressor nor the saturation before it.
    w.from(PanMixer::kInLevel + k, kChannelGlide, glideOut(channelGlide::kLevel, k));
    w.tag(PanMixer::kInPair + k, pt::kOut.tag(k));
  }
  w.number(PanMixer::kInPairsCleared, 8);  // every host pair is cleared each run
}

// ---- The whole table ----------------------------------------------------------------

template <class Family>
constexpr void perDrum(LayoutWriter& w, Family family) {
  // Writes one family of records for all drums before the next family starts, so records of a kind
  // stand side by side. The drum block is the exception in size: there a whole block of 29 records
  // is one call.
  for (int k = 0; k < kDrums; ++k) family(w, k);
}

// Writes 95 records, 23 single ones and 9 for each of the 8 drums. The calls follow the signal:
// each link between modules in this table names a source whose record has already been written.
// The writer doesn't check this, so keep it in mind when moving a call.
constexpr void controlSection(LayoutWriter& w) {
  voltSource(w);
  numberSource(w);
  perDrum(w, midiAdder);
  hostClock(w);
  notesSeparator(w);
  soloCounter(w);
  flowAmountAndBendRate(w);
  pitchOffsetAndVolume(w);
  perDrum(w, stepCounter);
  perDrum(w, rowReaders);
  flowLogic(w);
  flowGlides(w);
  flowOscillators(w);
  perDrum(w, flowAdder);
  fractureAmount(w, kFracturePitch, pt::kFractPitch);
  fractureAmount(w, kFractureStep, pt::kFractStep);
  accent(w);
  channelLevel(w);
  channelGlides(w);
  perDrum(w, stepTrigger);
  perDrum(w, noteSwitch);
  bendGlides(w);
  bendOscillators(w);
  bendSelector(w, kBodyBendSelector, bendGlide::kBodyBend);
  bendSelector(w, kAmSelector, bendGlide::kAm);
  bendSelector(w, kFilterBendSelector, bendGlide::kFilterBend);
  perDrum(w, elementLoader);
  layerGlides(w);
  resonanceGlides(w);
  cutoffGlides(w);
}

constexpr void mixSection(LayoutWriter& w) {
  compGainGlides(w);
  perDrum(w, compressorChain);
  perDrum(w, saturation);
  perDrum(w, finalAdder);
  perDrum(w, panPosition);
  levelDisplay(w, kLevelDisplayLow, 0);
  // The second display starts where the first one ends; together they cover the eight drums with
  // four channels each.
  levelDisplay(w, kLevelDisplayHigh, Display::kChannels);
  panMixer(w);
}

constexpr LayoutWriter drumGraph() {
  LayoutWriter w;
  controlSection(w);
  // The blocks stand between the two sections because they read the switches, glides and selectors
  // written before them, and the mix section reads their collectors and modulation stages.
  perDrum(w, drumBlock);
  mixSection(w);
  w.end();
  return w;
}

// Because this is constexpr, the whole table is worked out by the compiler. An unlisted constant,
// a pin out of range, or one record or link too many is a build error, and no code runs at
// start-up to build it.
constexpr LayoutWriter kLayout = drumGraph();

constexpr bool groupsInPlace() {
  for (int k = 0; k < kDrums; ++k) {
    // The group start is the third record of a block: 95 control records, then the cutoff adder
    // and the allocator, give index 97 for drum 0. The end follows 23 voice records later, at 97 +
    // 24 = 121. For drum 7 the two are 300 and 324. A record added before or inside a block moves
    // these numbers.
    const QX_DSPLayoutRecord& start = kLayout.records[97 + 29 * k];
    if (start.type != qx::kLayoutVoiceGroup || start.links[0].inPin != kVoices) return false;
    if (kLayout.records[121 + 29 * k].type != qx::kLayoutGroupEnd) return false;
  }
  return true;
}

// Records that were never opened would stay zeroed behind the end mark yet be counted in
// VSTDSP_LayoutCount, so the count has to match exactly.
static_assert(kLayout.count == kRecordCount);
static_assert(kLayout.records[kRecordCount - 1].type == qx::kLayoutEnd);
static_assert(kLayout.records[kRecordCount - 2].type == kPanMixer);
static_assert(groupsInPlace());

}  // namespace

// Exports only the records, not the writer's counters. The writer is local to this unit but has
// static storage, so the reference stays valid for the whole run, and constinit guarantees that it
// is bound before other units' dynamic initialisation can read it.
constinit const QX_DSPLayoutRecord (&VSTDSP_Layout)[kRecordCount] = kLayout.records;
const int VSTDSP_LayoutCount = kRecordCount;
