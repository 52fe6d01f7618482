// Records 592..713: the mixer panel and the MIDI panel.
#include "content.h"

namespace paramgen {
namespace {

constexpr int kPanelTextColours = 0;

// Left edges of the mixer's channel strips: the level slider of drum k, with its Boost
// lamp and peak meter at fixed offsets from it, and the pan, output and choke controls.
constexpr int kLevelX[kDrumCount] = {34, 106, 180, 253, 326, 399, 472, 545};
// Drum 0's lamp lands at 34 - 42 = -8, left of the panel's own edge.
constexpr int kBoostFromLevel = -42;
// Drum 0's meter lands at 34 - 18 = 16. The selector places below are the same or one pixel
// further left, which is why they have a table of their own.
constexpr int kMeterFromLevel = -18;
constexpr int kSelectorX[kDrumCount] = {16, 87, 161, 234, 308, 381, 454, 527};

// The MIDI panel's columns: the wheel and bend depth sliders, and the Fill switches.
constexpr int kDepthX[kDrumCount] = {8, 81, 155, 227, 300, 373, 446, 519};
constexpr int kFillX[kDrumCount] = {5, 77, 150, 224, 296, 369, 442, 515};

constexpr int kFillSteps = 16;

// Same as endPanel, but with aux set to 0 outright instead of left at the default of Rec. Both
// panels here end with it.
Rec closePanel() {
  Rec r = endPanel();
  r.aux = 0;
  return r;
}

void writeMixerPanel(TableWriter& out) {
  out.add(panel(kMixerPanel, 20, 49, "mixer_panel.png"));
  // Covers the two large knobs that follow; the level sliders then set their own count of 50.
  out.add(knobFrames(31));
  out.add({.tag = kMainVolumeTag, .type = kKnobSquare, .x = 603, .y = 23, .image = "knob_lg.png", .dispMax = 100,
           .dspMax = 40, .name = "Main Volume", .tooltip = "Main Volume"});
  // The shown range is an octave down to an octave up in semitones. The DSP range is in tenths, so
  // 12 shown sends 0.1 and 6 shown sends 0.05.
  out.add({.tag = kMasterPitchTag, .flags = kLayoutCentreDetent, .type = kKnobLinear, .x = 683, .y = 23,
           .image = "knob_lg.png", .dispMin = -12, .dispMax = 12, .dspMin = -1, .dspMax = 1,
           .name = "Master Pitch", .tooltip = "Master Pitch Shift (semi)"});

  out.add(knobFrames(50));
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kLevel.tag(k), .type = kKnobLinear, .x = kLevelX[k], .y = 10, .image = "vslider_med.png",
             .dispMax = 100, .dspMax = 10, .name = forDrum(k, "Kick Level"), .tooltip = forDrum(k, "Kick Level")});
  // Boost doubles the level: 1.0 off, 2.0 on, shown as 0 or 6 (dB).
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kBoost.tag(k), .type = kOnOffToggle, .x = kLevelX[k] + kBoostFromLevel, .y = -18,
             .image = "boost_led.png", .dispMax = 6, .dspMin = 10, .dspMax = 20, .name = forDrum(k, "Kick Boost"),
             .tooltip = forDrum(k, "Boosts Kick Level")});
  // The meters read the animation values -100 and 100.
  out.add(animSettings(0, 0, -100, 100, 0.1f));
  // The display and DSP ranges are alike, -30..0, so a reading needs no conversion. Name, text and
  // tooltip are all set to the null text.
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kDBMeters.tag(k), .type = kDBMeterTwoBand, .aux = 255, .x = kLevelX[k] + kMeterFromLevel,
             .y = 11, .image = "PkBar.png", .dispMin = -30, .dispMax = 0, .dspMin = -30, .dspMax = 0,
             .name = kNullText, .text = kNullText, .tooltip = kNullText});

  out.add(knobFrames(201));
  // 201 frames give one for each whole number from -100 to 100. Full left or right is 5 in tenths,
  // so -0.5 or 0.5 is sent.
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kPan.tag(k), .flags = kLayoutCentreDetent, .type = kKnobLinear, .x = kSelectorX[k], .y = 111,
             .image = "num_slider_pan.png", .dispMin = -100, .dispMax = 100, .dspMin = -5, .dspMax = 5,
             .name = forDrum(k, "Kick Pan"), .tooltip = forDrum(k, "Kick Pan")});
  out.add(animSettings(1, 0, 0, 0, 1));
  // The texts count from 1 but the values from 0: channel "1" is value 0 and "8" is value 7.
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kOut.tag(k), .type = kOptionsImagePicker, .x = kSelectorX[k], .y = 167, .image = "out_opt.png",
             .dispMax = 7, .dspMax = 7, .name = forDrum(k, "Kick Out"), .text = numberList(1, 8),
             .tooltip = forDrum(k, "Kick Output Channel")});
  // "- - -" is -1, no choke target; a drum may choke itself.
  out.add(animSettings(0, 0, 0, 0, 1));
  // Nine texts for the nine values -1..7. The first is the -1 entry, so Kick is 0 and Cymbal is 7,
  // and the names after it have to stay in drum order.
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kChoke.tag(k), .type = kOptionsImagePicker, .x = kSelectorX[k], .y = 138,
             .image = "choke_opt.png", .dispMin = -1, .dispMax = 7, .dspMin = -1, .dspMax = 7,
             .name = forDrum(k, "Kick Choke"), .text = "- - -,Kick,Snare,Clap,Tom,Perc1,Perc2,HiHat,Cymbal,",
             .tooltip = forDrum(k, "Kick Choke Target")});
  out.add(closePanel());
}

// The sixteen fill velocity knobs lie off-screen, the level editor shows them; the
// ninth shares the first one's place.
int fillVelocityX(int step) {
  // step counts from 1. Steps 1 to 8 run from -773 to -696, 11 pixels apart.
  if (step <= 8) return -773 + 11 * (step - 1);
  if (step == 9) return -773;
  // Steps 10 to 16 run from -1762 to -1696 at the same spacing.
  return -1762 + 11 * (step - 10);
}

void writeMidiPanel(TableWriter& out) {
  out.add(panel(kMidiPanel, 20, 49, "midi_panel.png"));
  out.add(knobFrames(101));
  // The drum word sits inside the name here; forDrum replaces it wherever it stands, so "Wheel
  // Kick Flow" needs no special case.
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kWheelFlow.tag(k), .type = kKnobLinear, .x = kDepthX[k], .y = 58, .image = "num_slider.png",
             .dispMax = 100, .dspMax = 10, .name = forDrum(k, "Wheel Kick Flow"),
             .tooltip = forDrum(k, "Modwheel to Kick Flow")});
  out.add(knobFrames(101));
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kBendFract.tag(k), .type = kKnobLinear, .x = kDepthX[k], .y = 108, .image = "num_slider.png",
             .dispMax = 100, .dspMax = 10, .name = forDrum(k, "Bend Kick Fract"),
             .tooltip = forDrum(k, "PitchBend to Kick Fracture")});
  for (int k = 0; k < kDrumCount; ++k)
    out.add({.tag = kFill.tag(k), .type = kOnOffToggle, .x = kFillX[k], .y = 159, .image = "switch_fill.png",
             .dispMax = 10, .dspMax = 10, .name = forDrum(k, "Kick Fill"), .tooltip = forDrum(k, "Kick Fill")});

  // The fill section, shared by all drums.
  out.add(animSettings(3, 0, 0, 0, 1));
  // The range 1..16 and the list from numberList have to stay the same length, one text per value.
  // Here text and value agree.
  out.add({.tag = kFillLengthTag, .type = kOptionsImagePicker, .x = 883, .y = 168, .image = "flow_rate_opt.png",
           .dispMin = 1, .dispMax = 16, .dspMin = 1, .dspMax = 16, .name = "Fill Length",
           .text = numberList(1, kFillSteps), .tooltip = "Fill Sequence Length"});
  out.add({.tag = kFillLoopTag, .type = kOnOffToggle, .x = 700, .y = 73, .image = "switch_pitchloop.png",
           .dispMax = 10, .dspMax = 10, .name = "Fill Loop", .tooltip = "Fill Pitch Looping"});
  out.add({.tag = kFillSustainTag, .type = kOnOffToggle, .x = 700, .y = 132, .image = "switch_sustain.png",
           .dispMax = 10, .dspMax = 10, .name = "Fill Sustain", .tooltip = "Fill Sustain"});

  // Meant for the small knobs. No other count follows in this panel, so it also stands ahead of
  // the fill velocity knobs and Fill Amp Height.
  out.add(knobFrames(31));
  // Keeps only what differs between the knobs. The minimums stay unset, and the square and linear
  // types are mixed, so the type is part of each entry.
  const struct {
    int tag, type, x, y;
    float dispMax, dspMax;
    const char* name;  // also the tooltip
  } kSweepKnobs[] = {
      {kFillPitchSweepTag, kKnobSquare, 777, 44, 10, 10, "Fill Pitch Sweep (s)"},
      {kFillPitchCurveTag, kKnobSquare, 839, 44, 10, 10, "Fill Pitch Curve (s)"},
      // Shown in semitones, sent as them: the DSP range is in tenths.
      {kFillPitchHeightTag, kKnobLinear, 901, 44, 24, 240, "Fill Pitch Height (semi)"},
      {kFillAmpSweepTag, kKnobSquare, 777, 103, 10, 10, "Fill Amp Sweep (s)"},
      {kFillAmpCurveTag, kKnobSquare, 839, 103, 10, 10, "Fill Amp Curve (s)"},
  };
  for (const auto& s : kSweepKnobs)
    out.add({.tag = s.tag, .type = s.type, .x = s.x, .y = s.y, .image = "knob_sm.png", .dispMax = s.dispMax,
             .dspMax = s.dspMax, .name = s.name, .tooltip = s.name});

  // step counts from 1 for the place, name and tooltip, but the tags count from 0, hence step - 1:
  // "Fill Vel 1" has kFillVel.tag(0).
  for (int step = 1; step <= kFillSteps; ++step)
    out.add({.tag = kFillVel.tag(step - 1), .type = kKnobLinear, .x = fillVelocityX(step), .y = 227,
             .image = "Knob.png", .dispMax = 100, .dspMax = 10, .name = numbered("Fill Vel ", step),
             .tooltip = numbered("Fill Velocity Step ", step)});
  // The text box size for the level editor below, so it has to come before that record. textStyle
  // leaves the image at its default, and the null text is put in afterwards.
  Rec style = textStyle(kPanelTextColours, 164, 66);
  style.image = kNullText;
  out.add(style);
  // 0x4010: 16 columns, style bit 14; with no image it fills the text box in colour set 2.
  out.add({.tag = kFillVelSeqTag, .type = kMultiLevTypes.first + 2, .aux = 0x4010, .x = 884, .y = 96,
           .image = "", .dispMax = 100, .dspMax = 100, .name = "Fill Vel Seq", .text = "", .tooltip = kNullText});
  // Follows the editor's record and ties its columns to the velocity knobs. It names just the
  // first knob's tag; the editor's own aux gives the number of columns.
  Rec columns = multiLevLinks(kFillVel.tag(0));
  columns.image = kNullText;
  out.add(columns);
  out.add({.tag = kFillAmpHeightTag, .type = kKnobLinear, .x = 839, .y = 156, .image = "knob_sm.png",
           .dispMax = 100, .dspMax = 10, .name = "Fill Amp Height %", .tooltip = "Fill Amp Height / Level"});

  // Marked global and momentary, like the sub-preset buttons of the other panels. The button does
  // its work through the link record after it.
  out.add({.tag = kLoadFillTag, .flags = kLayoutGlobal, .type = kOnOffMomentary, .x = 944, .y = 168,
           .image = "switch_load2.png", .dispMax = 1, .dspMax = 1, .name = "",
           .tooltip = "Load Fill Section Sub-Preset"});
  // The fill section is shared by all drums, so one fixed code is enough and no drum number goes
  // into it.
  out.add(notifyLink(kLoadFillTag, kHubTag, kHubLoadFill));
  out.add({.tag = kSaveFillTag, .flags = kLayoutGlobal, .type = kOnOffMomentary, .x = 997, .y = 168,
           .image = "switch_save2.png", .dispMax = 1, .dspMax = 1, .name = "",
           .tooltip = "Save Fill Section Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\n"
                      "will overwrite that file WITHOUT WARNING*"});
  out.add(notifyLink(kSaveFillTag, kHubTag, kHubSaveFill));

  // Options 6..14 index the clock's division table, 1/4 to 1/32.
  out.add(animSettings(0, 0, 0, 0, 1));
  // Nine texts for the nine values 6..14: 1/4 is 6, 1/8. is 7 and 1/32 is 14. They are the last
  // nine entries of the pattern panel's Speed list, where the values start at 0, so a division has
  // the same number in both.
  out.add({.tag = kFillSpeedTag, .type = kOptionsImagePicker, .x = 984, .y = 50, .image = "fill_spd_opt.png",
           .dispMin = 6, .dispMax = 14, .dspMin = 6, .dspMax = 14, .name = "Fill Speed",
           .text = "1/4,1/8.,1/4T,1/8,1/16.,1/8T,1/16,1/16T,1/32,", .tooltip = "Fill Speed"});
  out.add(closePanel());
}

}  // namespace

// Record order is call order. With eight drums the mixer writes 58 records, 592..649, and the MIDI
// panel 64, 650..713. A record added or removed in either shifts all later ones, so the ranges in
// the file headers would have to move too.
void writeMixerAndMidiPanels(TableWriter& out) {
  writeMixerPanel(out);
  writeMidiPanel(out);
}

}  // namespace paramgen
