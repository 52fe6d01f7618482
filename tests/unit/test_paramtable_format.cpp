// The parameter and panel table's format: the text colours, the tag map's families, the
// per-tag tables derived from small tables, and the real table's records by family.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "QX_LayoutRecord.h"
#include "QX_ParamTagTables.h"
#include "QX_TagMap.h"
#include "QX_TextColours.h"

using namespace qx::paramtable;

// The stored identifiers never change: flags are these bits of the first word.
static_assert(kLayoutNoAutomate == 0x08000000u && kLayoutInvertCurve == 0x10000000u &&
              kLayoutCentreDetent == 0x20000000u && kLayoutDisplayOnly == 0x40000000u &&
              kLayoutGlobal == 0x80000000u);
// Records store these type numbers, so renumbering one of them stops the build here. kLayoutEnd is
// also the mark that endRecord() puts on the small tables below.
static_assert(kLayoutOptionPanel == 150 && kLayoutMultiLevLinks == 155 && kLayoutTextStyle == 159 &&
              kLayoutFont == 164 && kLayoutEndPanel == 168 && kLayoutEnd == 169);
// Value-initialises the record, so the first word is the one field set. It is constexpr so that
// tag() and flags() can be checked at compile time in the two asserts that follow.
constexpr GUI_Layout_Rec withWord(uint32_t word) {
  GUI_Layout_Rec r{};
  r.tagFlags = word;
  return r;
}
// Tag and flags share one word. This line and the next prove that packing is reversible: tag 2217
// comes back without the flag bit, and the flag comes back without any bits of the tag.
static_assert(withWord(layoutWord(2217, kLayoutNoAutomate)).tag() == 2217);
static_assert(withWord(layoutWord(2217, kLayoutNoAutomate)).flags() == kLayoutNoAutomate);

namespace {

// Expected channels in the order red, green, blue, alpha. The rows of kTriples depend on that
// order because they are filled by position.
struct Rgba {
  int r, g, b, a;
};

// Font, background and frame colour of each triple.
const Rgba kTriples[17][3] = {
    {{30, 30, 30, 200}, {102, 124, 135, 255}, {43, 43, 43, 255}},
    {{30, 30, 30, 200}, {0, 0, 0, 0}, {255, 255, 255, 0}},
    {{0, 0, 0, 255}, {142, 175, 191, 255}, {43, 43, 43, 255}},
    {{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 255, 0, 255}},
    {{255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
    {{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 255, 255, 0}},
    {{0, 255, 255, 200}, {0, 0, 0, 0}, {255, 255, 255, 0}},
    {{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 255, 0, 255}},
    {{255, 255, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 255}},
    {{255, 255, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 255}},
    {{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 150, 0, 255}},
    {{255, 255, 0, 255}, {0, 0, 0, 255}, {255, 150, 0, 255}},
    {{0, 0, 0, 255}, {255, 150, 0, 255}, {255, 255, 255, 255}},
    {{255, 255, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 255}},
    {{117, 161, 204, 200}, {0, 0, 0, 0}, {255, 255, 255, 0}},
    {{117, 161, 204, 200}, {255, 255, 255, 0}, {255, 255, 255, 0}},
    {{255, 255, 255, 255}, {255, 255, 255, 0}, {255, 255, 255, 0}},
};

TEST(TextColours, EveryTripleHoldsItsFontBackgroundAndFrameColour) {
  // Ties the array to the 17 rows of 3 in kTriples. If a colour is added, the build stops until
  // the rows and the loop bound below are extended, instead of leaving the new colour unchecked.
  static_assert(std::size(VSTGUITextColours) == 51);
  for (int c = 0; c < 51; ++c) {
    // The flat index splits into row and column. Colour 37 is 37 / 3 = row 12 and 37 % 3 = column
    // 1, the background {255, 150, 0, 255}.
    const Rgba& want = kTriples[c / 3][c % 3];
    const QX_TextColour& got = VSTGUITextColours[c];
    EXPECT_EQ(got.red, want.r) << "colour " << c;
    EXPECT_EQ(got.green, want.g) << "colour " << c;
    EXPECT_EQ(got.blue, want.b) << "colour " << c;
    EXPECT_EQ(got.alpha, want.a) << "colour " << c;
  }
}

// --- Tag map ---------------------------------------------------------------------------

TEST(TagMap, FamiliesHoldEveryTagOnce) {
  // Label of the family that has claimed each tag. An empty string means unclaimed, so a family
  // with an empty label would be reported as owning nothing.
  std::vector<std::string> owner(qx::kTagCount);
  for (const TagFamily& f : kTagFamilies)
    for (int k = 0; k < f.count; ++k)
      for (int m = 0; m < f.width; ++m) {
        const int tag = f.tag(k, m);
        // This must be an ASSERT, because the next lines index owner with the tag. A tag out of
        // range ends the test instead of writing outside the vector.
        ASSERT_TRUE(tag >= 0 && tag < qx::kTagCount) << f.label << " reaches tag " << tag;
        // Catches overlaps while walking the families and names both claimants. The later one then
        // takes over the slot, so a third claimant would be reported against the second.
        EXPECT_EQ(owner[tag], "") << "tag " << tag << " in " << owner[tag] << " and " << f.label;
        owner[tag] = f.label;
        // contains() has to agree with tag(): whatever tag(k, m) produces must be recognised as
        // belonging to the same family.
        EXPECT_TRUE(f.contains(tag)) << f.label;
      }
  // Finds gaps. Together with the overlap check above, it shows that the families divide the range
  // 0 to kTagCount - 1 exactly.
  for (int tag = 0; tag < qx::kTagCount; ++tag) EXPECT_NE(owner[tag], "") << "tag " << tag << " in no family";
}

// The expected numbers are written out instead of computed, so a shifted base or stride shows up.
// Pattern blocks repeat every 198 tags: 64 steps each for pattern, flam and accent, plus 6 further
// members. Thus lengthTag(7) is 397 + 7 * 198 = 1783. Sound blocks hold 40 members per drum, so
// the last one is 1789 + 7 * 40 + 39 = 2108.
TEST(TagMap, HelpersNameTheTagsOfTheirMembers) {
  struct Case {
    int tag, expected;
    const char* what;
  } cases[] = {
      {lengthTag(0), 397, "Kick Length"},
      {lengthTag(7), 1783, "Cymbal Length"},
      {patStepTag(1, 0), 403, "Snare Pat1"},
      {flamStepTag(0, 63), 332, "Kick Flam64"},
      {accStepTag(0, 0), 333, "Kick Acc1"},
      {fractureAmountTag(7), 1788, "last of the pattern blocks"},
      {soundTag(0, kSoundLoFi), 1789, "Kick LoFi"},
      {soundTag(7, kSoundDrv), 2108, "last of the sound blocks"},
      {kAirGateSwitches.tag(3, kHardGate), 2123, "Tom Hard Gate"},
      {kFractureSettings.tag(2, kFractLatch), 70, "Clap Fract Latch"},
      {kFlowSettings.tag(1, kFlowRnd), 99, "Snare Flow Rnd"},
      {kAccentSettings.tag(7, kAccFilter), 173, "Cymbal Acc Filter"},
      {kSoundButtons.tag(3, kSoundPaste), 2400, "Paste to Tom"},
      {kRowButtons.tag(7, kRowRepeat), 2444, "Cymbal Rpt"},
      {kElementArrows.tag(0, kElementNext), 2329, "Kick Next Element"},
      {kFloatStores.last(), 2314, "last host parameter"},
      {kHubLoadFlowRow.of(7), 626, "hub: load Cymbal Flow row"},
      {kHubPasteAirGate.of(2), 342, "hub: paste Clap switches"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tag, c.expected) << c.what;
  EXPECT_TRUE(isAutomatable(2216));
  EXPECT_FALSE(isAutomatable(kCancelMutesTag));
  // The two tags on either side of the limit: 2314 is the last of kFloatStores, and 2315 must
  // already be refused.
  EXPECT_TRUE(isHostParameter(2314));
  EXPECT_FALSE(isHostParameter(2315));
  // The reverse direction of lengthTag(7) = 1783 above: repeatOf() recovers the drum and
  // memberOf() the member from the tag alone.
  EXPECT_EQ(kDrumPatternBlock.repeatOf(1783), 7);
  EXPECT_EQ(kDrumPatternBlock.memberOf(1783), kLengthMember);
}

// --- Derivation on small tables ----------------------------------------------------------

GUI_Layout_Rec control(int type, int tag, const char* text = "", uint32_t flags = 0) {
  // Builds a record with neutral values except for word, type and option text. The cast is
  // required, since narrowing an int variable inside braces does not compile. The text goes in the
  // second to last field, the one whose commas are counted as options.
  return {layoutWord(tag, flags), static_cast<int16_t>(type), -1, 0, 0, "", 0, 1, 0, 10, "", text, ""};
}
// The derivation receives only a pointer, with no length, so this type is what stops it. Each
// small table needs one such record, or the walk would run past the end of the vector.
GUI_Layout_Rec endRecord() { return {0, kLayoutEnd, -1, 0, 0, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr}; }

// Each call derives into a fresh, value-initialised set of tables, so no result can leak from one
// test into another.
std::unique_ptr<QX_ParamTables> derive(const std::vector<GUI_Layout_Rec>& table) {
  auto t = std::make_unique<QX_ParamTables>();
  QX_DeriveParamTables(table.data(), *t);
  return t;
}

TEST(ParamTables, EachRecordFeedsTheTablesOfItsType) {
  // The position of a record in this list is the index expected in ParamLinktoLayout, so inserting
  // or moving a record changes the numbers checked below. Each record has its own tag, which keeps
  // the effects of the types apart.
  const std::vector<GUI_Layout_Rec> table = {
      control(3, 0),                                       // 0: the background, never examined
      control(3, 45),                                      // 1: curve 3
      control(9, 46),                                      // 2: rotate knob, curve 2
      control(14, 47, "", kLayoutInvertCurve),             // 3: slider, curve 1 inverted
      control(6, 48),                                      // 4: linear for the host: no curve
      control(32, 49, "Speed,Tempo,Fixed,"),               // 5: 3 options
      control(26, 50, "LFO,HFO,"),                         // 6: an on/off button's text is no list
      control(82, 51, "x,"),                               // 7: data knob with a list
      control(kLayoutNotifyLink, 52),                      // 8: commands register no tag
      control(kWebLinksType, 2525),                        // 9: the last control type registers
      control(57, 3000),                                   // 10: tag outside the map is passed over
      endRecord(),                                         // 11
      control(0, 53),                                      // 12: after the end: not read
  };
  auto t = derive(table);
  // Index 0 stands both for the background and for a tag without a record. That works because the
  // record at index 0 is passed over and so never links a tag.
  EXPECT_EQ(t->ParamLinktoLayout[0], 0);
  // Record 0 has type 3, which would have given curve 3, as it does for tag 45.
  EXPECT_EQ(t->GUI_Param_Contour[0], 0) << "record 0 is not examined";
  EXPECT_EQ(t->GUI_Param_Contour[45], 3);
  EXPECT_EQ(t->GUI_Param_Contour[46], 2);
  // The curve number sits in the low bits and inversion adds 0x80: curve 1 inverted is 0x80 + 1 =
  // 0x81.
  EXPECT_EQ(t->GUI_Param_Contour[47], 0x81);
  EXPECT_EQ(t->GUI_Param_Contour[48], 0);
  EXPECT_EQ(t->ParamLinktoLayout[48], 4);
  EXPECT_EQ(t->OptionCount[49], 3);
  // The text "LFO,HFO," has two commas, yet the count stays 0 because the type decides whether the
  // text is read as a list.
  EXPECT_EQ(t->OptionCount[50], 0);
  EXPECT_EQ(t->OptionCount[51], 1);
  EXPECT_EQ(t->ParamLinktoLayout[51], 7);
  // The command record at index 8 carries tag 52, but the link must stay 0 rather than become 8.
  EXPECT_EQ(t->ParamLinktoLayout[52], 0);
  EXPECT_EQ(t->ParamLinktoLayout[2525], 9);
  EXPECT_EQ(t->ParamLinktoLayout[53], 0);
  // The only text type here is the 57 on tag 3000, which lies outside the map. No tag may
  // therefore hold a slot, which also shows that this record left no trace.
  for (int tag = 0; tag < qx::kTagCount; ++tag) EXPECT_EQ(t->ParamIndexTable[tag], kNoTextSlot) << tag;
}

TEST(ParamTables, ALaterRecordOfATagReplacesWhatItWrites) {
  // Each table is overwritten separately, and only where the later record has something to write.
  // Replacing a tag's record is therefore not the same as resetting all its entries.
  const std::vector<GUI_Layout_Rec> table = {
      control(0, 0),         control(3, 45), control(32, 46, "a,b,c,"),
      control(26, 45),       // no curve: the square curve stays, the record is replaced
      control(32, 46, "a,b,"),
      endRecord(),
  };
  auto t = derive(table);
  EXPECT_EQ(t->ParamLinktoLayout[45], 3);
  // Record 1 set curve 3. Record 3 took over the link but has no curve of its own, so the entry
  // keeps the older value.
  EXPECT_EQ(t->GUI_Param_Contour[45], 3);
  EXPECT_EQ(t->ParamLinktoLayout[46], 4);
  // The later list replaces the count of 3 with 2; adding them up would give 5.
  EXPECT_EQ(t->OptionCount[46], 2);
}

TEST(ParamTables, TextSlotsCountByTagOrderAndCounter) {
  // The records are deliberately out of tag order. The shared counter meets tags 3, 10, 2400, 2404
  // and 2405 in ascending order and gives them 0 to 4, although 2404 comes first in the table.
  // Type 75 gives 2401 slot 0 and 2403 slot 1, and type 80 starts again at 0 for 2402.
  const std::vector<GUI_Layout_Rec> table = {
      control(0, 0),
      control(57, 2404),                  // 57..74 share a counter, numbered by tag order
      control(75, 2403),
      control(66, 3),
      control(57, 10, "", kLayoutGlobal),
      control(64, 2400),
      control(75, 2401),                  // 75 counts on its own
      control(80, 2402),                  // and 80 on another
      control(74, 2405),
      control(81, 2406),                  // past the text types: no slot
      endRecord(),
  };
  auto t = derive(table);
  EXPECT_EQ(t->ParamIndexTable[3], 0);
  // A global text still uses up a number from the shared counter: it holds slot 1 with the mark
  // added, and the next tag, 2400, gets 2.
  EXPECT_EQ(t->ParamIndexTable[10], 1 | kGlobalSlotMark);
  EXPECT_EQ(t->ParamIndexTable[2400], 2);
  EXPECT_EQ(t->ParamIndexTable[2404], 3);
  EXPECT_EQ(t->ParamIndexTable[2405], 4);
  EXPECT_EQ(t->ParamIndexTable[2401], 0);
  EXPECT_EQ(t->ParamIndexTable[2403], 1);
  EXPECT_EQ(t->ParamIndexTable[2402], 0);
  EXPECT_EQ(t->ParamIndexTable[2406], kNoTextSlot);
}

TEST(ParamTables, ATableOfOnlyItsEndRecordGivesTheDefaults) {
  // The end mark sits at index 0, the place that otherwise holds the background, and nothing
  // follows it. A walk that began at record 1 without looking at record 0 would read outside the
  // vector.
  auto t = derive({endRecord()});
  for (int tag = 0; tag < qx::kTagCount; ++tag) {
    EXPECT_EQ(t->ParamLinktoLayout[tag], 0);
    EXPECT_EQ(t->OptionCount[tag], 0);
    EXPECT_EQ(t->GUI_Param_Contour[tag], 0);
    // The default cannot be 0 as in the other three tables, because 0 is a valid slot number, the
    // first one handed out by each counter.
    EXPECT_EQ(t->ParamIndexTable[tag], kNoTextSlot);
  }
}

TEST(ParamTables, OptionsAreTheCommasOfTheList) {
  struct Case {
    const char* text;
    int options;
  } cases[] = {{"LFO,HFO,", 2}, {"1,2,3,4,5,", 5}, {"- - -,Kick,", 2}, {"", 0}, {nullptr, 0}, {"a,b", 1}};
  // A list entry counts only once its comma closes it, so "a,b" has one option and the trailing b
  // is ignored. Empty and null text both give 0.
  for (const Case& c : cases) EXPECT_EQ(QX_CountOptions(c.text), c.options) << (c.text ? c.text : "null");
}

// --- The real table, family by family ------------------------------------------------------

// What a family's records hold: the name with "Kick" for drum k's word and %d for the
// member's number from 1, and the type. A null name is not compared.
struct FamilyRecords {
  TagFamily family;
  // Passed to family.tag(k, member). A row covers one member over all repeats, so a family with
  // several members needs a row for each one to be checked fully; kFlowSettings has seven.
  int member;
  const char* name;
  int type;
};

// Rows are looked up independently, so their order does not matter. A name without "Kick" or %d is
// expected unchanged on each repeat, as with "SL" or "z". A row whose tag has no record is passed
// over silently.
const FamilyRecords kFamilyRecords[] = {
    {kLevel, 0, "Kick Level", 0},
    {kPan, 0, "Kick Pan", 0},
    {kOut, 0, "Kick Out", 41},
    {kMute, 0, "Mute Kick", 26},
    {kSolo, 0, "Solo Kick", 26},
    {kFractureSettings, kFractStep, "Kick Fract Step", 0},
    {kFractureSettings, kFractPitch, "Kick Fract Pitch", 0},
    {kFractureSettings, kFractLatch, "Kick Fract Latch", 26},
    {kFlowSettings, kFlowAmp, "Kick Flow Amp", 0},
    {kFlowSettings, kFlowDecay, "Kick Flow Decay", 0},
    {kFlowSettings, kFlowPan, "Kick Flow Pan", 0},
    {kFlowSettings, kFlowRate, "Kick Flow Rate", 41},
    {kFlowSettings, kFlowPhase, "Kick Flow Phase", 0},
    {kFlowSettings, kFlowReset, "Kick Flow Reset", 41},
    {kFlowSettings, kFlowRnd, "Kick Flow Rnd", 0},
    {kAccentSettings, kAccAmp, "Kick Acc Amp", 0},
    {kAccentSettings, kAccDecay, "Kick Acc Decay", 0},
    {kAccentSettings, kAccPitch, "Kick Acc Pitch", 0},
    {kAccentSettings, kAccFilter, "Kick Acc Filter", 0},
    {kWheelFlow, 0, "Wheel Kick Flow", 0},
    {kBendFract, 0, "Bend Kick Fract", 0},
    {kFill, 0, "Kick Fill", 26},
    {kDrumPatternBlock, kLengthMember, "Kick Length", 41},
    {kDrumPatternBlock, kSpeedMember, "Kick Speed", 41},
    {kDrumPatternBlock, kAccentMember, "Kick Accent", 0},
    {kDrumPatternBlock, kFlamMember, "Kick Flam", 0},
    {kDrumPatternBlock, kFlowMember, "Kick Flow", 0},
    {kDrumPatternBlock, kFractureMember, "Kick Fracture", 1},
    {kAirGateSwitches, kAirDirect, "Kick AirDirect", 26},
    {kAirGateSwitches, kHardGate, "Kick Hard Gate", 26},
    {kFlowOff, 0, "Kick Flow Off", 0},
    {kSwing, 0, "Kick Swing", 0},
    {kChoke, 0, "Kick Choke", 41},
    {kBoost, 0, "Kick Boost", 26},
    {kNumDepth, 0, "Kick Num Depth", 0},
    {kNumOff, 0, "Kick Num Off", 41},
    {kNumTab, 0, "Kick Num Tab", 41},
    {kPitchMode, 0, "Kick Pitch Mode", 26},
    {kFloatStores, 0, "z", 53},
    {kHiddenTextsA, 0, "z---%d", 57},
    {kHiddenTextsB, 0, "z...%d", 57},
    {kFillVel, 0, "Fill Vel %d", 0},
    {{"", kVersionTag}, 0, "Version", 53},
    {{"", kMainVolumeTag}, 0, "Main Volume", 3},
    {{"", kFillPitchSweepTag}, 0, "Fill Pitch Sweep (s)", 3},
    {{"", kFillPitchCurveTag}, 0, "Fill Pitch Curve (s)", 3},
    {{"", kFillPitchHeightTag}, 0, "Fill Pitch Height (semi)", 0},
    {{"", kFillAmpSweepTag}, 0, "Fill Amp Sweep (s)", 3},
    {{"", kFillAmpCurveTag}, 0, "Fill Amp Curve (s)", 3},
    {{"", kFillSustainTag}, 0, "Fill Sustain", 26},
    {{"", kFillSpeedTag}, 0, "Fill Speed", 41},
    {{"", kPlayTag}, 0, "Play", 26},
    {{"", kPlayModeTag}, 0, "Play Mode", 26},
    {{"", kPatternPosTag}, 0, "Pattern Pos", 29},
    {{"", kFlamFeelTag}, 0, "Flam Feel %", 0},
    {{"", kFlamModeTag}, 0, "Flam Mode", 32},
    {{"", kFixedVelTag}, 0, "Fixed Vel", 32},
    {{"", kPatternShiftTag}, 0, "Pattern Shift", 29},
    {{"", kFillAmpHeightTag}, 0, "Fill Amp Height %", 0},
    {{"", kHumaniseTag}, 0, "Humanise (ms)", 3},
    {{"", kMasterPitchTag}, 0, "Master Pitch", 0},
    {{"", kFillLengthTag}, 0, "Fill Length", 41},
    {{"", kFillLoopTag}, 0, "Fill Loop", 26},
    {{"", kCancelMutesTag}, 0, "Cancel Mutes", 27},
    {{"", kCancelSolosTag}, 0, "Cancel Solos", 27},
    {{"", kGlobalNumberTag}, 0, "Global#", 55},
    {{"", kGlobalNameTag}, 0, "GlobalNm", 56},
    {{"", kBendTag}, 0, "Bend", 0},
    {{"", kModTag}, 0, "Mod", 0},
    {kPatViews, 0, "Kick Pattern", 130},
    {kAccViews, 0, "Kick Accent", 130},
    {kFlamViews, 0, "Kick Flam", 130},
    {{"", kFillVelSeqTag}, 0, "Fill Vel Seq", 132},
    {kSoundButtons, kSoundLoad, "Load Kick", 27},
    {kSoundButtons, kSoundSave, "Save Kick", 27},
    {kSoundButtons, kSoundCopy, "Copy Kick", 27},
    {kSoundButtons, kSoundPaste, "Paste to Kick", 27},
    {kRowButtons, kRowCopy, "Kick Copy", 27},
    {kRowButtons, kRowPaste, "Kick Paste", 27},
    {kRowButtons, kRowRepeat, "Kick Rpt", 27},
    {kShiftButtons, kShiftLeft, "SL", 27},
    {kShiftButtons, kShiftRight, "SR", 27},
    {kElementArrows, kElementPrev, "Prev  Element", 27},
    {kElementArrows, kElementNext, "Next Element", 27},
    {{"", kPresetUpTag}, 0, "Preset Up", 27},
    {{"", kPresetDownTag}, 0, "Preset Down", 27},
    {{"", kPresetNameTag}, 0, "Preset Name", 91},
    {kWebLinkButtons, 0, "WLink", 27},
    {kShiftStartSwitches, 0, nullptr, 28},
    {kHardPanelSwitches, 0, nullptr, 31},
    {kTriggerIndicators, 0, nullptr, 86},
    {kPanelSwitches, 0, nullptr, 31},
    {kPageSwitches, 0, nullptr, 31},
    {kPatternPosButtons, 0, nullptr, 28},
    {kDBMeters, 0, nullptr, 99},
    {kFlowRowLoad, 0, nullptr, 27},
    {kFlowRowSave, 0, nullptr, 27},
    {kFractRowLoad, 0, nullptr, 27},
    {kFractRowSave, 0, nullptr, 27},
    {{"", kCopyPatternSectionTag, 2}, 0, nullptr, 27},
    {{"", kLoadPatternTag, 4}, 0, nullptr, 27},
    {{"", kShiftOverlaySwitchTag}, 0, nullptr, 30},
    {{"", kCreditsSwitchTag}, 0, nullptr, 30},
    {{"", kCreditsCloseTag}, 0, nullptr, 27},
    {{"", kHubTag}, 0, nullptr, kWebLinksType},
    {{"", kLoadBankTag, 3}, 0, nullptr, 28},
    {{"", kImagePickerTag}, 0, nullptr, 85},
    {{"", kMidiLearnTag}, 0, nullptr, 84},
};

// Names and types of the drum sound block, by member.
const struct {
  // The position in the array is the member number given to soundTag(), so the order must follow
  // the member constants. The size is fixed at kSoundMemberCount: too many rows fail to compile,
  // but a missing row would leave a null name, which drumText() would dereference.
  const char* name;
  int type;
} kSoundRecords[kSoundMemberCount] = {
    {"Kick LoFi", 0},        {"Kick Tune", 0},        {"Kick Pitch", 0},          {"Kick Decay", 3},
    {"Kick Hit Tune", 0},    {"Kick Hit Cut", 2},     {"Kick Hit Filter", 41},    {"Kick Hit Res", 0},
    {"Kick Hit Attack", 0},  {"Kick Hit Decay", 0},   {"Kick Hit Level", 0},      {"Kick Body Tune", 0},
    {"Kick Body Bend", 0},   {"Kick Body Decay", 0},  {"Kick Body Level", 0},     {"Kick Rvb-Noise", 0},
    {"Kick Air Cut", 2},     {"Kick Air Filter", 41}, {"Kick Air Res", 0},        {"Kick Air Attack", 0},
    {"Kick Air Decay", 3},   {"Kick Air Level", 3},   {"Kick Gate", 0},           {"Kick Comp Knee", 0},
    {"Kick Comp Ratio", 3},  {"Kick Comp Thresh (dB)", 0}, {"Kick Comp Atk", 3},  {"Kick Comp Rel", 3},
    {"Kick Comp Gain", 0},   {"Kick Comp Mix", 0},    {"Kick Bend", 26},          {"Kick Bend Rate", 0},
    {"Kick Bend Phase", 0},  {"Kick AM", 0},          {"Kick Filter", 41},        {"Kick Filter Cut", 2},
    {"Kick Filter Res", 0},  {"Kick Filter Bend", 0}, {"Kick Sat", 0},            {"Kick Drv", 0},
};

// Expands a name pattern in one pass from left to right. With "Snare" as the word of drum 1,
// drumText(1, "Kick Pat%d", 1) gives "Snare Pat1". Inserted text is not scanned again. k must be a
// valid index into kDrumWords whenever the pattern contains "Kick".
std::string drumText(int k, const char* pattern, int number) {
  std::string s;
  for (const char* p = pattern; *p;) {
    // rfind with position 0 can match only at the start, so this asks whether the rest of the
    // pattern begins with "Kick". It also matches inside a longer word, which "KickFile" relies
    // on.
    if (std::string(p).rfind("Kick", 0) == 0) {
      s += kDrumWords[k];
      p += 4;
    } else if (p[0] == '%' && p[1] == 'd') {
      s += std::to_string(number);
      p += 2;
    } else {
      // Other characters are copied as they are, including a lone percent sign as in "Flam Feel
      // %". There p[1] reads the terminating zero, which is not 'd'.
      s += *p++;
    }
  }
  return s;
}

// Derives the lookup tables from the real layout and gives its tests a way to go from a tag to its
// record. The tables are shared by the class but rebuilt before each test, while the counter
// belongs to one fixture object and so starts at 0 in each test.
class RealTable : public ::testing::Test {
 protected:
  void SetUp() override { QX_DeriveParamTables(VSTGUI_Layout, tables); }

  // Compares the record of `tag`, when the table has one, and counts it.
  void expectRecord(int tag, const std::string* name, int type) {
    const int index = tables.ParamLinktoLayout[tag];
    // A tag without a record is neither a failure nor counted. The background at index 0 can
    // therefore never be compared through this function.
    if (index == 0) return;
    ++checked;
    const GUI_Layout_Rec& r = VSTGUI_Layout[index];
    EXPECT_EQ(r.type, type) << "tag " << tag << ", record " << index;
    // A null name limits the comparison to the type. EXPECT_STREQ compares the characters, not the
    // pointers, and reports a null r.name as a mismatch.
    if (name) {
      EXPECT_STREQ(r.name, name->c_str()) << "tag " << tag << ", record " << index;
    }
  }

  static QX_ParamTables tables;
  int checked = 0;
};
QX_ParamTables RealTable::tables;

// Holds trivially while the content is not written; from then on every helper's tag
// must find its family's record.
TEST_F(RealTable, FamilyTagsFindTheirFamilysRecords) {
  for (const FamilyRecords& f : kFamilyRecords)
    for (int k = 0; k < f.family.count; ++k) {
      const int tag = f.family.tag(k, f.member);
      // Some families repeat more often than there are drums. For those, k would run past the end
      // of kDrumWords, so word 0 is used; their patterns need only the number, which is k + 1
      // because names count from 1.
      const std::string name = f.name ? drumText(k < kDrumCount ? k : 0, f.name, k + 1) : "";
      expectRecord(tag, f.name ? &name : nullptr, f.type);
    }
  for (int k = 0; k < kDrumCount; ++k) {
    for (int i = 0; i < kStepCount; ++i) {
      // Steps are numbered from 0 in tags but from 1 in names, so step 63 of the flam row is
      // "Flam64".
      const std::string pat = drumText(k, "Kick Pat%d", i + 1), flam = drumText(k, "Kick Flam%d", i + 1),
                        acc = drumText(k, "Kick Acc%d", i + 1);
      expectRecord(patStepTag(k, i), &pat, kOnOffToggle);
      // Flam steps offer a list of options, while pattern and accent steps are on/off toggles, so
      // the three rows do not share one type.
      expectRecord(flamStepTag(k, i), &flam, kOptionsTextType);
      expectRecord(accStepTag(k, i), &acc, kOnOffToggle);
    }
    for (int m = 0; m < kSoundMemberCount; ++m) {
      const std::string name = drumText(k, kSoundRecords[m].name, 0);
      expectRecord(soundTag(k, m), &name, kSoundRecords[m].type);
    }
    const std::string file = drumText(k, "KickFile", 0);
    // The file entry has a separate type for each drum, numbered upwards from
    // kElementEntryTypes.first, so the expected type moves with k.
    expectRecord(kElementFile.tag(k), &file, kElementEntryTypes.first + k);
  }
  // Tags without a record are skipped without a message, so a passing test alone does not tell how
  // much was compared. A count of 0 means that no record was looked at.
  std::printf("family records checked: %d\n", checked);
}

TEST_F(RealTable, TagsWithoutARecordMapToTheBackground) {
  // The opposite check to the one above: these tags must stay unlinked. Giving one of them a
  // record makes this fail until it is taken out of kTagsWithoutRecord.
  for (int tag : kTagsWithoutRecord) EXPECT_EQ(tables.ParamLinktoLayout[tag], 0) << tag;
}

}  // namespace
