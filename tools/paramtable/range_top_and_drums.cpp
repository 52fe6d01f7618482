// Records 0..591: the editor background, the top bar and the eight drum panels with
// their hard panels.
#include <span>

#include "content.h"

namespace paramgen {
namespace {

// Font grey on a clear background: the top bar's displays and the element entries.
constexpr int kClearTextColours = 3;

// The position in the list is the option's value. These six names are options 0 to 5, which is the
// range that the Hit Filter and Air Filter rows give for both display and DSP, so a name added
// here needs those ranges widened too.
constexpr char kFilterOptions[] = "OFF,LPF,HPF,BPF,Notch,Peak,";
// Nine names, values 0 to 8, matching the range of the voice filter row. The first six stand in
// the same order as in kFilterOptions, so a value from 0 to 5 means the same filter type in both
// lists.
constexpr char kVoiceFilterOptions[] = "OFF,LPF,HPF,BPF,Notch,Peak,LPF2,HPF2,BPF2,";
// A toggle ignores its list; it only names the two states.
constexpr char kBendModes[] = "LFO,HFO,";

// Drum indexes in the order used throughout the table (0 is the Kick). Only soundTooltip needs
// these two by name.
constexpr int kClap = 2;
constexpr int kTom = 3;

// One parameter of the drum sound block, written for the Kick.
struct SoundParam {
  // Holds the Kick's wording; addSoundControls passes it through forDrum to get the text for drum
  // k, so a new row should be worded for the Kick as well.
  const char* name;
  int type;
  // The same travel in two scales: what the user reads and what the sound engine gets. Kick Pitch
  // shows -12 to 12 but sends -1 to 1, so a displayed 12 is sent as 1; Kick Drv shows 0 to 100 and
  // sends 10 to 80, so its displayed zero is not a zero for the engine.
  float dispMin, dispMax, dspMin, dspMax;
  const char* tooltip;
  // Flags and options have defaults, so most rows stop at the tooltip. A row that needs an option
  // list must still write its flags, if only as 0, because the list comes after them.
  uint32_t flags = 0;
  const char* options = "";
};

// Indexed by sound member number, so the row order must match the kSound constants: the same
// number picks the row here and the tag in soundTag. A row too many fails to compile, but a
// missing one compiles and leaves null names at the end. A row's place here has no effect on
// record order, which the Placement arrays decide.
constexpr SoundParam kSoundParams[kSoundMemberCount] = {
    {"Kick LoFi", kKnobLinear, -100, 100, -5, 5, "Kick LoFi Mix"},
    {"Kick Tune", kKnobLinear, -3, 3, -0.25f, 0.25f, "Kick LoFi Tune", kLayoutCentreDetent},
    {"Kick Pitch", kKnobLinear, -12, 12, -1, 1, "Kick Main Pitch"},
    {"Kick Decay", kKnobSquare, 10, 2000, 10, 2000, "Kick Main Decay"},
    {"Kick Hit Tune", kKnobLinear, -12, 12, -1, 1, "Kick Hit Tune", kLayoutCentreDetent},
    {"Kick Hit Cut", kKnobQuartic, 20, 15000, 20, 15000, "Kick Hit Cut"},
    {"Kick Hit Filter", kOptionsImagePicker, 0, 5, 0, 5, "Kick Hit Filter", 0, kFilterOptions},
    {"Kick Hit Res", kKnobLinear, 0, 100, 0, 9, "Kick Hit Resonance"},
    {"Kick Hit Attack", kKnobLinear, 0, 10, 0, 10, "Kick Hit Attack"},
    {"Kick Hit Decay", kKnobLinear, 50, 1000, 50, 1000, "Kick Hit Decay"},
    {"Kick Hit Level", kKnobLinear, 0, 100, 0, 10, "Kick Hit Level"},
    {"Kick Body Tune", kKnobLinear, -12, 0, -1, 0, "Kick Body Tune"},
    {"Kick Body Bend", kKnobLinear, 0, 100, 0, 3.6f, "Kick Body Bend"},
    {"Kick Body Decay", kKnobLinear, 50, 1000, 50, 1000, "Kick Body Decay"},
    {"Kick Body Level", kKnobLinear, 0, 100, 0, 10, "Kick Body Level"},
    {"Kick Rvb-Noise", kKnobLinear, -100, 100, -5, 5, "Kick Air Reverb-Noise Mix"},
    {"Kick Air Cut", kKnobQuartic, 20, 15000, 20, 15000, "Kick Air Cut"},
    {"Kick Air Filter", kOptionsImagePicker, 0, 5, 0, 5, "Kick Air Filter", 0, kFilterOptions},
    {"Kick Air Res", kKnobLinear, 0, 100, 0, 9.8f, "Kick Air Resonance"},
    {"Kick Air Attack", kKnobLinear, 0, 700, 0, 700, "Kick Air Attack"},
    {"Kick Air Decay", kKnobSquare, 250, 3000, 250, 3000, "Kick Air Decay"},
    {"Kick Air Level", kKnobSquare, 0, 100, 0, 1, "Kick Air Level"},
    {"Kick Gate", kKnobLinear, 0, 100, 0, 10, "Kick Gate %"},
    {"Kick Comp Knee", kKnobLinear, 0, 100, 0, 50, "Kick Compressor Knee"},
    {"Kick Comp Ratio", kKnobSquare, 1.5f, 20, 1.5f, 20, "Kick Compressor Ratio"},
    {"Kick Comp Thresh (dB)", kKnobLinear, -40, 0, -40, 0, "Kick Compressor Threshold (dB)"},
    {"Kick Comp Atk", kKnobSquare, 0, 100, 0, 100, "Kick Compressor Attack (ms)"},
    {"Kick Comp Rel", kKnobSquare, 0, 1000, 0, 1000, "Kick Compressor Release (ms)"},
    {"Kick Comp Gain", kKnobLinear, 0, 12, 0, 12, "Kick Compressor Gain (dB)"},
    {"Kick Comp Mix", kKnobLinear, -100, 100, -5, 5, "Kick Compressor Dry/Wet Mix %"},
    {"Kick Bend", kOnOffToggle, 0, 1, 10, 10000, "Kick Bend Mode", 0, kBendModes},
    {"Kick Bend Rate", kKnobLinear, 0.75f, 3, 0.75f, 3, "Kick Bend Rate"},
    {"Kick Bend Phase", kKnobLinear, 25, 75, 2.5f, 7.5f, "Kick Bend Phase"},
    {"Kick AM", kKnobLinear, 0, 100, 0, 20, "Kick Amplitude Modulation"},
    {"Kick Filter", kOptionsImagePicker, 0, 8, 0, 8, "Kick Filter", 0, kVoiceFilterOptions},
    {"Kick Filter Cut", kKnobQuartic, 20, 15000, 20, 15000, "Kick Filter Cutoff"},
    {"Kick Filter Res", kKnobLinear, 0, 100, 0, 9.8f, "Kick Filter Resonance"},
    {"Kick Filter Bend", kKnobLinear, 0, 100, 0, 10, "Kick Filter Bend"},
    {"Kick Sat", kKnobLinear, 0, 100, 0, 10, "Kick Saturation"},
    {"Kick Drv", kKnobLinear, 0, 100, 10, 80, "Kick Drive"},
};

// Clap and Tom keep the Comp Mix tooltip they have always shown, ending in "&".
std::string soundTooltip(int k, int member) {
  // The string is a local copy, so changing its last character leaves the shared row alone. For
  // Clap and Tom the final "%" of the Comp Mix tooltip becomes "&". The row's tooltip must not be
  // empty, since back() needs a character to replace.
  std::string tooltip = forDrum(k, kSoundParams[member].tooltip);
  if (member == kSoundCompMix && (k == kClap || k == kTom)) tooltip.back() = '&';
  return tooltip;
}

// Where a sound parameter's control sits in the drum panel.
struct Placement {
  // A row number in kSoundParams, and also the member number from which soundTag makes the tag.
  int member;
  int x, y;
  const char* image;
};

constexpr char kKnob[] = "knob_sm.png";
constexpr char kLevelKnob[] = "knob_sm_orange.png";  // the levels stand out in orange

// The sliders have an array of their own because they are written after knobFrames(50), while the
// other groups follow knobFrames(31). Within each of these arrays the order is the record order,
// so moving an entry changes record indexes even if its position on screen stays the same.
constexpr Placement kSliders[] = {
    {kSoundLoFi, 17, 44, "hslider_med.png"},
    {kSoundRvbNoise, 497, 44, "hslider_med.png"},
};
constexpr Placement kMainAndHitKnobs[] = {
    {kSoundTune, 156, 42, kKnob},     {kSoundPitch, 18, 96, kKnob},     {kSoundDecay, 156, 96, kKnob},
    {kSoundHitTune, 216, 42, kKnob},  {kSoundHitCut, 272, 42, kKnob},   {kSoundHitRes, 326, 42, kKnob},
    {kSoundHitAttack, 216, 96, kKnob}, {kSoundHitDecay, 272, 96, kKnob}, {kSoundHitLevel, 326, 96, kLevelKnob},
};
// A single entry, kept apart because an animation settings record has to come directly before it.
constexpr Placement kHitFilter[] = {{kSoundHitFilter, 261, 75, "filt_types.png"}};
constexpr Placement kBodyAndAirKnobs[] = {
    {kSoundBodyTune, 387, 42, kKnob},  {kSoundBodyBend, 441, 42, kKnob},  {kSoundBodyDecay, 387, 96, kKnob},
    {kSoundBodyLevel, 441, 96, kLevelKnob}, {kSoundAirCut, 502, 91, kKnob}, {kSoundAirRes, 561, 91, kKnob},
    {kSoundAirAttack, 502, 144, kKnob}, {kSoundAirDecay, 561, 144, kKnob}, {kSoundAirLevel, 621, 144, kLevelKnob},
    {kSoundGate, 621, 91, kKnob},
};
// The Air filter selector must stay first: writeDrumPanel puts the mode 1 animation settings just
// ahead of this array.
constexpr Placement kAirFilterCompAndBend[] = {
    {kSoundAirFilter, 492, 124, "filt_types.png"},
    {kSoundCompThresh, 680, 42, kKnob},  {kSoundCompRatio, 736, 42, kKnob}, {kSoundCompKnee, 792, 42, kKnob},
    {kSoundCompAtk, 848, 42, kKnob},     {kSoundCompRel, 904, 42, kKnob},   {kSoundCompGain, 960, 42, kKnob},
    {kSoundCompMix, 1016, 42, kKnob},    {kSoundBend, 746, 111, "lfohfo_opt.png"},
    {kSoundBendRate, 680, 144, kKnob},   {kSoundBendPhase, 729, 144, kKnob}, {kSoundAM, 778, 144, kKnob},
};
// The voice filter selector must stay first, directly after the mode 0 animation settings.
// Together the six arrays place 2 + 9 + 1 + 10 + 12 + 6 = 40 controls, one for each row of
// kSoundParams.
constexpr Placement kVoiceFilterSatDrv[] = {
    {kSoundFilter, 910, 112, "filt_types2.png"},
    {kSoundFilterCut, 833, 143, kKnob},  {kSoundFilterRes, 876, 143, kKnob}, {kSoundFilterBend, 919, 143, kKnob},
    {kSoundSat, 969, 143, kKnob},        {kSoundDrv, 1014, 143, kKnob},
};

// Joins a position from the placement with the ranges, type and texts of its row, and adds one
// record for each placement in array order. For example, the kSoundHitFilter entry gives x 261, y
// 75 and the image, and its row gives the range 0 to 5 and the filter names. The aux field is not
// set, so it keeps the default of -1.
void addSoundControls(TableWriter& out, int k, std::span<const Placement> placements) {
  for (const Placement& p : placements) {
    const SoundParam& s = kSoundParams[p.member];
    out.add({.tag = soundTag(k, p.member), .flags = s.flags, .type = s.type, .x = p.x, .y = p.y,
             .image = p.image, .dispMin = s.dispMin, .dispMax = s.dispMax, .dspMin = s.dspMin,
             .dspMax = s.dspMax, .name = forDrum(k, s.name), .text = s.options,
             .tooltip = soundTooltip(k, p.member)});
  }
}

// A command button of the editor; like every such button it is marked global.
Rec globalButton(int tag, int type, int x, int y, const char* image, float range, Text name, Text tooltip) {
  // One value serves as the top of both ranges and the lower ends stay at 0, so a button with
  // range 10 spans 0 to 10 in display and DSP alike. The initialisers must keep the order of the
  // fields in Rec, as C++ requires of designated initialisers.
  return {.tag = tag, .flags = kLayoutGlobal, .type = type, .x = x, .y = y, .image = image, .dispMax = range,
          .dspMax = range, .name = std::move(name), .tooltip = std::move(tooltip)};
}

// Panel ends in this range carry aux 0, so the field is overwritten after endPanel has built the
// record. The panel ends in the transport range use endPanel's record unchanged.
Rec closePanel() {
  Rec r = endPanel();
  r.aux = 0;
  return r;
}

// Adds 24 records, so the first drum panel starts at index 24. Settings such as font, text style
// and knob frames are records too and stand before the controls they are meant for, which makes
// the order of the calls part of the layout.
void writeTopLevel(TableWriter& out) {
  out.add({.type = 0, .aux = 1, .image = "BGD.png"});
  out.add(animSettings(0, 0, 0, 0, 0.1f));
  out.add(font("kNormalFontVeryBig"));

  // Each text display in the top bar has its own style record directly before it: the second value
  // is 247 for the name, 82 for the number and 249 for the preset name.
  out.add(textStyle(kClearTextColours, 247, 23));
  // A null image is written as nullptr, while leaving the field out would write an empty string
  // literal. The two differ in the generated source, so one should not be swapped for the other.
  out.add({.tag = kGlobalNameTag, .type = kGlobalNameDisplayType, .x = 20, .y = 597, .image = kNullText,
           .dispMax = 10, .dspMax = 10, .name = "GlobalNm", .tooltip = "Parameter Name"});
  out.add(textStyle(kClearTextColours, 82, 23));
  out.add({.tag = kGlobalNumberTag, .type = kGlobalNumberDisplayType, .x = 267, .y = 597, .image = kNullText,
           .dispMax = 10, .dspMax = 10, .name = "Global#", .tooltip = "Parameter Value"});
  // The target of the preset and file links below, which name it by its tag.
  out.add({.tag = kHubTag, .type = kWebLinksType, .aux = 0, .image = kNullText});

  // The preset bar: every control sends its command to the hub.
  out.add(globalButton(kPresetDownTag, kOnOffMomentary, 664, 603, "PrgD.png", 1, "Preset Down", "Preset Down"));
  // The link names the sending control, the receiver and the command code, in that order.
  out.add(notifyLink(kPresetDownTag, kHubTag, kHubPreviousProgram));
  out.add(globalButton(kPresetUpTag, kOnOffMomentary, 684, 603, "PrgU.png", 1, "Preset Up", "Preset Up"));
  out.add(notifyLink(kPresetUpTag, kHubTag, kHubNextProgram));
  out.add(textStyle(kClearTextColours, 249, 23));
  // Built by hand because globalButton has no parameter for a text-only control's missing image or
  // its lack of position offset; the global flag therefore has to be given here explicitly.
  out.add({.tag = kPresetNameTag, .flags = kLayoutGlobal, .type = kTextOnlyType, .x = 699, .y = 597,
           .dispMax = 128, .dspMax = 128, .name = "Preset Name",
           .tooltip = "Preset Selection\nRight Click To Change Preset Name"});
  out.add(notifyLink(kPresetNameTag, kHubTag, kHubSelectProgram));

  // The row order is the record order. Each button is followed at once by its own link to the hub,
  // so a new row adds two records and moves every later index by two.
  const struct {
    int tag, x;
    const char* image;
    const char* tooltip;
    int hubCode;
  } kFileButtons[] = {
      {kPresetMenuTag, 548, "switch_menu.png",
       "Preset and Bank Options\n\n*NOTE: When Saving Files:\nClicking a file from the Popup list will\n"
       "overwrite that file WITHOUT WARNING*",
       kHubPresetMenu},
      {kLoadBankTag, 612, "LB.png", "Load Bank", kHubLoadBank},
      {kLoadPresetTag, 634, "LP.png", "Load Single Preset", kHubLoadPreset},
  };
  for (const auto& b : kFileButtons) {
    out.add(globalButton(b.tag, kOnOffPressToSet, b.x, 601, b.image, 1, "", b.tooltip));
    out.add(notifyLink(b.tag, kHubTag, b.hubCode));
  }

  // Bend and Mod hold the wheel values that MIDI input sets; they are never seen.
  out.add(knobFrames(31));
  // The display runs from 0 to 100 over a DSP range of -10 to 10, so on this linear knob a
  // displayed 50 is the centre value 0. Mod below uses the same display range over 0 to 10, so its
  // rest position is at the bottom.
  out.add({.tag = kBendTag, .type = kKnobLinear, .x = -2050, .image = kKnob, .dispMax = 100, .dspMin = -10,
           .dspMax = 10, .name = "Bend", .tooltip = "Bend"});
  out.add({.tag = kModTag, .type = kKnobLinear, .aux = 1, .x = -2100, .image = kKnob, .dispMax = 100,
           .dspMax = 10, .name = "Mod", .tooltip = "Mod"});
}

// Adds 71 records for each drum, whatever k is, so the panel of drum k starts at index 24 + 71 *
// k; the Clap, with k = 2, starts at 166. A record added here moves later drums by a growing
// amount: one for the second drum, two for the third.
void writeDrumPanel(TableWriter& out, int k) {
  out.add(panel(drumPanel(k), 20, 49, "drum_panel.png"));
  out.add(font("kNormalFontVeryBig"));
  out.add(textStyle(kClearTextColours, 153, 22));

  // The element entry shows the file name only (145: centred, name without folder).
  const int entry = kElementFile.tag(k);
  // Each drum's file entry has a type of its own, counted up from the first of the range, so the
  // Tom uses first + 3. The types must stay consecutive for this sum to hold.
  out.add({.tag = entry, .type = kElementEntryTypes.first + k, .aux = 145, .x = 45, .y = 8, .image = "",
           .dispMax = 1, .dspMax = 1, .name = forDrum(k, "KickFile"), .text = "---",
           .tooltip = forDrum(k, "Kick Element File\nLeft Click to Choose File\nRight Click to Clear File")});
  // The left arrow steps back through the folder, the right one forward, whatever their names.
  const int next = kElementArrows.tag(k, kElementNext);
  const int prev = kElementArrows.tag(k, kElementPrev);
  out.add(globalButton(next, kOnOffMomentary, 12, 13, "PrgD.png", 1, "Next Element", "Next Element"));
  out.add(globalButton(prev, kOnOffMomentary, 31, 13, "PrgU.png", 1, "Prev  Element", "Previous Element"));
  out.add(notifyLink(next, entry, kLinkFileBack));
  out.add(notifyLink(prev, entry, kLinkFileForward));

  // Copy and paste move the sound block first, then the Air Direct and Hard Gate pair.
  const int copy = kSoundButtons.tag(k, kSoundCopy);
  const int paste = kSoundButtons.tag(k, kSoundPaste);
  out.add(globalButton(copy, kOnOffMomentary, 140, 169, "switch_copy.png", 10, forDrum(k, "Copy Kick"),
                       forDrum(k, "Copy Kick Settings")));
  out.add(globalButton(paste, kOnOffMomentary, 199, 169, "switch_paste.png", 10, forDrum(k, "Paste to Kick"),
                       forDrum(k, "Paste to Kick")));
  // One press sends two hub commands, because the sound block and the switch pair have separate
  // codes. Both codes are derived from k, so the copy and paste buttons of a panel address the
  // same drum.
  out.add(notifyLink(copy, kHubTag, kHubCopySound.of(k)));
  out.add(notifyLink(paste, kHubTag, kHubPasteSound.of(k)));
  out.add(notifyLink(copy, kHubTag, kHubCopyAirGate.of(k)));
  out.add(notifyLink(paste, kHubTag, kHubPasteAirGate.of(k)));

  const int load = kSoundButtons.tag(k, kSoundLoad);
  const int save = kSoundButtons.tag(k, kSoundSave);
  out.add(globalButton(load, kOnOffMomentary, 9, 169, "switch_load.png", 10, forDrum(k, "Load Kick"),
                       forDrum(k, "Load Kick Sub-Preset")));
  // Load and save are each a single command, unlike copy and paste, which send two.
  out.add(notifyLink(load, kHubTag, kHubLoadSound.of(k)));
  out.add(globalButton(save, kOnOffMomentary, 68, 169, "switch_save.png", 10, forDrum(k, "Save Kick"),
                       forDrum(k, "Save Kick Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\n"
                                  "will overwrite that file WITHOUT WARNING*")));
  out.add(notifyLink(save, kHubTag, kHubSaveSound.of(k)));

  // Must come before the sliders and be replaced by the count of 31 before the knobs, as the two
  // kinds of image are written under different frame counts.
  out.add(knobFrames(50));
  addSoundControls(out, k, kSliders);
  // Kept in a variable because the link near the end of the panel needs the same tag as the switch
  // record.
  const int hardGate = kAirGateSwitches.tag(k, kHardGate);
  out.add({.tag = kAirGateSwitches.tag(k, kAirDirect), .type = kOnOffToggle, .x = 554, .y = 8,
           .image = "AirBut.png", .dispMax = 10, .dspMax = 10, .name = forDrum(k, "Kick AirDirect"),
           .tooltip = forDrum(k, "Kick Air Direct Routing")});
  out.add({.tag = hardGate, .type = kOnOffToggle, .x = 606, .y = 46, .image = "AirGate.png", .dispMax = 10,
           .dspMax = 10, .name = forDrum(k, "Kick Hard Gate"), .tooltip = forDrum(k, "Kick Hard Gate Mode")});

  // The filter selectors take one frame per option (frame count 0); the Hit and Air
  // selectors animate in mode 1, the voice filter's in mode 0.
  out.add(knobFrames(31));
  addSoundControls(out, k, kMainAndHitKnobs);
  out.add(animSettings(1, 0, 0, 0, 1));
  addSoundControls(out, k, kHitFilter);
  addSoundControls(out, k, kBodyAndAirKnobs);
  // Repeats the settings given before the Hit selector, now for the Air selector at the head of
  // the next array. It is one of the panel's 71 records, so dropping it would shift the indexes
  // that follow.
  out.add(animSettings(1, 0, 0, 0, 1));
  addSoundControls(out, k, kAirFilterCompAndBend);
  out.add(animSettings(0, 0, 0, 0, 1));
  addSoundControls(out, k, kVoiceFilterSatDrv);

  // The hard panel is only an image; the Hard Gate switch shows it through an
  // off-screen radio button that has no partners.
  const int hardSwitch = kHardPanelSwitches.tag(k);
  // Opened and closed at once, inside the drum panel that is still open. The first closePanel ends
  // this inner panel and the last one in the function ends the drum panel, so the two must stay
  // balanced.
  out.add(panel(hardPanel(k), 487, 88, "hard_panel.png"));
  out.add(closePanel());
  out.add({.tag = hardSwitch, .type = kRadioButtonType, .x = -3000, .y = -4000, .image = "switch_kick.png",
           .dispMax = 10, .dspMax = 10, .name = "", .tooltip = k == 0 ? "Kick Hard Panel" : "Hard Panel"});
  out.add(exclusivePanels(hardSwitch, hardPanel(k)));
  // Passes the switch's value on to the hidden radio button. Both have a DSP range of 0 to 10, so
  // the value needs no scaling between them.
  out.add(notifyLink(hardGate, hardSwitch, kLinkValue));
  out.add(closePanel());
}

}  // namespace

// The top level must come first, then the drums in index order: 24 + 8 * 71 gives the 592 records
// numbered 0 to 591.
void writeTopBarAndDrumPanels(TableWriter& out) {
  writeTopLevel(out);
  for (int k = 0; k < kDrumCount; ++k) writeDrumPanel(out, k);
}

}  // namespace paramgen
