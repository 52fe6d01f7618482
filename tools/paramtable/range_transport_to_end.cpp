// Records 2813..3063: transport, mute and solo, panel switches, hit indicators, pattern
// section copy and paste, credits, hidden stores, the two pop-up panels and the end record.
#include <vector>

#include "content.h"

namespace paramgen {
namespace {

// An on/off control at the top level or in the credits panel; floats are display and DSP
// ranges, starting at 0.
Rec button(int tag, int type, const char* image, int x, int y, float max, Text name, Text tooltip,
           uint32_t flags = 0) {
  // The maximum goes into both ranges, and the minimums stay at 0. Unlike globalButton, this
  // helper sets no flag by itself, so a control that should be global has to pass kLayoutGlobal.
  return {.tag = tag, .flags = flags, .type = type, .x = x, .y = y, .image = image, .dispMax = max,
          .dspMax = max, .name = std::move(name), .tooltip = std::move(tooltip)};
}

// Adds 36 records: two transport buttons, eight mutes, eight solos, two cancel buttons and sixteen
// links.
void writeTransportMuteSolo(TableWriter& out) {
  out.add(button(kPlayTag, kOnOffToggle, "play_button.png", 28, 262, 10, "Play", "Play"));
  // Play Mode sends 0 or 0.1: the clock reads it as an int 0 or 1.
  out.add(button(kPlayModeTag, kOnOffToggle, "play_opt.png", 87, 262, 1, "Play Mode", "Play Mode"));
  // Two loops rather than one, so that all the mutes come before all the solos in the table. Rows
  // are 34 apart: the first is at y = 307 and the eighth at 307 + 34 * 7 = 545, above the cancel
  // buttons at 573.
  for (int k = 0; k < kDrumCount; ++k) {
    const std::string name = forDrum(k, "Mute Kick");
    out.add(button(kMute.tag(k), kOnOffToggle, "switch_mute.png", 87, 307 + 34 * k, 10, name, name));
  }
  for (int k = 0; k < kDrumCount; ++k) {
    const std::string name = forDrum(k, "Solo Kick");
    out.add(button(kSolo.tag(k), kOnOffToggle, "switch_solo.png", 115, 307 + 34 * k, 10, name, name));
  }
  // The cancel buttons set their value without automation: only their links matter.
  out.add(button(kCancelMutesTag, kOnOffMomentary, "switchX.png", 87, 573, 10, "Cancel Mutes",
                 "Cancels all Mute settings", kLayoutNoAutomate));
  out.add(button(kCancelSolosTag, kOnOffMomentary, "switchX.png", 115, 573, 10, "Cancel Solos",
                 "Cancels all Solo settings", kLayoutNoAutomate));
  // One link for each drum, so a single press resets all eight switches. The links go straight to
  // the switches and do not pass through the hub.
  for (int k = 0; k < kDrumCount; ++k) out.add(notifyLink(kCancelMutesTag, kMute.tag(k), kLinkReset));
  for (int k = 0; k < kDrumCount; ++k) out.add(notifyLink(kCancelSolosTag, kSolo.tag(k), kLinkReset));
}

// The texts are borrowed pointers, so whatever they point to must live until writeRadioGroup has
// returned; the records then hold their own copies.
struct PanelSwitch {
  int tag;
  int panel;
  int x;
  const char* image;
  const char* tooltip;
};

// A radio group: each switch's buttons, then its partners, three a record in the order
// given, then the panel each one shows.
void writeRadioGroup(TableWriter& out, const std::vector<PanelSwitch>& group,
                     const std::vector<std::vector<int>>& partners, int y) {
  for (const PanelSwitch& s : group)
    out.add(button(s.tag, kRadioButtonType, s.image, s.x, y, 10, "", s.tooltip));
  // The list partners[i] belongs to group[i], and nothing checks that the two vectors have the
  // same length, so the caller must supply a list for each switch.
  for (size_t i = 0; i < group.size(); ++i) {
    const std::vector<int>& p = partners[i];
    // Each record takes up to three partners, and -1 fills the places left over. Nine partners
    // give three full records, from positions 0, 3 and 6; four would give a second record holding
    // p[3], -1, -1. An empty list adds none.
    for (size_t at = 0; at < p.size(); at += 3)
      out.add(exclusiveLinks(group[i].tag, p[at], at + 1 < p.size() ? p[at + 1] : -1,
                             at + 2 < p.size() ? p[at + 2] : -1));
  }
  for (const PanelSwitch& s : group) out.add(exclusivePanels(s.tag, s.panel));
}

void writeMainPanelSwitches(TableWriter& out) {
  // Indexed by drum, in the same order as the tags and panels.
  const char* const images[kDrumCount] = {"switch_kick.png",  "switch_snare.png", "switch_clap.png",
                                          "switch_tom.png",   "switch_perc1.png", "switch_perc2.png",
                                          "switch_hihat.png", "switch_cymbl.png"};
  // All the strings are stored before the first c_str() is taken below. Adding another afterwards
  // could reallocate the vector and leave the pointers in the group dangling.
  std::vector<std::string> tooltips;
  for (int k = 0; k < kDrumCount; ++k) tooltips.push_back(forDrum(k, "Kick Panel"));
  std::vector<PanelSwitch> group;
  for (int k = 0; k < kDrumCount; ++k)
    group.push_back({kPanelSwitches.tag(k), drumPanel(k), 21 + 73 * k, images[k], tooltips[k].c_str()});
  // For the mixer and MIDI panels the panel number is also the index of the switch, while a drum's
  // switch uses k and gets its panel number from drumPanel. These two are 73 apart like the drum
  // switches, after a wider gap: the last drum is at 21 + 73 * 7 = 532 and the mixer at 623.
  group.push_back({kPanelSwitches.tag(kMixerPanel), kMixerPanel, 623, "switch_mixer.png", "Mixer Panel"});
  group.push_back({kPanelSwitches.tag(kMidiPanel), kMidiPanel, 696, "switch_midi.png", "Midi Panel"});
  // Each switch names the other nine in tag order.
  std::vector<std::vector<int>> partners;
  // Ten switches with nine partners each make 30 link records. With the ten buttons and ten panel
  // records, this section has 50 in all.
  for (const PanelSwitch& s : group) {
    partners.emplace_back();
    for (const PanelSwitch& other : group)
      if (other.tag != s.tag) partners.back().push_back(other.tag);
  }
  writeRadioGroup(out, group, partners, 11);
}

void writeHitIndicators(TableWriter& out) {
  // Type-86 images read none of these settings; the record keeps the layout's own values.
  constexpr int kHitAnimMode = 106;
  out.add(animSettings(kHitAnimMode, 8, 0, 0, 0.333f));
  // The step of 73 matches the drum panel switches, which puts each indicator 5 to the right of
  // its switch's x. Both ends of both ranges are 10, so no other value lies in range.
  for (int k = 0; k < kDrumCount; ++k)
    out.add(Rec{.tag = kTriggerIndicators.tag(k), .type = kImageStatic, .aux = 8, .x = 26 + 73 * k, .y = -18,
                .image = "led_hit.png", .dispMin = 10, .dispMax = 10, .dspMin = 10, .dspMax = 10,
                .tooltip = "Trigger Indicator"});
}

// The section is held in two snapshots, so each button has two links. Copy and paste must name the
// same pair, or a paste would recall something that the copy did not store.
void writePatternSectionCopyPaste(TableWriter& out) {
  out.add(button(kCopyPatternSectionTag, kOnOffMomentary, "copywhole.png", 965, 571, 1, "",
                 "Copy Whole Pattern Section:\n\nCopies all Pattern, Accent, Flow and Fracture settings",
                 kLayoutGlobal));
  out.add(button(kPastePatternSectionTag, kOnOffMomentary, "pastewhole.png", 1023, 571, 1, "",
                 "Paste Whole Pattern Section:\n\nPastes all Pattern, Accent, Flow and Fracture settings",
                 kLayoutGlobal));
  // A control notifies in registration order: the step rows go first both ways.
  out.add(notifyLink(kCopyPatternSectionTag, kHubTag, kHubStoreSnapshot9));
  out.add(notifyLink(kCopyPatternSectionTag, kHubTag, kHubStoreSnapshot8));
  out.add(notifyLink(kPastePatternSectionTag, kHubTag, kHubRecallSnapshot9));
  out.add(notifyLink(kPastePatternSectionTag, kHubTag, kHubRecallSnapshot8));
}

void writePageSwitches(TableWriter& out) {
  const int pattern = kPageSwitches.tag(0), accent = kPageSwitches.tag(1), flow = kPageSwitches.tag(2),
            fracture = kPageSwitches.tag(3);
  // The partner lists are written out because their order is not uniform: Flow names Accent before
  // Pattern, and Fracture ends with Pattern. List i belongs to switch i, and with three partners
  // each switch needs just one link record.
  writeRadioGroup(out,
                  {{pattern, kPatternPanel, 651, "switch_pattern.png", "Pattern Panel"},
                   {accent, kAccentPanel, 756, "switch_accent.png", "Accent Panel"},
                   {flow, kFlowPanel, 860, "switch_flow.png", "Flow Panel"},
                   {fracture, kFracturePanel, 965, "switch_fracture.png", "Fracture Panel"}},
                  {{accent, flow, fracture}, {pattern, flow, fracture}, {accent, pattern, fracture},
                   {accent, flow, pattern}},
                  262);
}

constexpr char kProductNote[] =
    "Drumweave: an eight-voice drum machine\nbuilt on its own modular sound engine\n\n"
    "Questions and suggestions are welcome:\nsee the Drumweave website";

// The about switch is added before the panel opens, so it stays outside the panel it controls. The
// controls up to endPanel belong to the panel, and the two records that tie it to its switch
// follow once it is closed.
void writeCredits(TableWriter& out) {
  out.add(button(kCreditsSwitchTag, kExclusiveButtonType, "switch_about.png", 782, 17, 1, "",
                 "Click to Open Credits and Links Panel", kLayoutGlobal));
  // Shown in place at first, parked above the editor; flies without a fade.
  out.add(panelSlide(645, -252, 0, 0.2f, 1.0f));
  out.add(slidePanel(kCreditsPanel, 645, -6, "credits_panel.png"));
  out.add(button(kCreditsCloseTag, kOnOffMomentary, "CreditsClose.png", 429, 6, 1, "", "Close Panel",
                 kLayoutGlobal));
  out.add(button(kWebLinkButtons.tag(0), kOnOffMomentary, "OV_Logo.png", 22, 64, 1, "WLink",
                 "Click to visit the Ostrevane Website\nand for all other enquiries", kLayoutGlobal));
  out.add(notifyLink(kWebLinkButtons.tag(0), kHubTag, kHubVendorWebLink));
  out.add(button(kWebLinkButtons.tag(1), kOnOffMomentary, "QX_Logo.png", 23, 144, 1, "WLink", kProductNote,
                 kLayoutGlobal));
  out.add(notifyLink(kWebLinkButtons.tag(1), kHubTag, kHubAuthorWebLink));
  out.add(knobFrames(31));
  // The engine gets a tenth of the displayed percentage: 50 to 200 becomes 5 to 20, so 100% is
  // sent as 10.
  out.add(Rec{.tag = kFlamFeelTag, .type = kKnobLinear, .x = 375, .y = 130, .image = "knob_sm.png", .dispMin = 50,
              .dispMax = 200, .dspMin = 5, .dspMax = 20, .name = "Flam Feel %",
              .tooltip = "Flam Feel %\nAdjust Flam timings to suit your playing style"});
  out.add(Rec{.tag = kHumaniseTag, .type = kKnobSquare, .x = 375, .y = 55, .image = "knob_sm.png", .dispMax = 60,
              .dspMax = 60, .name = "Humanise (ms)",
              .tooltip = "Humanise emulates the natural timing fluctuations of live playing\n\n"
                         "Makes patterns sound less robotic and more natural"});
  out.add(font("kNormalFontBig"));
  out.add(textStyle(0, 60, 22));
  // Three options give the values 0 to 2, so the maximum is one less than the number of names.
  // Fixed Vel below follows the same rule with two names and a maximum of 1.
  out.add(Rec{.tag = kFlamModeTag, .type = kOptionsTextType, .x = 360, .y = 170, .dispMax = 2, .dspMax = 2,
              .name = "Flam Mode", .text = "Speed,Tempo,Fixed,", .tooltip = "Flam Timing Mode"});
  out.add(font("kNormalFontBig"));
  out.add(textStyle(0, 60, 22));
  out.add(Rec{.tag = kFixedVelTag, .type = kOptionsTextType, .x = 290, .y = 170, .dispMax = 1, .dspMax = 1,
              .name = "Fixed Vel", .text = "Off,100%,", .tooltip = "Fixed Velocity Mode"});
  out.add(endPanel());
  out.add(exclusivePanels(kCreditsSwitchTag, kCreditsPanel));
  // Releasing the close button sends 0 to the about switch, which closes the panel.
  out.add(notifyLink(kCreditsCloseTag, kCreditsSwitchTag, kLinkValue));
}

// Host parameters the editor never shows, off-screen.
void writeHiddenStores(TableWriter& out) {
  // The shared shape of the stores: range 0 to 10, a null image and a position off the screen.
  // Only the tag and the two texts vary.
  const auto store = [](int tag, const char* name, const char* tooltip) {
    return Rec{.tag = tag, .type = kFloatStoreType, .x = -1000, .y = 1000, .image = kNullText, .dispMax = 10,
               .dspMax = 10, .name = name, .tooltip = tooltip};
  };
  out.add(store(kVersionTag, "Version", "Preset Version"));
  // These all have the name "z" and an empty tooltip, so the tag alone tells them apart.
  for (int i = 0; i < kFloatStores.count; ++i) out.add(store(kFloatStores.tag(i), "z", ""));
  const auto textStore = [](int tag, std::string name) {
    return Rec{.tag = tag, .type = kTextEntryPlain, .x = 2344, .y = 2030, .dispMax = 10, .dspMax = 10,
               .name = std::move(name)};
  };
  // Numbering starts at 1 while the tag index starts at 0, so the store with index 0 gets number
  // 1. The two groups count separately and differ in their prefix.
  for (int i = 0; i < kHiddenTextsA.count; ++i) out.add(textStore(kHiddenTextsA.tag(i), numbered("z---", i + 1)));
  for (int i = 0; i < kHiddenTextsB.count; ++i) out.add(textStore(kHiddenTextsB.tag(i), numbered("z...", i + 1)));
}

// Both start hidden and fade in and out.
void writePopUps(TableWriter& out) {
  // The third and last arguments, 1 and 0, are the opposite of the 0 and 1 given for the credits
  // panel, which is shown at first and does not fade. The settings record has to come just before
  // the slidePanel it describes, at the same position.
  out.add(panelSlide(-500, -500, 1, 0.5f, 0.0f));
  out.add(slidePanel(kImagePickerPanel, -500, -500, "AsnMidiCC.png"));
  out.add(Rec{.tag = kImagePickerTag, .type = kImagePopUpType, .x = 2, .y = 2, .image = kNullText, .dspMax = 1,
              .tooltip = kNullText});
  out.add(endPanel());
  out.add(panelSlide(204, 100, 1, 0.1f, 0.0f));
  out.add(slidePanel(kMidiLearnPanel, 204, 100, "AsnMidiCC.png"));
  out.add(Rec{.tag = kMidiLearnTag, .type = kAssignMidiCCType, .image = "AsnMidiCC.png",
              .tooltip = "Midi Learn:\nMove External Controller\nSupports NRPN"});
  out.add(endPanel());
}

}  // namespace

// The order of the calls fixes the indexes. Counting from 2813, the panel switches start at 2849,
// the hit indicators at 2899, the pattern copy and paste at 2908, the page switches at 2914, the
// credits at 2926 and the hidden stores at 2946. The end record must stay last, at 3063.
void writeTransportSwitchesStoresPopUps(TableWriter& out) {
  writeTransportMuteSolo(out);
  writeMainPanelSwitches(out);
  writeHitIndicators(out);
  writePatternSectionCopyPaste(out);
  writePageSwitches(out);
  writeCredits(out);
  writeHiddenStores(out);
  writePopUps(out);
  out.add(endRecord());
}

}  // namespace paramgen
