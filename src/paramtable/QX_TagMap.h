// The tag map: which tags each parameter and control family holds, the two per-drum
// blocks, the panel numbers and the codes that links carry.
#pragma once

#include "QX_TagCounts.h"

namespace qx::paramtable {

inline constexpr int kDrumCount = 8;
inline constexpr const char* kDrumWords[kDrumCount] = {"Kick",  "Snare", "Clap",  "Tom",
                                                       "Perc1", "Perc2", "HiHat", "Cymbal"};

// A family of tags: `count` repeats (one per drum, step or button), `step` tags apart,
// each of `width` consecutive members. Member m of repeat k has tag first + step k + m.
struct TagFamily {
  const char* label;
  int first;
  int count = 1;
  int step = 1;
  int width = 1;

  constexpr int tag(int k, int member = 0) const { return first + step * k + member; }
  constexpr int last() const { return tag(count - 1, width - 1); }
  constexpr bool contains(int t) const {
    return t >= first && t <= last() && (t - first) % step < width;
  }
  constexpr int repeatOf(int t) const { return (t - first) / step; }
  constexpr int memberOf(int t) const { return (t - first) % step; }
};

// --- Host parameters 0..2314 ------------------------------------------------------------

inline constexpr TagFamily kElementFile{"element file", 0, 8};           // "KickFile", text slot k
inline constexpr TagFamily kHiddenTextsA{"hidden texts z---", 8, 4};      // "z---1".."z---4"
inline constexpr TagFamily kHiddenTextsB{"hidden texts z...", 12, 8};     // "z...1".."z...8"
inline constexpr int kVersionTag = 20;                                    // data version / 10,000
inline constexpr TagFamily kLevel{"Level", 21, 8};
inline constexpr TagFamily kPan{"Pan", 29, 8};
inline constexpr TagFamily kOut{"Out", 37, 8};
inline constexpr int kMainVolumeTag = 45;
inline constexpr TagFamily kMute{"Mute", 46, 8};
inline constexpr TagFamily kSolo{"Solo", 54, 8};

inline constexpr TagFamily kFractureSettings{"Fracture settings", 62, 8, 3, 3};
enum FractureMember { kFractStep, kFractPitch, kFractLatch };

inline constexpr TagFamily kFlowSettings{"Flow settings", 86, 8, 7, 7};
enum FlowMember { kFlowAmp, kFlowDecay, kFlowPan, kFlowRate, kFlowPhase, kFlowReset, kFlowRnd };

inline constexpr TagFamily kAccentSettings{"Accent settings", 142, 8, 4, 4};
enum AccentMember { kAccAmp, kAccDecay, kAccPitch, kAccFilter };

inline constexpr TagFamily kWheelFlow{"Wheel Flow", 174, 8};
inline constexpr TagFamily kBendFract{"Bend Fract", 182, 8};
inline constexpr TagFamily kFill{"Fill", 190, 8};

inline constexpr int kFillPitchSweepTag = 198;
inline constexpr int kFillPitchCurveTag = 199;
inline constexpr int kFillPitchHeightTag = 200;
inline constexpr int kFillAmpSweepTag = 201;
inline constexpr int kFillAmpCurveTag = 202;
inline constexpr int kFillSustainTag = 203;
inline constexpr int kFillSpeedTag = 204;

// The drum pattern block: drum k's 198 sequencer parameters from 205 + 198k.
inline constexpr TagFamily kDrumPatternBlock{"drum pattern block", 205, 8, 198, 198};
inline constexpr int kStepCount = 64;
enum PatternMember {
  kPatStepMember = 0,     // + step index 0..63
  kFlamStepMember = 64,   // + step index
  kAccStepMember = 128,   // + step index
  kLengthMember = 192,
  kSpeedMember = 193,
  kAccentMember = 194,
  kFlamMember = 195,
  kFlowMember = 196,
  kFractureMember = 197,
};
constexpr int patternTag(int k, int member) { return kDrumPatternBlock.tag(k, member); }
constexpr int patStepTag(int k, int i) { return patternTag(k, kPatStepMember + i); }
constexpr int flamStepTag(int k, int i) { return patternTag(k, kFlamStepMember + i); }
constexpr int accStepTag(int k, int i) { return patternTag(k, kAccStepMember + i); }
constexpr int lengthTag(int k) { return patternTag(k, kLengthMember); }
constexpr int speedTag(int k) { return patternTag(k, kSpeedMember); }
constexpr int accentAmountTag(int k) { return patternTag(k, kAccentMember); }
constexpr int flamAmountTag(int k) { return patternTag(k, kFlamMember); }
constexpr int flowAmountTag(int k) { return patternTag(k, kFlowMember); }
constexpr int fractureAmountTag(int k) { return patternTag(k, kFractureMember); }

// The drum sound block: drum k's 40 sound parameters from 1789 + 40k.
inline constexpr TagFamily kDrumSoundBlock{"drum sound block", 1789, 8, 40, 40};
enum SoundMember {
  kSoundLoFi, kSoundTune, kSoundPitch, kSoundDecay, kSoundHitTune, kSoundHitCut,
  kSoundHitFilter, kSoundHitRes, kSoundHitAttack, kSoundHitDecay, kSoundHitLevel,
  kSoundBodyTune, kSoundBodyBend, kSoundBodyDecay, kSoundBodyLevel, kSoundRvbNoise,
  kSoundAirCut, kSoundAirFilter, kSoundAirRes, kSoundAirAttack, kSoundAirDecay,
  kSoundAirLevel, kSoundGate, kSoundCompKnee, kSoundCompRatio, kSoundCompThresh,
  kSoundCompAtk, kSoundCompRel, kSoundCompGain, kSoundCompMix, kSoundBend, kSoundBendRate,
  kSoundBendPhase, kSoundAM, kSoundFilter, kSoundFilterCut, kSoundFilterRes,
  kSoundFilterBend, kSoundSat, kSoundDrv,
  kSoundMemberCount
};
static_assert(kSoundMemberCount == 40);
constexpr int soundTag(int k, int member) { return kDrumSoundBlock.tag(k, member); }

inline constexpr int kPlayTag = 2109;
inline constexpr int kPlayModeTag = 2110;
inline constexpr int kPatternPosTag = 2111;
inline constexpr int kFlamFeelTag = 2112;
inline constexpr int kFlamModeTag = 2113;
inline constexpr int kFixedVelTag = 2114;
inline constexpr int kPatternShiftTag = 2115;

// Saved with the drum's sound sub-preset, beside the sound block.
inline constexpr TagFamily kAirGateSwitches{"AirDirect, Hard Gate", 2116, 8, 2, 2};
enum AirGateMember { kAirDirect, kHardGate };

inline constexpr TagFamily kFillVel{"Fill Vel", 2132, 16};  // "Fill Vel 1".."Fill Vel 16"
inline constexpr int kFillAmpHeightTag = 2148;
inline constexpr TagFamily kFlowOff{"Flow Off", 2149, 8};
inline constexpr TagFamily kSwing{"Swing", 2157, 8};
inline constexpr int kHumaniseTag = 2165;
inline constexpr int kMasterPitchTag = 2166;
inline constexpr int kFillLengthTag = 2167;
inline constexpr int kFillLoopTag = 2168;
inline constexpr TagFamily kChoke{"Choke", 2169, 8};
inline constexpr TagFamily kBoost{"Boost", 2177, 8};
inline constexpr TagFamily kNumDepth{"Num Depth", 2185, 8};
inline constexpr TagFamily kNumOff{"Num Off", 2193, 8};
inline constexpr TagFamily kNumTab{"Num Tab", 2201, 8};
inline constexpr TagFamily kPitchMode{"Pitch Mode", 2209, 8};
inline constexpr int kCancelMutesTag = 2217;  // not automatable from here on
inline constexpr int kCancelSolosTag = 2218;
inline constexpr TagFamily kFloatStores{"hidden float stores", 2219, 96};  // each "z"

inline constexpr int kFirstNonAutomatableTag = kCancelMutesTag;

// --- GUI-only tags 2315..2537 -------------------------------------------------------------

inline constexpr int kMidiKeyTag = 2316;     // internal: MIDI key messages, no record
inline constexpr int kMidiInputTag = 2317;   // internal: host MIDI as MIDI words, no record
inline constexpr int kGlobalNumberTag = 2318;
inline constexpr int kGlobalNameTag = 2319;
inline constexpr int kBendTag = 2320;        // pitch-bend value, a hidden knob
inline constexpr int kModTag = 2321;         // modulation-wheel value, a hidden knob
inline constexpr int kCopyPatternSectionTag = 2322;
inline constexpr int kPastePatternSectionTag = 2323;
inline constexpr TagFamily kShiftStartSwitches{"Pattern Shift start switches", 2324, 4};
inline constexpr TagFamily kElementArrows{"element arrows", 2328, 8, 2, 2};
enum ElementArrowMember { kElementPrev, kElementNext };
inline constexpr TagFamily kHardPanelSwitches{"hard-panel switches", 2344, 8};
inline constexpr TagFamily kTriggerIndicators{"trigger indicators", 2352, 8};
inline constexpr TagFamily kPatViews{"Pat step views", 2360, 8};
inline constexpr TagFamily kAccViews{"Acc step views", 2368, 8};
inline constexpr TagFamily kFlamViews{"Flam step views", 2376, 8};
inline constexpr int kFillVelSeqTag = 2384;
inline constexpr TagFamily kSoundButtons{"drum sound buttons", 2385, 8, 4, 4};
enum SoundButtonMember { kSoundLoad, kSoundSave, kSoundCopy, kSoundPaste };
inline constexpr int kLoadPatternTag = 2417;
inline constexpr int kSavePatternTag = 2418;
inline constexpr int kLoadFillTag = 2419;
inline constexpr int kSaveFillTag = 2420;
inline constexpr TagFamily kRowButtons{"pattern row buttons", 2421, 8, 3, 3};
enum RowButtonMember { kRowCopy, kRowPaste, kRowRepeat };
inline constexpr TagFamily kShiftButtons{"shift buttons", 2445, 8, 2, 2};
enum ShiftButtonMember { kShiftLeft, kShiftRight };
inline constexpr int kShiftOverlaySwitchTag = 2461;
inline constexpr TagFamily kFlowRowLoad{"Flow row load", 2462, 8};
inline constexpr TagFamily kFlowRowSave{"Flow row save", 2470, 8};
inline constexpr TagFamily kFractRowLoad{"Fracture row load", 2478, 8};
inline constexpr TagFamily kFractRowSave{"Fracture row save", 2486, 8};
inline constexpr TagFamily kPanelSwitches{"panel switches", 2494, 10};      // panels 0..9
inline constexpr TagFamily kPageSwitches{"page switches", 2504, 4};         // panels 29..32
inline constexpr TagFamily kPatternPosButtons{"Pattern Pos buttons", 2508, 4};
inline constexpr int kCreditsSwitchTag = 2512;
inline constexpr int kCreditsCloseTag = 2513;
inline constexpr TagFamily kDBMeters{"dB meters", 2516, 8};
inline constexpr int kHubTag = 2525;         // the preset command hub QX_WebLinks
inline constexpr TagFamily kWebLinkButtons{"web link buttons", 2526, 2};
inline constexpr int kPresetUpTag = 2530;
inline constexpr int kPresetDownTag = 2531;
inline constexpr int kLoadBankTag = 2532;
inline constexpr int kLoadPresetTag = 2533;
inline constexpr int kPresetMenuTag = 2534;
inline constexpr int kPresetNameTag = 2535;  // setParameter passes its value untouched
inline constexpr int kImagePickerTag = 2536;
inline constexpr int kMidiLearnTag = 2537;

// Tags that no control record carries; lookups give record 0.
inline constexpr int kTagsWithoutRecord[] = {2315, kMidiKeyTag, kMidiInputTag, 2514, 2515,
                                             2524, 2528, 2529};

// Every family and single tag, in tag order: together they hold each tag 0..2537 once.
inline constexpr TagFamily kTagFamilies[] = {
    kElementFile, kHiddenTextsA, kHiddenTextsB, {"Version", kVersionTag}, kLevel, kPan, kOut,
    {"Main Volume", kMainVolumeTag}, kMute, kSolo, kFractureSettings, kFlowSettings,
    kAccentSettings, kWheelFlow, kBendFract, kFill, {"Fill Pitch Sweep", kFillPitchSweepTag},
    {"Fill Pitch Curve", kFillPitchCurveTag}, {"Fill Pitch Height", kFillPitchHeightTag},
    {"Fill Amp Sweep", kFillAmpSweepTag}, {"Fill Amp Curve", kFillAmpCurveTag},
    {"Fill Sustain", kFillSustainTag}, {"Fill Speed", kFillSpeedTag}, kDrumPatternBlock,
    kDrumSoundBlock, {"Play", kPlayTag}, {"Play Mode", kPlayModeTag},
    {"Pattern Pos", kPatternPosTag}, {"Flam Feel", kFlamFeelTag}, {"Flam Mode", kFlamModeTag},
    {"Fixed Vel", kFixedVelTag}, {"Pattern Shift", kPatternShiftTag}, kAirGateSwitches,
    kFillVel, {"Fill Amp Height", kFillAmpHeightTag}, kFlowOff, kSwing,
    {"Humanise", kHumaniseTag}, {"Master Pitch", kMasterPitchTag},
    {"Fill Length", kFillLengthTag}, {"Fill Loop", kFillLoopTag}, kChoke, kBoost, kNumDepth,
    kNumOff, kNumTab, kPitchMode, {"Cancel Mutes", kCancelMutesTag},
    {"Cancel Solos", kCancelSolosTag}, kFloatStores,
    {"no record", 2315}, {"MIDI keys", kMidiKeyTag}, {"MIDI input", kMidiInputTag},
    {"global number display", kGlobalNumberTag}, {"global name display", kGlobalNameTag},
    {"Bend", kBendTag}, {"Mod", kModTag}, {"copy pattern section", kCopyPatternSectionTag},
    {"paste pattern section", kPastePatternSectionTag}, kShiftStartSwitches, kElementArrows,
    kHardPanelSwitches, kTriggerIndicators, kPatViews, kAccViews, kFlamViews,
    {"Fill Vel Seq", kFillVelSeqTag}, kSoundButtons, {"load pattern", kLoadPatternTag},
    {"save pattern", kSavePatternTag}, {"load fill", kLoadFillTag}, {"save fill", kSaveFillTag},
    kRowButtons, kShiftButtons, {"shift overlay switch", kShiftOverlaySwitchTag}, kFlowRowLoad,
    kFlowRowSave, kFractRowLoad, kFractRowSave, kPanelSwitches, kPageSwitches,
    kPatternPosButtons, {"credits switch", kCreditsSwitchTag},
    {"credits close", kCreditsCloseTag}, {"no record", 2514, 2}, kDBMeters, {"no record", 2524},
    {"hub", kHubTag}, kWebLinkButtons, {"no record", 2528, 2}, {"Preset Up", kPresetUpTag},
    {"Preset Down", kPresetDownTag}, {"load bank", kLoadBankTag},
    {"load preset", kLoadPresetTag}, {"preset menu", kPresetMenuTag},
    {"Preset Name", kPresetNameTag}, {"image picker", kImagePickerTag},
    {"MIDI learn", kMidiLearnTag},
};

constexpr bool isHostParameter(int tag) { return tag >= 0 && tag < kHostParamCount; }
constexpr bool isAutomatable(int tag) { return tag >= 0 && tag < kFirstNonAutomatableTag; }
constexpr bool hasNoRecord(int tag) {
  for (int t : kTagsWithoutRecord)
    if (t == tag) return true;
  return false;
}

// --- Panel numbers -------------------------------------------------------------------------

constexpr int drumPanel(int k) { return k; }
inline constexpr int kMixerPanel = 8;
inline constexpr int kMidiPanel = 9;
inline constexpr int kPatternPanel = 29;
inline constexpr int kAccentPanel = 30;
inline constexpr int kFlowPanel = 31;
inline constexpr int kFracturePanel = 32;
inline constexpr int kShiftOverlayPanel = 34;  // inside the pattern panel
constexpr int hardPanel(int k) { return 40 + k; }  // inside drum panel k
inline constexpr int kCreditsPanel = 79;
// kImagePickerPanel (80) and kMidiLearnPanel (81) stand with the record format.

// --- Codes of links to the preset command hub (tag 2525) -----------------------------------

// A code that the hub takes per drum: base + k.
struct DrumCode {
  int base;
  constexpr int of(int k) const { return base + k; }
};

inline constexpr int kHubVendorWebLink = 0;   // slot 0 of the hub's web links
inline constexpr int kHubAuthorWebLink = 3;   // slot 3: mail to the programmer
inline constexpr int kHubLoadBank = 50;
inline constexpr int kHubLoadPreset = 55;
inline constexpr int kHubPresetMenu = 59;
inline constexpr int kHubSelectProgram = 60;
inline constexpr int kHubNextProgram = 61;
inline constexpr int kHubPreviousProgram = 62;
inline constexpr DrumCode kHubLoadSound{70};
inline constexpr int kHubLoadPattern = 79;
inline constexpr DrumCode kHubSaveSound{80};
inline constexpr int kHubSavePattern = 89;
inline constexpr int kHubLoadFill = 90;
inline constexpr int kHubSaveFill = 95;
inline constexpr int kHubStoreSnapshot8 = 108;   // mutes, solos, pattern-area settings
inline constexpr int kHubStoreSnapshot9 = 109;   // every drum's Pat, Flam and Acc rows
inline constexpr int kHubRecallSnapshot8 = 118;
inline constexpr int kHubRecallSnapshot9 = 119;
inline constexpr DrumCode kHubCopyRows{200};
inline constexpr DrumCode kHubCopySound{220};
inline constexpr DrumCode kHubCopyAirGate{240};
inline constexpr DrumCode kHubPasteRows{300};
inline constexpr DrumCode kHubPasteSound{320};
inline constexpr DrumCode kHubPasteAirGate{340};
inline constexpr DrumCode kHubLoadFractRow{611};
inline constexpr DrumCode kHubLoadFlowRow{619};
inline constexpr DrumCode kHubSaveFractRow{711};
inline constexpr DrumCode kHubSaveFlowRow{719};

// --- Codes of links between controls ---------------------------------------------------------

inline constexpr int kLinkValue = 0;           // pass the value (an exclusive button takes it)
inline constexpr int kLinkHitIndicator = 106;  // a drum's note-on lights its indicator
inline constexpr int kLinkFileBack = 150;      // an element entry steps to the previous file
inline constexpr int kLinkFileForward = 151;   // ... to the next file
inline constexpr int kLinkRepeatSteps = 250;   // steps 1-16 over the other quarters
inline constexpr int kLinkShiftStepsLeft = 251;
inline constexpr int kLinkShiftStepsRight = 252;
inline constexpr int kLinkShowColumns = 253;   // a step view follows Pattern Pos
inline constexpr int kLinkSpringLatch = 255;   // holds or releases a springing knob
inline constexpr int kLinkReset = 270;         // switches an on/off switch off

}  // namespace qx::paramtable
