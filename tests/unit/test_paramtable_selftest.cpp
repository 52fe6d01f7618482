// The table self-test: a small sound table passes, each broken copy fails with the rule
// it breaks, figures below and above the expected ones count as missing and wrong, and
// the real table reports only what its content still lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "QX_LayoutTableCheck.h"
#include "QX_TagMap.h"

using namespace qx::paramtable;

namespace {

using Table = std::vector<GUI_Layout_Rec>;

// The int arguments are narrowed to int16_t, so a type, aux or coordinate outside -32768 to 32767
// would change without notice. The remaining figures are fixed and do for every record but the
// background, which clears two of them.
GUI_Layout_Rec rec(int type, int tag, int aux, int x, int y, const char* image, const char* text = "",
                   uint32_t flags = 0) {
  return {layoutWord(tag, flags), static_cast<int16_t>(type), static_cast<int16_t>(aux), static_cast<int16_t>(x),
          static_cast<int16_t>(y), image, 0, 1, 0, 10, "", text, ""};
}
// Passes aux -1 and position 0, 0; a control that needs more, such as record 14 with its two
// columns, is written with rec instead.
GUI_Layout_Rec control(int type, int tag, const char* image, const char* text = "") {
  return rec(type, tag, -1, 0, 0, image, text);
}
// aux, x and y carry the command's arguments: in record 7, aux is kHubNextProgram and x the target
// tag kHubTag.
GUI_Layout_Rec command(int type, int tag = 0, int aux = -1, int x = 0, int y = 0) {
  return rec(type, tag, aux, x, y, "");
}

// A small table that keeps every order rule; the comments give the record indices.
Table soundTable() {
  // Aux 1 is part of what makes this a background: the broken copy that sets it to 0 fails
  // kBackground. The broken copies and SoundFigures refer to the records of this table by fixed
  // index, so one added or moved here means new indices in both.
  GUI_Layout_Rec background = rec(0, 0, 1, 0, 0, "BGD.png");
  background.dispMax = background.dspMax = 0;
  // A font command names its font through the image field, where a plain string such as "Arial"
  // fails kFontReference.
  GUI_Layout_Rec font = command(kLayoutFont);
  font.image = kNormalFontVeryBig;
  return {
      background,                                           // 0
      command(kLayoutAnimSettings, 0, 0),                   // 1
      font,                                                 // 2
      command(kLayoutTextStyle, 0, 3, 100, 20),             // 3
      command(kLayoutKnobFrames, 0, -1, 31),                // 4
      control(kWebLinksType, kHubTag, nullptr),             // 5
      control(kOnOffMomentary, kPresetUpTag, "PrgU.png"),   // 6
      command(kLayoutNotifyLink, kPresetUpTag, kHubNextProgram, kHubTag),  // 7
      rec(kLayoutPanel, drumPanel(0), -1, 20, 49, "drum_panel.png"),       // 8
      command(kLayoutTextStyle, 0, 0, 60, 22),              // 9
      control(kKnobLinear, kLevel.tag(0), "knob.png"),      // 10
      control(kOptionsTextType, kFlamModeTag, "", "Speed,Tempo,Fixed,"),  // 11
      control(kOnOffToggle, 2116, "AirGate.png"),           // 12
      control(kOnOffToggle, 2117, "AirGate.png"),           // 13
      rec(130, kPatViews.tag(0), 2, 0, 0, "PatHit.png"),    // 14: two columns
      command(kLayoutMultiLevLinks, 2116, 0),               // 15
      rec(kLayoutPanel, hardPanel(0), -1, 487, 88, "hard.png"),  // 16
      command(kLayoutEndPanel),                             // 17
      control(kRadioButtonType, kHardPanelSwitches.tag(0), "switch.png"),  // 18
      command(kLayoutExclusivePanels, kHardPanelSwitches.tag(0), hardPanel(0), -1, -1),  // 19
      command(kLayoutEndPanel),                             // 20
      command(kLayoutPanelSlide, 0, 1, -500, -500),         // 21
      rec(kLayoutSlidePanel, kImagePickerPanel, -1, -500, -500, "AsnMidiCC.png"),  // 22
      control(kImagePopUpType, kImagePickerTag, nullptr),   // 23
      command(kLayoutEndPanel),                             // 24
      rec(kLayoutSlidePanel, kMidiLearnPanel, -1, 204, 100, "AsnMidiCC.png"),      // 25
      control(kAssignMidiCCType, kMidiLearnTag, "AsnMidiCC.png"),                  // 26
      command(kLayoutEndPanel),                             // 27
      command(kLayoutEnd),                                  // 28
  };
}

// A negative length stands for the whole table. A shorter one hides the last records from the
// checker without erasing them.
std::vector<QX_TableFailure> checkOrder(const Table& t, int length = -1) {
  return QX_CheckLayoutOrder(t.data(), length < 0 ? static_cast<int>(t.size()) : length);
}

std::string describe(const std::vector<QX_TableFailure>& failures) {
  std::string s;
  for (const QX_TableFailure& f : failures) s += QX_DescribeFailure(f) + "\n";
  return s;
}

// The baseline for the broken copies: since the unchanged table gives no failure, whatever a copy
// reports comes from its own change.
TEST(TableSelfTest, ASoundTableKeepsEveryOrderRule) {
  const auto failures = checkOrder(soundTable());
  EXPECT_TRUE(failures.empty()) << describe(failures);
}

// One change to the sound table and what the checker must say about it. The record is the index
// after the change, and -1 when the failure belongs to no record, as with an absent end record.
// breakIt edits the table, while dropAtEnd only shortens the length passed on.
struct BrokenTable {
  const char* what;
  std::function<void(Table&)> breakIt;
  QX_TableRule rule;
  int record;  // of the first failure
  QX_FailureKind kind = QX_FailureKind::kWrong;
  int dropAtEnd = 0;
};

// Each change has to break one rule alone, because every failure reported is compared with the
// same rule and kind, not just the first. A new case must also repair whatever else its change
// upsets.
TEST(TableSelfTest, EachBrokenTableNamesTheRuleItBreaks) {
  // Swapping 14 and 15 puts the links at 14, ahead of their editor, so 14 is blamed. Giving record
  // 10 the tag of record 11 blames 11, the second holder of the tag. Erasing record 27, the last
  // panel end, moves the end record from 28 to 27 while the panel opened at 25 is still open.
  const BrokenTable cases[] = {
      {"level-editor links before their editor", [](Table& t) { std::swap(t[14], t[15]); },
       QX_TableRule::kLevelEditorBeforeLinks, 14},
      {"option list without its final comma", [](Table& t) { t[11].text = "Speed,Tempo,Fixed"; },
       QX_TableRule::kOptionList, 11},
      {"option control without a list", [](Table& t) { t[11].text = ""; }, QX_TableRule::kOptionList, 11},
      {"a tag with two control records", [](Table& t) { t[10].tagFlags = layoutWord(kFlamModeTag); },
       QX_TableRule::kOneRecordPerTag, 11},
      {"a panel three deep",
       [](Table& t) {
         // Index 17 lies inside hardPanel(0), opened at 16, which lies inside drumPanel(0), opened
         // at 8, so the new panel is the third level. It brings its own end record, so the later
         // ends still close the panels they closed before.
         t.insert(t.begin() + 17, {rec(kLayoutPanel, hardPanel(1), -1, 0, 0, ""), command(kLayoutEndPanel)});
       },
       QX_TableRule::kPanelNesting, 17},
      {"a nested panel in the wrong parent",
       [](Table& t) {
         t[16].tagFlags = layoutWord(hardPanel(1));
         // The command at 19 names its panel in aux, so it follows the new tag; otherwise it would
         // point at a panel the table no longer holds.
         t[19].aux = static_cast<int16_t>(hardPanel(1));
       },
       QX_TableRule::kPanelNesting, 16},
      {"a panel end with no panel open", [](Table& t) { t.insert(t.begin() + 21, command(kLayoutEndPanel)); },
       QX_TableRule::kPanelNesting, 21},
      {"a link before its target", [](Table& t) { t[7].x = kMidiLearnTag; }, QX_TableRule::kLinkAfterTargets, 7},
      {"a link to a control the table lacks", [](Table& t) { t[7].x = 2400; }, QX_TableRule::kLinkAfterTargets, 7,
       QX_FailureKind::kMissing},
      {"a panel command on a plain button", [](Table& t) { t[19].tagFlags = layoutWord(2116); },
       QX_TableRule::kCommandTargets, 19},
      {"a sliding panel before any panel slide", [](Table& t) { t[21] = command(kLayoutKnobFrames, 0, -1, 31); },
       QX_TableRule::kSlideBeforeSlidePanel, 22},
      {"a text-box view at a level without its text style",
       [](Table& t) { t[9] = command(kLayoutKnobFrames, 0, -1, 31); }, QX_TableRule::kTextStyleBeforeTextBox, 11},
      {"a knob before any knob frames", [](Table& t) { t[4] = command(kLayoutAnimSettings); },
       QX_TableRule::kKnobFramesBeforeKnob, 10},
      {"the image picker outside its panel", [](Table& t) { std::swap(t[23], t[24]); },
       QX_TableRule::kPopUpPanels, 24},
      {"a colour triple past the colour table", [](Table& t) { t[3].aux = 49; }, QX_TableRule::kTextStyleColour, 3},
      {"a font record without a font", [](Table& t) { t[2].image = "Arial"; }, QX_TableRule::kFontReference, 2},
      {"a flag bit outside the five", [](Table& t) { t[12].tagFlags |= 1u << 20; }, QX_TableRule::kFlagBits, 12},
      {"a code without a case", [](Table& t) { t[12].type = 54; }, QX_TableRule::kTypeCode, 12},
      {"a button without its bitmap", [](Table& t) { t[12].image = ""; }, QX_TableRule::kNullTexts, 12},
      {"a control without a name", [](Table& t) { t[12].name = nullptr; }, QX_TableRule::kNullTexts, 12},
      {"records 1 to 3 out of order", [](Table& t) { std::swap(t[1], t[2]); }, QX_TableRule::kFirstStyleRecords, 1},
      {"a background that is not one", [](Table& t) { t[0].aux = 0; }, QX_TableRule::kBackground, 0},
      {"the end record inside a panel", [](Table& t) { t.erase(t.begin() + 27); }, QX_TableRule::kEndRecord, 27},
      {"no end record", [](Table&) {}, QX_TableRule::kEndRecord, -1, QX_FailureKind::kWrong, 1},
      {"records after the end record", [](Table& t) { t.push_back(command(kLayoutKnobFrames)); },
       QX_TableRule::kEndRecord, 29},
  };
  for (const BrokenTable& c : cases) {
    // Built afresh for each case, since breakIt edits the table in place and the next case counts
    // on the original indices.
    Table t = soundTable();
    c.breakIt(t);
    // The size is taken after the change, so inserted and erased records count. With dropAtEnd 1
    // the checker gets length 28 for 29 records and does not reach the end record.
    const auto failures = checkOrder(t, static_cast<int>(t.size()) - c.dropAtEnd);
    // Fatal because failures[0] is read below; it also ends the test, so the cases after this one
    // do not run.
    ASSERT_FALSE(failures.empty()) << c.what;
    for (const QX_TableFailure& f : failures) {
      EXPECT_EQ(f.rule, c.rule) << c.what << ": " << QX_DescribeFailure(f);
      EXPECT_EQ(f.kind, c.kind) << c.what << ": " << QX_DescribeFailure(f);
    }
    EXPECT_EQ(failures[0].record, c.record) << c.what << ": " << describe(failures);
  }
}

// --- Count rules on the sound table ---------------------------------------------------------

struct SoundFigures {
  // These figures restate the content of soundTable and must change with it. The anchors are
  // records 0, 8 and 28: the background, the first panel and the end record.
  std::vector<QX_AnchorRecord> anchors{{0, 0, 0}, {8, kLayoutPanel, 0}, {28, kLayoutEnd, -1}};
  // Entry 1 is the toggles, records 12 and 13. The cases below change or erase it by position, so
  // the order of this list matters.
  std::vector<QX_CountOf> types{{0, 1},   {26, 2},  {27, 1},  {31, 1},  {32, 1},  {84, 1},  {85, 1},
                                {130, 1}, {146, 1}, {152, 1}, {155, 1}, {156, 1}, {159, 2}, {160, 1},
                                {161, 1}, {163, 1}, {164, 1}, {166, 2}, {167, 2}, {168, 4}};
  std::vector<int> withoutRecord;
  // From the aux of the two text styles: 0 in record 9 and 3 in record 3.
  std::vector<QX_CountOf> colours{{0, 1}, {3, 1}};
  std::vector<QX_CountOf> frames{{31, 1}};
  std::vector<QX_FontCount> fonts{{kNormalFontVeryBig, 1}};
  // One tag has three options: "Speed,Tempo,Fixed," holds three because each ends with a comma.
  std::vector<QX_CountOf> options{{3, 1}};
  QX_TableExpectations expected{};

  SoundFigures() {
    const std::set<int> tags{kHubTag, kPresetUpTag, kLevel.tag(0), kFlamModeTag, 2116, 2117, kPatViews.tag(0),
                             kHardPanelSwitches.tag(0), kImagePickerTag, kMidiLearnTag};
    // Runs upwards, so the first entry is the lowest tag without a control, which a case below
    // erases as a host tag. The list must be complete before expected is filled from it.
    for (int t = 0; t < qx::kTagCount; ++t)
      if (!tags.count(t)) withoutRecord.push_back(t);
    // Bitmaps are counted by name: AirGate.png serves two records and AsnMidiCC.png three, and the
    // font constant does not count, which leaves nine. The one hub link is record 7.
    expected = {.recordCount = 29, .anchors = anchors, .recordsPerType = types, .tagsWithoutRecord = withoutRecord,
                .noAutomateTags = {}, .centreDetentRecords = 0, .globalRecords = 0, .invertCurveRecords = 0,
                .displayOnlyRecords = 0, .textStylesPerColour = colours, .knobFramesPerCount = frames,
                .fontsPerFont = fonts, .hubLinks = 1, .distinctBitmaps = 9, .tagsWithRecord = 10,
                .tagsPerOptionCount = options, .tagsPerCurve = {}, .textSlotTags = 0};
  }
};

std::vector<QX_TableFailure> checkAll(const Table& t, const QX_TableExpectations& e) {
  return QX_CheckLayoutTable(t.data(), static_cast<int>(t.size()), e);
}

// Shows that SoundFigures fits the table. The next test needs this, since there one altered figure
// must give exactly one failure.
TEST(TableSelfTest, ASoundTableShowsItsFigures) {
  SoundFigures f;
  const auto failures = checkAll(soundTable(), f.expected);
  EXPECT_TRUE(failures.empty()) << describe(failures);
}

// The table stays the same and the expectation moves. It holds two toggles, so wanting 3 gives
// kMissing and wanting 1 gives kWrong. A type left out of the list counts as wanted zero times, so
// its records are kWrong.
TEST(TableSelfTest, FewerThanExpectedIsMissingAndMoreIsWrong) {
  struct Case {
    const char* what;
    std::function<void(SoundFigures&)> expect;
    QX_TableRule rule;
    QX_FailureKind kind;
  } cases[] = {
      {"toggles wanted 3", [](SoundFigures& f) { f.types[1].count = 3; }, QX_TableRule::kRecordsPerType,
       QX_FailureKind::kMissing},
      {"toggles wanted 1", [](SoundFigures& f) { f.types[1].count = 1; }, QX_TableRule::kRecordsPerType,
       QX_FailureKind::kWrong},
      {"a type not listed", [](SoundFigures& f) { f.types.erase(f.types.begin() + 1); },
       QX_TableRule::kRecordsPerType, QX_FailureKind::kWrong},
      {"hub links wanted 2", [](SoundFigures& f) { f.expected.hubLinks = 2; }, QX_TableRule::kHubLinks,
       QX_FailureKind::kMissing},
      {"bitmaps wanted 8", [](SoundFigures& f) { f.expected.distinctBitmaps = 8; }, QX_TableRule::kDistinctBitmaps,
       QX_FailureKind::kWrong},
      {"3-option tags wanted 2", [](SoundFigures& f) { f.options[0].count = 2; }, QX_TableRule::kOptionCounts,
       QX_FailureKind::kMissing},
      {"a tag wanted without record", [](SoundFigures& f) { f.withoutRecord.push_back(kHubTag); },
       QX_TableRule::kGuiTagRecords, QX_FailureKind::kWrong},
      {"a host tag wanted with a record", [](SoundFigures& f) { f.withoutRecord.erase(f.withoutRecord.begin()); },
       QX_TableRule::kHostTagRecords, QX_FailureKind::kMissing},
      {"a misplaced anchor", [](SoundFigures& f) { f.anchors[1].tag = 9; }, QX_TableRule::kAnchorRecords,
       QX_FailureKind::kWrong},
      {"a text slot wanted", [](SoundFigures& f) { f.expected.textSlotTags = 1; }, QX_TableRule::kTextSlots,
       QX_FailureKind::kMissing},
  };
  for (const Case& c : cases) {
    SoundFigures f;
    c.expect(f);
    // expected was filled before the case changed the vectors, so each vector a case touches is
    // assigned again. A case that changes colours, frames or fonts would need its own line here.
    f.expected.anchors = f.anchors;
    f.expected.recordsPerType = f.types;
    f.expected.tagsWithoutRecord = f.withoutRecord;
    f.expected.tagsPerOptionCount = f.options;
    const auto failures = checkAll(soundTable(), f.expected);
    // A changed figure must not show up under a second rule as well.
    ASSERT_EQ(failures.size(), 1u) << c.what << "\n" << describe(failures);
    EXPECT_EQ(failures[0].rule, c.rule) << c.what;
    EXPECT_EQ(failures[0].kind, c.kind) << c.what;
  }
}

// While a table is short, a record out of place may only be the sign of records not yet
// written before it.
TEST(TableSelfTest, PlacesOnAShortTableCountAsMissing) {
  SoundFigures f;
  f.anchors[1].tag = 9;
  f.expected.anchors = f.anchors;
  // 29 records against 40 wanted make the table short. That gives one failure for the count and
  // one for the anchor, which at full length is kWrong in the test above and here kMissing.
  f.expected.recordCount = 40;
  const auto failures = checkAll(soundTable(), f.expected);
  ASSERT_EQ(failures.size(), 2u) << describe(failures);
  for (const QX_TableFailure& f : failures) EXPECT_EQ(f.kind, QX_FailureKind::kMissing) << QX_DescribeFailure(f);
}

// --- The real table ------------------------------------------------------------------------------

// Set when the table's content is complete: from then on the real table must pass every
// rule. Until then its only failures are records it does not hold yet.
constexpr bool kContentComplete = true;

TEST(TableSelfTest, TheRealTableLacksOnlyItsContent) {
  const auto failures = QX_CheckLayoutTable(VSTGUI_Layout, VSTGUI_LayoutLength, QX_DrumweaveTableExpectations());
  for (const QX_TableFailure& f : failures) std::printf("%s\n", QX_DescribeFailure(f).c_str());
  // With the flag set, the list must be empty and the test returns here, because the expectation
  // further down demands at least one failure.
  if (kContentComplete) {
    EXPECT_TRUE(failures.empty());
    return;
  }
  // The figures a table without content cannot show; content written in part leaves
  // fewer of them failing.
  const std::set<QX_TableRule> stillMissing = {
      QX_TableRule::kBackground,        QX_TableRule::kFirstStyleRecords,  QX_TableRule::kRecordCount,
      QX_TableRule::kAnchorRecords,     QX_TableRule::kRecordsPerType,     QX_TableRule::kHostTagRecords,
      QX_TableRule::kGuiTagRecords,     QX_TableRule::kFlagUse,            QX_TableRule::kTextStylesPerColour,
      QX_TableRule::kKnobFramesPerCount, QX_TableRule::kFontsPerFont,      QX_TableRule::kHubLinks,
      QX_TableRule::kDistinctBitmaps,   QX_TableRule::kTagsWithRecord,     QX_TableRule::kOptionCounts,
      QX_TableRule::kCurves,            QX_TableRule::kTextSlots,
  };
  // Without this, a finished table would pass with the flag still false, and the strict check
  // would not come into force.
  EXPECT_FALSE(failures.empty()) << "the content is complete: set kContentComplete";
  // Both the kind and the rule are checked: rules outside the set, such as kPanelNesting or
  // kOptionList, must hold even for content written in part.
  for (const QX_TableFailure& f : failures) {
    EXPECT_EQ(f.kind, QX_FailureKind::kMissing) << QX_DescribeFailure(f);
    EXPECT_TRUE(stillMissing.count(f.rule)) << QX_DescribeFailure(f);
  }
}

}  // namespace
