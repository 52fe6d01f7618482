// Records 2560..2812: the accent, Flow and Fracture panels.
#include "content.h"

namespace paramgen {
namespace {

// The three panels share the pattern panel's place; a panel switch shows one at a time.
constexpr int kPagePanelX = 19;
// Controls inside a panel count from its corner, so a row at y 55 stands at 307 on screen.
constexpr int kPagePanelY = 252;

// Drum 0 is at 55, drum 1 at 89 and drum 7 at 293. The pattern panel uses the same top and pitch,
// so the rows stay put when the panel is switched.
constexpr int rowY(int k) { return 55 + 34 * k; }
constexpr int flowButtonY(int k) { return 54 + 34 * k; }  // the Flow row buttons sit a pixel higher

// One control per drum: member `member` of `family`, at x in drum k's row.
struct DrumRow {
  // The tag comes from family.tag(k, member), so one entry serves the whole column. Families with
  // a single control per drum pass member 0.
  TagFamily family;
  int member;
  int type;
  const char* image;
  int x;
  // The entries are positional brace lists, and swapping two of these floats would still compile.
  // The disp pair is what the user reads. The dsp pair is in tenths of what is sent, so 10 means
  // 1.0.
  float dispMin, dispMax, dspMin, dspMax;
  uint32_t flags;
  const char* name;     // for the Kick
  const char* tooltip;  // for the Kick; null: the name
  // Knobs and toggles leave this out; pickers give one text for each value of their range, every
  // text ending in a comma.
  const char* options = "";
};

// Writes one record per drum, in drum order. It writes no frame count or picker layout of its own,
// so the caller has to add knobFrames or animSettings before it.
void addRows(TableWriter& out, const DrumRow& f) {
  for (int k = 0; k < kDrumCount; ++k) {
    // Built once because it also serves as the tooltip when the entry has none.
    const std::string name = forDrum(k, f.name);
    out.add(Rec{.tag = f.family.tag(k, f.member), .flags = f.flags, .type = f.type, .x = f.x, .y = rowY(k),
                .image = f.image, .dispMin = f.dispMin, .dispMax = f.dispMax, .dspMin = f.dspMin,
                .dspMax = f.dspMax, .name = name, .text = f.options,
                .tooltip = f.tooltip ? forDrum(k, f.tooltip) : name});
  }
}

// A row's sub-preset load or save buttons: momentary, the tooltip on the Kick's only.
void addRowButtons(TableWriter& out, const TagFamily& family, const char* image, int x, int (*y)(int),
                   const char* firstTooltip) {
  // The row position comes in as a function because the two panels differ: Flow passes flowButtonY
  // (54, 88, ...) and Fracture passes rowY (55, 89, ...).
  for (int k = 0; k < kDrumCount; ++k)
    out.add(Rec{.tag = family.tag(k), .flags = kLayoutGlobal, .type = kOnOffMomentary, .x = x, .y = y(k),
                .image = image, .dispMax = 10, .dspMax = 10,
                .tooltip = k == 0 ? Text(firstTooltip) : kNullText});
}

// All buttons notify the same hub, so the code has to tell them apart: code.of(k) differs by drum,
// and load and save pass different code bases.
void addHubLinks(TableWriter& out, const TagFamily& buttons, DrumCode code) {
  for (int k = 0; k < kDrumCount; ++k) out.add(notifyLink(buttons.tag(k), kHubTag, code.of(k)));
}

// Sixteen texts for sixteen values, wherever the range starts. Flow Rate runs 1..16, so text and
// value agree; Num Off and Num Tab run 0..15, so the text "1" goes with value 0.
constexpr char kSixteen[] = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,";
constexpr char kOverwriteWarning[] =
    "\n\n*NOTE: Clicking a file on the Popup list\nwill overwrite that file WITHOUT WARNING*";

// Bipolar amounts: -100..100 shown, -1..1 sent.
constexpr char kBipolarStrip[] = "num_slider_neg.png";  // 201 frames
// One frame per whole number shown: 0..100 needs 101 frames, and -100..100 needs 201. The
// knobFrames value ahead of a column has to match its strip.
constexpr char kUnipolarStrip[] = "num_slider.png";     // 101 frames

// The 16-option selectors lay their picker out in four columns (mode 3); Flow Reset in one.
constexpr int kPickerFourColumns = 3;
constexpr int kPickerOneColumn = 0;

void writeAccentPanel(TableWriter& out) {
  out.add(panel(kAccentPanel, kPagePanelX, kPagePanelY, "accent_panel.png"));
  const struct {
    AccentMember member;
    int x;
    const char* name;
  } columns[] = {{kAccAmp, 171, "Kick Acc Amp"},
                 {kAccDecay, 234, "Kick Acc Decay"},
                 {kAccPitch, 299, "Kick Acc Pitch"},
                 {kAccFilter, 362, "Kick Acc Filter"}};
  // Each column brings its own frame count record, so the panel takes 1 + 4 x (1 + 8) + 1 = 38
  // records with eight drums.
  for (const auto& c : columns) {
    out.add(knobFrames(201));
    addRows(out, {kAccentSettings, c.member, kKnobLinear, kBipolarStrip, c.x, -100, 100, -10, 10,
                  kLayoutCentreDetent, c.name, nullptr});
  }
  out.add(endPanel());
}

void writeFlowPanel(TableWriter& out) {
  out.add(panel(kFlowPanel, kPagePanelX, kPagePanelY, "flow_panel.png"));
  out.add(knobFrames(201));
  addRows(out, {kFlowSettings, kFlowAmp, kKnobLinear, kBipolarStrip, 171, -100, 100, -10, 10,
                kLayoutCentreDetent, "Kick Flow Amp", nullptr});
  out.add(knobFrames(201));
  addRows(out, {kFlowSettings, kFlowDecay, kKnobLinear, kBipolarStrip, 234, -100, 100, -10, 10,
                kLayoutCentreDetent, "Kick Flow Decay", nullptr});
  out.add(knobFrames(201));
  addRows(out, {kFlowSettings, kFlowPan, kKnobLinear, kBipolarStrip, 299, -100, 100, -10, 10,
                kLayoutCentreDetent, "Kick Flow Pan", nullptr});
  out.add(knobFrames(201));
  // Half the reach of the other bipolar knobs: 100 shown is 5 in tenths, so 0.5 is sent.
  addRows(out, {kFlowOff, 0, kKnobLinear, kBipolarStrip, 804, -100, 100, -5, 5, kLayoutCentreDetent,
                "Kick Flow Off", "Kick Flow Offset"});
  // Swing and Flow Phase share this frame count.
  out.add(knobFrames(101));
  addRows(out, {kSwing, 0, kKnobLinear, kUnipolarStrip, 973, 0, 100, 0, 5, 0, "Kick Swing", "Kick Swing Offset"});
  // A full turn shows 100 but sends 0.25, so 50 shown sends 0.125.
  addRows(out, {kFlowSettings, kFlowPhase, kKnobLinear, kUnipolarStrip, 552, 0, 100, 0, 2.5f, 0,
                "Kick Flow Phase", nullptr});
  out.add(knobFrames(101));
  addRows(out, {kFlowSettings, kFlowRnd, kKnobLinear, kUnipolarStrip, 708, 0, 100, 0, 2.5f, 0, "Kick Flow Rnd",
                nullptr});
  out.add(animSettings(kPickerFourColumns, 0, 0, 0, 1));
  addRows(out, {kFlowSettings, kFlowRate, kOptionsImagePicker, "flow_rate_opt.png", 489, 1, 16, 1, 16, 0,
                "Kick Flow Rate", nullptr, kSixteen});
  // Three texts for the values 0..2: Free is 0, Accent 1 and Pattern 2. The new layout record is
  // needed because Flow Rate before it asked for four columns.
  out.add(animSettings(kPickerOneColumn, 0, 0, 0, 1));
  addRows(out, {kFlowSettings, kFlowReset, kOptionsImagePicker, "flow_rst_opt.png", 615, 0, 2, 0, 2, 0,
                "Kick Flow Reset", nullptr, "Free,Accent,Pattern,"});
  addRowButtons(out, kFlowRowLoad, "Loadsm.png", 401, flowButtonY, "Load Flow Row Sub-Preset");
  addRowButtons(out, kFlowRowSave, "Savesm.png", 429, flowButtonY,
                (std::string("Save Flow Row Sub-Preset") + kOverwriteWarning).c_str());
  // The links follow once both button columns are written, one for each drum and button.
  addHubLinks(out, kFlowRowLoad, kHubLoadFlowRow);
  addHubLinks(out, kFlowRowSave, kHubSaveFlowRow);
  out.add(endPanel());
}

void writeFracturePanel(TableWriter& out) {
  out.add(panel(kFracturePanel, kPagePanelX, kPagePanelY, "fracture_panel.png"));
  // This count also covers Fract Step and Num Depth below, which use the same 101-frame strip and
  // add no record of their own.
  out.add(knobFrames(101));
  // Reaches twice as far as the usual percent knob: 100 shown is 20 in tenths, so 2.0 is sent.
  addRows(out, {kFractureSettings, kFractPitch, kKnobLinear, kUnipolarStrip, 199, 0, 100, 0, 20, 0,
                "Kick Fract Pitch", "Kick Fracture Pitch"});
  addRows(out, {kPitchMode, 0, kOnOffToggle, "FPitchMode.png", 265, 0, 100, 0, 10, 0, "Kick Pitch Mode",
                "Kick Fracture Pitch Mode"});
  addRows(out, {kFractureSettings, kFractStep, kKnobLinear, kUnipolarStrip, 530, 0, 100, 0, 10, 0,
                "Kick Fract Step", "Kick Fracture Step"});
  addRows(out, {kNumDepth, 0, kKnobLinear, kUnipolarStrip, 595, 0, 100, 0, 10, 0, "Kick Num Depth",
                "Kick Fracture Number Depth"});
  out.add(animSettings(kPickerFourColumns, 0, 0, 0, 1));
  addRows(out, {kNumOff, 0, kOptionsImagePicker, "flow_rate_opt.png", 725, 0, 15, 0, 15, 0, "Kick Num Off",
                "Kick Number Offset", kSixteen});
  out.add(animSettings(kPickerFourColumns, 0, 0, 0, 1));
  addRows(out, {kNumTab, 0, kOptionsImagePicker, "flow_rate_opt.png", 660, 0, 15, 0, 15, 0, "Kick Num Tab",
                "Kick Number Pattern", kSixteen});
  addRows(out, {kFractureSettings, kFractLatch, kOnOffToggle, "switch_latch.png", 860, 0, 100, 0, 10, 0,
                "Kick Fract Latch", "Kick Fracture Latch"});
  // The latch holds the drum's springing Fracture control, or sends it back to the middle.
  for (int k = 0; k < kDrumCount; ++k)
    out.add(notifyLink(kFractureSettings.tag(k, kFractLatch), fractureAmountTag(k), kLinkSpringLatch));
  addRowButtons(out, kFractRowLoad, "Loadsm.png", 405, rowY, "Load Fracture Row Sub-Preset");
  addRowButtons(out, kFractRowSave, "Savesm.png", 433, rowY,
                (std::string("Save Fracture Row Sub-Preset") + kOverwriteWarning).c_str());
  addHubLinks(out, kFractRowLoad, kHubLoadFractRow);
  addHubLinks(out, kFractRowSave, kHubSaveFractRow);
  out.add(endPanel());
}

}  // namespace

// The order of the calls is the order of the records. With eight drums the panels write 38, 114
// and 101 records, together the 253 of 2560..2812. Adding or dropping a single record moves all
// that follow it and breaks the range given at the top.
void writeAccentFlowFracturePanels(TableWriter& out) {
  writeAccentPanel(out);
  writeFlowPanel(out);
  writeFracturePanel(out);
}

}  // namespace paramgen
