// Records 714..2559: the pattern panel with its shift overlay, and the per-drum amount
// sliders at the top level after it.
#include <array>

#include "content.h"

namespace paramgen {
namespace {

// Drum rows inside the pattern panel: drum k's row starts at y 55 + 34k; the amount
// sliders outside the panel stand at the same screen heights (the panel lies at y 252).
constexpr int kPatternPanelX = 19, kPatternPanelY = 252;
constexpr int kRowTop = 55;
constexpr int kRowPitch = 34;
constexpr int rowY(int k) { return kRowTop + kRowPitch * k; }
constexpr int screenRowY(int k) { return kPatternPanelY + rowY(k); }

// Step views and the switch rows above them.
constexpr int kStepViewX = 126;
constexpr int kStepViewWidth = 384;    // 16 shown steps of 24 pixels
constexpr int kSwitchX = 277, kSwitchPitch = 59;
constexpr int kViewSwitchY = 10, kStartSwitchY = 35;

// A step view: 64 columns, bitmap drawn as a strip in its text box, plus the editor's
// style bits 12 and 14.
constexpr int kStepViewAux = kStepCount | kMultiLevBitmapStrip | 1 << 12 | 1 << 14;
static_assert(kStepViewAux == 0x5240);
constexpr int kStepViewType = kMultiLevTypes.first;  // colour set 0

// The three step rows of a drum, in the order their records come.
struct StepRow {
  int member;                 // first step's member in the drum pattern block
  int stepType;
  const char* stepImage;
  float stepMin, stepMax;     // display and DSP range alike
  const char* stepText;       // option list or ""
  const char* nameWord;       // "Kick Pat1"
  const char* viewWord;       // "Kick Pattern", "Kick Pattern Step 1"
  TagFamily views;
  int viewHeight;
  int viewYOffset;            // below the drum's row top
  const char* viewImage;
};

constexpr StepRow kPatRow{kPatStepMember, kOnOffToggle, "switch_seq.png", 0, 10, "", "Pat", "Pattern",
                          kPatViews, 22, 0, "PatHit.png"};
constexpr StepRow kAccRow{kAccStepMember, kOnOffToggle, "PatAcc.png", 0, 10, "", "Acc", "Accent",
                          kAccViews, 6, 22, "PatAcc.png"};
constexpr StepRow kFlamRow{kFlamStepMember, kOptionsTextType, "", 1, 5, "1,2,3,4,5,", "Flam", "Flam",
                           kFlamViews, 6, 28, "PatFlam.png"};

// The step records are edited only through their step views, so they lie off-screen.
// Rule: step i of the b-th step row in table order (b = 8 x row kind + k, Pat 0, Acc 1,
// Flam 2) stands at x = -100 - 6i, y = -100 - 16b: x -100..-478, y -100..-468, each
// step on a place of its own.
constexpr int stepX(int i) { return -100 - 6 * i; }
constexpr int stepY(int rowBlock) { return -100 - 16 * rowBlock; }

void writeStepRow(TableWriter& out, const StepRow& row, int rowKind, int k) {
  const int firstStep = patternTag(k, row.member);
  const std::string kick = kDrumWords[k];
  for (int i = 0; i < kStepCount; ++i)
    out.add(Rec{.tag = firstStep + i, .type = row.stepType, .x = stepX(i), .y = stepY(8 * rowKind + k),
                .image = row.stepImage, .dispMin = row.stepMin, .dispMax = row.stepMax, .dspMin = row.stepMin,
                .dspMax = row.stepMax, .name = numbered(kick + " " + row.nameWord, i + 1), .text = row.stepText,
                .tooltip = numbered(kick + " " + row.viewWord + " Step ", i + 1)});
  out.add(textStyle(0, kStepViewWidth, row.viewHeight));
  out.add(Rec{.tag = row.views.tag(k), .type = kStepViewType, .aux = kStepViewAux, .x = kStepViewX,
              .y = rowY(k) + row.viewYOffset, .image = row.viewImage, .dispMax = 100, .dspMax = 100,
              .name = kick + " " + row.viewWord, .tooltip = kNullText});
  out.add(multiLevLinks(firstStep));
}

// Links from a drum's button to its three step views, with one code.
void linkToStepViews(TableWriter& out, int button, int k, int code) {
  for (const TagFamily& views : {kPatViews, kAccViews, kFlamViews}) out.add(notifyLink(button, views.tag(k), code));
}

// A momentary button that acts only in the editor: global, range 0..top.
Rec momentary(int tag, int x, int y, const char* image, float top, Text name, Text tooltip) {
  return {.tag = tag, .flags = kLayoutGlobal, .type = kOnOffMomentary, .x = x, .y = y, .image = image,
          .dispMax = top, .dspMax = top, .name = std::move(name), .tooltip = std::move(tooltip)};
}

void writeSubPresetButtons(TableWriter& out) {
  out.add(momentary(kLoadPatternTag, 161, 10, "switch_load2.png", 1, "", "Load Pattern Sub-Preset"));
  out.add(notifyLink(kLoadPatternTag, kHubTag, kHubLoadPattern));
  out.add(momentary(kSavePatternTag, 214, 10, "switch_save2.png", 1, "",
                    "Save Pattern Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\n"
                    "will overwrite that file WITHOUT WARNING*"));
  out.add(notifyLink(kSavePatternTag, kHubTag, kHubSavePattern));
}

// A hub's buttons: press-to-set switches whose two-way link code is their option index.
void writePatternShift(TableWriter& out) {
  out.add(Rec{.tag = kPatternShiftTag, .type = kMultiButtonHubType, .dispMax = 3, .dspMax = 3,
              .name = "Pattern Shift", .text = "1,17,33,49,"});
  const std::array<const char*, 4> tooltips = {"Pattern plays from Step 1", "Offset Pattern plays from Step 17",
                                               "Offset Pattern plays from Step 33",
                                               "Offset Pattern plays from Step 49"};
  for (int j = 0; j < kShiftStartSwitches.count; ++j)
    out.add(Rec{.tag = kShiftStartSwitches.tag(j), .type = kOnOffPressToSet, .x = kSwitchX + kSwitchPitch * j,
                .y = kStartSwitchY, .image = "switch_start.png", .dispMax = 1, .dspMax = 1,
                .tooltip = tooltips[j]});
  for (int j = 0; j < kShiftStartSwitches.count; ++j)
    out.add(notifyBoth(kPatternShiftTag, kShiftStartSwitches.tag(j), j));
}

void writeCopyPaste(TableWriter& out) {
  for (int k = 0; k < kDrumCount; ++k)
    out.add(momentary(kRowButtons.tag(k, kRowCopy), 517, rowY(k), "switch_copy_sm.png", 10,
                      forDrum(k, "Kick Copy"), forDrum(k, "Kick Sequence Copy 1-64")));
  for (int k = 0; k < kDrumCount; ++k) out.add(notifyLink(kRowButtons.tag(k, kRowCopy), kHubTag, kHubCopyRows.of(k)));
  for (int k = 0; k < kDrumCount; ++k)
    out.add(momentary(kRowButtons.tag(k, kRowPaste), 546, rowY(k), "switch_paste_sm.png", 10,
                      forDrum(k, "Kick Paste"), forDrum(k, "Kick Sequence Paste 1-64")));
  for (int k = 0; k < kDrumCount; ++k)
    out.add(notifyLink(kRowButtons.tag(k, kRowPaste), kHubTag, kHubPasteRows.of(k)));
}

void writeStepRows(TableWriter& out) {
  int rowKind = 0;
  for (const StepRow* row : {&kPatRow, &kAccRow, &kFlamRow}) {
    // The Flam step view strip holds five frames, one per hit count.
    if (row == &kFlamRow) out.add(knobFrames(5));
    for (int k = 0; k < kDrumCount; ++k) writeStepRow(out, *row, rowKind, k);
    ++rowKind;
  }
}

void writeRepeat(TableWriter& out) {
  for (int k = 0; k < kDrumCount; ++k) {
    const int button = kRowButtons.tag(k, kRowRepeat);
    out.add(momentary(button, 575, rowY(k), "switch_repeat.png", 10, forDrum(k, "Kick Rpt"),
                      forDrum(k, "Kick Sequence Repeat 1-16")));
    linkToStepViews(out, button, k, kLinkRepeatSteps);
  }
}

// The overlay lies over the Copy, Paste and Repeat column; only drum 0's buttons explain
// themselves, the column needs no more.
void writeShiftOverlay(TableWriter& out) {
  out.add(panel(kShiftOverlayPanel, 514, 55, "seq_shift_overlay.png"));
  struct Side {
    int member, x;
    const char* image;
    const char* name;
    const char* tooltip;
    int code;
  };
  const Side sides[] = {
      {kShiftLeft, 34, "PrgD.png", "SL", "Shift All 64 Steps Left with wrap around", kLinkShiftStepsLeft},
      {kShiftRight, 59, "PrgU.png", "SR", "Shift All 64 Steps Right with wrap around", kLinkShiftStepsRight},
  };
  for (const Side& side : sides)
    for (int k = 0; k < kDrumCount; ++k) {
      const int button = kShiftButtons.tag(k, side.member);
      out.add(momentary(button, side.x, 5 + kRowPitch * k, side.image, 10, side.name,
                        k == 0 ? Text(side.tooltip) : kNullText));
      linkToStepViews(out, button, k, side.code);
    }
  out.add(endPanel());
}

void writeOverlaySwitch(TableWriter& out) {
  out.add(Rec{.tag = kShiftOverlaySwitchTag, .flags = kLayoutGlobal, .type = kExclusiveButtonType, .x = 517,
              .y = 35, .image = "switch_seq_shift.png", .dispMax = 1, .dspMax = 1,
              .tooltip = "Switch Between Copy/Paste and Shift Editing Modes"});
  out.add(exclusivePanels(kShiftOverlaySwitchTag, kShiftOverlayPanel));
}

// The views take their first shown column from the hub's display range, 0..48.
void writePatternPos(TableWriter& out) {
  Rec style = textStyle(0, 60, 21);
  style.image = kNullText;
  out.add(style);
  out.add(Rec{.tag = kPatternPosTag, .type = kMultiButtonHubType, .x = -500, .y = -500, .dispMax = 48,
              .dspMax = 3, .name = "Pattern Pos", .text = "1-16,17-32,33-48,49-64,",
              .tooltip = "Pattern Position"});
  for (const TagFamily& views : {kPatViews, kAccViews, kFlamViews})
    for (int k = 0; k < kDrumCount; ++k) out.add(notifyLink(kPatternPosTag, views.tag(k), kLinkShowColumns));
  const std::array<const char*, 4> images = {"switch_16.png", "switch_32.png", "switch_48.png", "switch_64.png"};
  const std::array<const char*, 4> tooltips = {"Pattern View 1-16", "Pattern View 17-32", "Pattern View 33-48",
                                               "Pattern View 49-64"};
  for (int j = 0; j < kPatternPosButtons.count; ++j)
    out.add(Rec{.tag = kPatternPosButtons.tag(j), .type = kOnOffPressToSet, .x = kSwitchX + kSwitchPitch * j,
                .y = kViewSwitchY, .image = images[j], .dispMax = 10, .dspMax = 10, .tooltip = tooltips[j]});
  for (int j = 0; j < kPatternPosButtons.count; ++j)
    out.add(notifyBoth(kPatternPosTag, kPatternPosButtons.tag(j), j));
}

// Length and Speed pick a frame per option (frame count 0).
void writeLengthAndSpeed(TableWriter& out) {
  out.add(animSettings(3, 0, 0, 0, 1));
  out.add(font("kNormalFontVeryBig"));
  out.add(textStyle(0, 57, 22));
  for (int k = 0; k < kDrumCount; ++k)
    out.add(Rec{.tag = lengthTag(k), .type = kOptionsImagePicker, .x = 617, .y = rowY(k),
                .image = "num_slider_64.png", .dispMin = 1, .dispMax = 64, .dspMin = 0, .dspMax = 63,
                .name = forDrum(k, "Kick Length"), .text = numberList(1, kStepCount),
                .tooltip = forDrum(k, "Kick Length")});
  out.add(animSettings(2, 0, 0, 0, 1));
  for (int k = 0; k < kDrumCount; ++k)
    out.add(Rec{.tag = speedTag(k), .type = kOptionsImagePicker, .x = 680, .y = rowY(k),
                .image = "pat_spd_opt.png", .dispMax = 14, .dspMax = 14, .name = forDrum(k, "Kick Speed"),
                .text = "1b,1/2.,1/1T,1/2,1/4.,1/2T,1/4,1/8.,1/4T,1/8,1/16.,1/8T,1/16,1/16T,1/32,",
                .tooltip = forDrum(k, "Kick Speed")});
}

// The amount sliders: on screen Accent, Flam, Flow, Fracture from left to right.
void writeAmountSliders(TableWriter& out) {
  struct Block {
    int frames;
    int member;
    int type;
    const char* image;
    int x;
    float dispMin, dispMax, dspMin, dspMax;
    const char* kickName;
  };
  const Block blocks[] = {
      {101, kFlamMember, kKnobLinear, "num_slider.png", 826, 0, 100, 0, 10, "Kick Flam"},
      {101, kAccentMember, kKnobLinear, "num_slider.png", 762, 0, 100, 0, 10, "Kick Accent"},
      {101, kFlowMember, kKnobLinear, "num_slider.png", 890, 0, 100, 0, 10, "Kick Flow"},
      // Springs back to no Fracture unless the drum's Fracture Latch holds it.
      {50, kFractureMember, kKnobSpringBack, "hslider_min.png", 963, -100, 100, -10, 10, "Kick Fracture"},
  };
  for (const Block& b : blocks) {
    out.add(knobFrames(b.frames));
    for (int k = 0; k < kDrumCount; ++k) {
      const std::string name = forDrum(k, b.kickName);
      out.add(Rec{.tag = patternTag(k, b.member), .type = b.type, .x = b.x, .y = screenRowY(k), .image = b.image,
                  .dispMin = b.dispMin, .dispMax = b.dispMax, .dspMin = b.dspMin, .dspMax = b.dspMax,
                  .name = name, .tooltip = name});
    }
  }
}

}  // namespace

void writePatternPanel(TableWriter& out) {
  out.add(panel(kPatternPanel, kPatternPanelX, kPatternPanelY, "pattern_panel.png"));
  writeSubPresetButtons(out);
  writePatternShift(out);
  writeCopyPaste(out);
  writeStepRows(out);
  writeRepeat(out);
  writeShiftOverlay(out);
  writeOverlaySwitch(out);
  writePatternPos(out);
  writeLengthAndSpeed(out);
  out.add(endPanel());
  writeAmountSliders(out);
}

}  // namespace paramgen
