// The pattern panel's records in the real table: its controls family by family (drums 0
// and 7, steps 1 and 64), the step rows behind each step view, every link, and the style
// and panel commands between them. Expected values are written out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QX_LayoutRecord.h"
#include "QX_ParamTagTables.h"

using qx::paramtable::kLayoutGlobal;
using qx::paramtable::kNormalFontVeryBig;

namespace {

// The length can be checked from the counts the tests below pin: 1,661 controls, 147 links and 38
// style or panel commands add up to 1,846. Adding or dropping a record in this stretch of the
// table changes this number together with one of those counts.
constexpr int kRangeLength = 1846;
// Short alias that keeps the rows of kControls narrow. It stands in the flags column of the
// sub-preset, copy, paste, repeat and shift buttons and of the overlay switch; the other rows
// expect 0.
constexpr uint32_t G = kLayoutGlobal;

// Positions the step records only need to keep off-screen.
constexpr int kOffScreen = -32768;
// Panels: 29 the pattern panel, 34 its shift overlay, -1 the editor frame.
constexpr int kTop = -1;

// Indexed by drum number 0 to 7. Step record names are built from these words, so the order and
// the spelling must match the table's.
const char* const kWords[8] = {"Kick", "Snare", "Clap", "Tom", "Perc1", "Perc2", "HiHat", "Cymbal"};

// Each entry ends in a comma, the last one included, so the number of commas equals the option
// count expected beside it in kControls: 64 here.
const char* const kLengthList =
    "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,"
    "38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,";
// Fifteen entries, matching the option count of 15 and the value range 0 to 14 of the Speed
// selectors.
const char* const kSpeedList = "1b,1/2.,1/1T,1/2,1/4.,1/2T,1/4,1/8.,1/4T,1/8,1/16.,1/8T,1/16,1/16T,1/32,";

// Null matches null alone. A null against an empty string is a mismatch, which matters because the
// expected rows use both: nullptr for a missing tooltip and "" for a present but empty text.
bool sameText(const char* a, const char* b) { return (!a || !b) ? a == b : std::strcmp(a, b) == 0; }
// Quotes real strings so that a failure message tells a null pointer (null) from an empty string
// ("") and from the word "null" in quotes.
std::string show(const char* s) {
  if (!s) return "null";
  std::string out(1, '"');
  out.append(s).push_back('"');
  return out;
}

// The range in the table: from the pattern panel's record, 1,846 records. While earlier
// ranges are still empty the range starts earlier than its place in the full table.
class PatternPanel : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. It derives the tables, finds the range and works
  // out the enclosing panel of each record; the tests then read these shared results without
  // changing them.
  static void SetUpTestSuite() {
    tables = std::make_unique<QX_ParamTables>();
    QX_DeriveParamTables(VSTGUI_Layout, *tables);
    // The loop below stops as soon as this turns non-negative, so the first panel record with tag
    // 29 wins. If none exists it stays -1 and SetUp reports that.
    first = -1;
    for (int i = 0; i < VSTGUI_LayoutLength && first < 0; ++i)
      if (VSTGUI_Layout[i].type == qx::paramtable::kLayoutPanel && VSTGUI_Layout[i].tag() == 29) first = i;
    // Sized for the whole table and indexed by absolute record number, not by offset into the
    // range. Records outside the range keep kTop.
    panelOf.assign(VSTGUI_LayoutLength, kTop);
    // A missing or cut-off range ends the setup here, before the walk below could read past the
    // table. The failure itself is raised by SetUp, once for each test.
    if (first < 0 || first + kRangeLength > VSTGUI_LayoutLength) return;
    // Stack of the tags of the panels open at this point of the walk; its top is the innermost
    // panel.
    std::vector<int> open;
    for (int i = first; i < first + kRangeLength; ++i) {
      const GUI_Layout_Rec& r = VSTGUI_Layout[i];
      // Stored before the push and pop below, so an opening record belongs to the panel around it
      // and a closing record to the panel it closes. The record that opens 34 gets 29, the
      // controls after it get 34, its 168 record still gets 34, and the record after that gets 29
      // again.
      panelOf[i] = open.empty() ? kTop : open.back();
      if (r.type == 166 || r.type == 167) open.push_back(r.tag());
      // The check for an empty stack is needed because pop_back on an empty vector is undefined
      // behaviour; a surplus closing record is passed over.
      if (r.type == 168 && !open.empty()) open.pop_back();
    }
  }
  // Releases the tables after the last test of the suite instead of leaving them to static
  // destruction at program exit.
  static void TearDownTestSuite() { tables.reset(); }

  // A fatal failure here makes GoogleTest skip the test body, so the tests may index from first to
  // end() without checking the bounds of the range again.
  void SetUp() override {
    ASSERT_GE(first, 0) << "no pattern panel record";
    ASSERT_LE(first + kRangeLength, VSTGUI_LayoutLength);
  }

  // Takes an absolute index into the layout table and does no range check.
  static const GUI_Layout_Rec& rec(int i) { return VSTGUI_Layout[i]; }
  // One past the last record of the range, so loops run while i < end().
  static int end() { return first + kRangeLength; }

  // The range's control record of a tag, or -1.
  static int controlOf(int tag) {
    // The type test is needed because link records carry tags too: 2421 is the tag of the Kick
    // Copy button and also of the link that starts at it. The result is an absolute record index,
    // and the first match is returned, so a doubled tag shows up in the uniqueness test and not
    // here.
    for (int i = first; i < end(); ++i)
      if (rec(i).type <= 146 && rec(i).tag() == tag) return i;
    return -1;
  }

  // These are static because SetUpTestSuite is static and fills them once, while GoogleTest builds
  // a new fixture object for each test.
  static std::unique_ptr<QX_ParamTables> tables;
  static int first;
  static std::vector<int> panelOf;
};
std::unique_ptr<QX_ParamTables> PatternPanel::tables;
int PatternPanel::first = -1;
std::vector<int> PatternPanel::panelOf;

// 1,846 records from the panel's own to drum 7's Fracture slider.
TEST_F(PatternPanel, TheRangeRunsFromThePanelToTheLastFractureSlider) {
  // The final record pins the far end of the range. With first fixed by the panel record, a
  // missing or extra record in between would move another record into this place.
  const GUI_Layout_Rec& last = rec(end() - 1);
  EXPECT_EQ(last.type, 1);
  EXPECT_EQ(last.tag(), 1788);
  // Fails if a panel is still open when the range ends, so this also checks that the closing
  // records balance the opening ones.
  EXPECT_EQ(panelOf[end() - 1], kTop);
  // The absolute position is compared only when the table has its full length of 3,064 records,
  // since a shorter table shifts the start. At full length the range covers records 714 to 2559.
  if (VSTGUI_LayoutLength == 3064) {
    EXPECT_EQ(first, 714) << "in the complete table";
  }
}

// --- Controls, family by family ---------------------------------------------------------------

struct ControlCase {
  // Label for the failure trace; it is not compared with the table.
  const char* what;
  int tag, type;
  uint32_t flags;
  // aux is compared as it stands. panel is the innermost open panel or kTop, and an x of
  // kOffScreen stands for a range check on both x and y instead of exact values.
  int aux, panel, x, y;
  const char* image;
  // Two separate ranges that need not agree: a Length selector has 1 to 64 in the first pair and 0
  // to 63 in the second, and an Accent amount has 0 to 100 against 0 to 10.
  float dispMin, dispMax, dspMin, dspMax;
  const char* name;
  const char* text;
  const char* tooltip;
  // Not fields of the layout record: they are compared with GUI_Param_Contour and OptionCount in
  // the derived tables, looked up by tag.
  int curve, options;
};

// Drum 7's values follow from drum 0's by fixed strides. Pattern block tags step by 198 (205 + 7 *
// 198 = 1591), rows by 34 in y (55 + 7 * 34 = 293), row buttons by 3 tags (2421 + 21 = 2442) and
// shift buttons by 2 (2445 + 14 = 2459). The amount sliders sit outside the panel, and their first
// y of 307 equals the panel record's 252 plus the row's 55.
const ControlCase kControls[] = {
    // Step rows: Pat, Acc, Flam; drums 0 and 7, steps 1 and 64.
    {"Kick Pat1", 205, 26, 0, -1, 29, kOffScreen, kOffScreen, "switch_seq.png", 0, 10, 0, 10, "Kick Pat1", "",
     "Kick Pattern Step 1", 0, 0},
    {"Kick Pat64", 268, 26, 0, -1, 29, kOffScreen, kOffScreen, "switch_seq.png", 0, 10, 0, 10, "Kick Pat64", "",
     "Kick Pattern Step 64", 0, 0},
    {"Cymbal Pat1", 1591, 26, 0, -1, 29, kOffScreen, kOffScreen, "switch_seq.png", 0, 10, 0, 10, "Cymbal Pat1",
     "", "Cymbal Pattern Step 1", 0, 0},
    {"Cymbal Pat64", 1654, 26, 0, -1, 29, kOffScreen, kOffScreen, "switch_seq.png", 0, 10, 0, 10, "Cymbal Pat64",
     "", "Cymbal Pattern Step 64", 0, 0},
    {"Kick Acc1", 333, 26, 0, -1, 29, kOffScreen, kOffScreen, "PatAcc.png", 0, 10, 0, 10, "Kick Acc1", "",
     "Kick Accent Step 1", 0, 0},
    {"Kick Acc64", 396, 26, 0, -1, 29, kOffScreen, kOffScreen, "PatAcc.png", 0, 10, 0, 10, "Kick Acc64", "",
     "Kick Accent Step 64", 0, 0},
    {"Cymbal Acc1", 1719, 26, 0, -1, 29, kOffScreen, kOffScreen, "PatAcc.png", 0, 10, 0, 10, "Cymbal Acc1", "",
     "Cymbal Accent Step 1", 0, 0},
    {"Cymbal Acc64", 1782, 26, 0, -1, 29, kOffScreen, kOffScreen, "PatAcc.png", 0, 10, 0, 10, "Cymbal Acc64", "",
     "Cymbal Accent Step 64", 0, 0},
    {"Kick Flam1", 269, 32, 0, -1, 29, kOffScreen, kOffScreen, "", 1, 5, 1, 5, "Kick Flam1", "1,2,3,4,5,",
     "Kick Flam Step 1", 0, 5},
    {"Kick Flam64", 332, 32, 0, -1, 29, kOffScreen, kOffScreen, "", 1, 5, 1, 5, "Kick Flam64", "1,2,3,4,5,",
     "Kick Flam Step 64", 0, 5},
    {"Cymbal Flam1", 1655, 32, 0, -1, 29, kOffScreen, kOffScreen, "", 1, 5, 1, 5, "Cymbal Flam1", "1,2,3,4,5,",
     "Cymbal Flam Step 1", 0, 5},
    {"Cymbal Flam64", 1718, 32, 0, -1, 29, kOffScreen, kOffScreen, "", 1, 5, 1, 5, "Cymbal Flam64", "1,2,3,4,5,",
     "Cymbal Flam Step 64", 0, 5},
    // Step views: level editors of 64 columns, strip bitmaps in their text boxes.
    {"Kick Pattern view", 2360, 130, 0, 21056, 29, 126, 55, "PatHit.png", 0, 100, 0, 100, "Kick Pattern", "",
     nullptr, 0, 0},
    {"Cymbal Pattern view", 2367, 130, 0, 21056, 29, 126, 293, "PatHit.png", 0, 100, 0, 100, "Cymbal Pattern", "",
     nullptr, 0, 0},
    {"Kick Accent view", 2368, 130, 0, 21056, 29, 126, 77, "PatAcc.png", 0, 100, 0, 100, "Kick Accent", "",
     nullptr, 0, 0},
    {"Cymbal Accent view", 2375, 130, 0, 21056, 29, 126, 315, "PatAcc.png", 0, 100, 0, 100, "Cymbal Accent", "",
     nullptr, 0, 0},
    {"Kick Flam view", 2376, 130, 0, 21056, 29, 126, 83, "PatFlam.png", 0, 100, 0, 100, "Kick Flam", "", nullptr,
     0, 0},
    {"Cymbal Flam view", 2383, 130, 0, 21056, 29, 126, 321, "PatFlam.png", 0, 100, 0, 100, "Cymbal Flam", "",
     nullptr, 0, 0},
    // Length and Speed selectors.
    {"Kick Length", 397, 41, 0, -1, 29, 617, 55, "num_slider_64.png", 1, 64, 0, 63, "Kick Length", kLengthList,
     "Kick Length", 0, 64},
    {"Cymbal Length", 1783, 41, 0, -1, 29, 617, 293, "num_slider_64.png", 1, 64, 0, 63, "Cymbal Length",
     kLengthList, "Cymbal Length", 0, 64},
    {"Kick Speed", 398, 41, 0, -1, 29, 680, 55, "pat_spd_opt.png", 0, 14, 0, 14, "Kick Speed", kSpeedList,
     "Kick Speed", 0, 15},
    {"Cymbal Speed", 1784, 41, 0, -1, 29, 680, 293, "pat_spd_opt.png", 0, 14, 0, 14, "Cymbal Speed", kSpeedList,
     "Cymbal Speed", 0, 15},
    // Amount sliders at the top level.
    {"Kick Accent amount", 399, 0, 0, -1, kTop, 762, 307, "num_slider.png", 0, 100, 0, 10, "Kick Accent", "",
     "Kick Accent", 0, 0},
    {"Cymbal Accent amount", 1785, 0, 0, -1, kTop, 762, 545, "num_slider.png", 0, 100, 0, 10, "Cymbal Accent", "",
     "Cymbal Accent", 0, 0},
    {"Kick Flam amount", 400, 0, 0, -1, kTop, 826, 307, "num_slider.png", 0, 100, 0, 10, "Kick Flam", "",
     "Kick Flam", 0, 0},
    {"Cymbal Flam amount", 1786, 0, 0, -1, kTop, 826, 545, "num_slider.png", 0, 100, 0, 10, "Cymbal Flam", "",
     "Cymbal Flam", 0, 0},
    {"Kick Flow amount", 401, 0, 0, -1, kTop, 890, 307, "num_slider.png", 0, 100, 0, 10, "Kick Flow", "",
     "Kick Flow", 0, 0},
    {"Cymbal Flow amount", 1787, 0, 0, -1, kTop, 890, 545, "num_slider.png", 0, 100, 0, 10, "Cymbal Flow", "",
     "Cymbal Flow", 0, 0},
    {"Kick Fracture amount", 402, 1, 0, -1, kTop, 963, 307, "hslider_min.png", -100, 100, -10, 10,
     "Kick Fracture", "", "Kick Fracture", 1, 0},
    {"Cymbal Fracture amount", 1788, 1, 0, -1, kTop, 963, 545, "hslider_min.png", -100, 100, -10, 10,
     "Cymbal Fracture", "", "Cymbal Fracture", 1, 0},
    // Pattern Shift and its start switches.
    {"Pattern Shift hub", 2115, 29, 0, -1, 29, 0, 0, "", 0, 3, 0, 3, "Pattern Shift", "1,17,33,49,", "", 0, 4},
    {"start switch 1", 2324, 28, 0, -1, 29, 277, 35, "switch_start.png", 0, 1, 0, 1, "", "",
     "Pattern plays from Step 1", 0, 0},
    {"start switch 17", 2325, 28, 0, -1, 29, 336, 35, "switch_start.png", 0, 1, 0, 1, "", "",
     "Offset Pattern plays from Step 17", 0, 0},
    {"start switch 33", 2326, 28, 0, -1, 29, 395, 35, "switch_start.png", 0, 1, 0, 1, "", "",
     "Offset Pattern plays from Step 33", 0, 0},
    {"start switch 49", 2327, 28, 0, -1, 29, 454, 35, "switch_start.png", 0, 1, 0, 1, "", "",
     "Offset Pattern plays from Step 49", 0, 0},
    // Pattern Pos and its view switches.
    {"Pattern Pos hub", 2111, 29, 0, -1, 29, -500, -500, "", 0, 48, 0, 3, "Pattern Pos", "1-16,17-32,33-48,49-64,",
     "Pattern Position", 0, 4},
    {"view switch 1-16", 2508, 28, 0, -1, 29, 277, 10, "switch_16.png", 0, 10, 0, 10, "", "", "Pattern View 1-16",
     0, 0},
    {"view switch 17-32", 2509, 28, 0, -1, 29, 336, 10, "switch_32.png", 0, 10, 0, 10, "", "",
     "Pattern View 17-32", 0, 0},
    {"view switch 33-48", 2510, 28, 0, -1, 29, 395, 10, "switch_48.png", 0, 10, 0, 10, "", "",
     "Pattern View 33-48", 0, 0},
    {"view switch 49-64", 2511, 28, 0, -1, 29, 454, 10, "switch_64.png", 0, 10, 0, 10, "", "",
     "Pattern View 49-64", 0, 0},
    // Sub-preset buttons.
    {"load pattern", 2417, 27, G, -1, 29, 161, 10, "switch_load2.png", 0, 1, 0, 1, "", "",
     "Load Pattern Sub-Preset", 0, 0},
    {"save pattern", 2418, 27, G, -1, 29, 214, 10, "switch_save2.png", 0, 1, 0, 1, "", "",
     "Save Pattern Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\nwill overwrite that file WITHOUT WARNING*",
     0, 0},
    // Row buttons.
    {"Kick Copy", 2421, 27, G, -1, 29, 517, 55, "switch_copy_sm.png", 0, 10, 0, 10, "Kick Copy", "",
     "Kick Sequence Copy 1-64", 0, 0},
    {"Cymbal Copy", 2442, 27, G, -1, 29, 517, 293, "switch_copy_sm.png", 0, 10, 0, 10, "Cymbal Copy", "",
     "Cymbal Sequence Copy 1-64", 0, 0},
    {"Kick Paste", 2422, 27, G, -1, 29, 546, 55, "switch_paste_sm.png", 0, 10, 0, 10, "Kick Paste", "",
     "Kick Sequence Paste 1-64", 0, 0},
    {"Cymbal Paste", 2443, 27, G, -1, 29, 546, 293, "switch_paste_sm.png", 0, 10, 0, 10, "Cymbal Paste", "",
     "Cymbal Sequence Paste 1-64", 0, 0},
    {"Kick Rpt", 2423, 27, G, -1, 29, 575, 55, "switch_repeat.png", 0, 10, 0, 10, "Kick Rpt", "",
     "Kick Sequence Repeat 1-16", 0, 0},
    {"Cymbal Rpt", 2444, 27, G, -1, 29, 575, 293, "switch_repeat.png", 0, 10, 0, 10, "Cymbal Rpt", "",
     "Cymbal Sequence Repeat 1-16", 0, 0},
    // The shift overlay: only drum 0's buttons carry a tooltip.
    {"Kick SL", 2445, 27, G, -1, 34, 34, 5, "PrgD.png", 0, 10, 0, 10, "SL", "",
     "Shift All 64 Steps Left with wrap around", 0, 0},
    {"Cymbal SL", 2459, 27, G, -1, 34, 34, 243, "PrgD.png", 0, 10, 0, 10, "SL", "", nullptr, 0, 0},
    {"Kick SR", 2446, 27, G, -1, 34, 59, 5, "PrgU.png", 0, 10, 0, 10, "SR", "",
     "Shift All 64 Steps Right with wrap around", 0, 0},
    {"Cymbal SR", 2460, 27, G, -1, 34, 59, 243, "PrgU.png", 0, 10, 0, 10, "SR", "", nullptr, 0, 0},
    {"overlay switch", 2461, 30, G, -1, 29, 517, 35, "switch_seq_shift.png", 0, 1, 0, 1, "", "",
     "Switch Between Copy/Paste and Shift Editing Modes", 0, 0},
};

// Looks each case up by tag, then compares the record itself, the panel found by the setup walk
// and the entries of the derived tables.
TEST_F(PatternPanel, EachControlFamilyHoldsItsFields) {
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.what);
    const int i = controlOf(c.tag);
    // Fatal, because an index of -1 would be used on the table and on panelOf in the next lines.
    ASSERT_GE(i, 0) << "no record of tag " << c.tag;
    const GUI_Layout_Rec& r = rec(i);
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.flags(), c.flags);
    EXPECT_EQ(r.aux, c.aux);
    EXPECT_EQ(panelOf[i], c.panel);
    // Hidden steps have no exact place to match; x must lie between -490 and -100 and y between
    // -500 and -100.
    if (c.x == kOffScreen) {
      EXPECT_TRUE(r.x <= -100 && r.x >= -490) << "x " << r.x;
      EXPECT_TRUE(r.y <= -100 && r.y >= -500) << "y " << r.y;
    } else {
      EXPECT_EQ(r.x, c.x);
      EXPECT_EQ(r.y, c.y);
    }
    EXPECT_TRUE(sameText(r.image, c.image)) << show(r.image);
    // Exact comparison of floats is sound here, as the expected bounds are small whole numbers
    // that a float holds exactly.
    EXPECT_EQ(r.dispMin, c.dispMin);
    EXPECT_EQ(r.dispMax, c.dispMax);
    EXPECT_EQ(r.dspMin, c.dspMin);
    EXPECT_EQ(r.dspMax, c.dspMax);
    EXPECT_TRUE(sameText(r.name, c.name)) << show(r.name);
    EXPECT_TRUE(sameText(r.text, c.text)) << show(r.text);
    EXPECT_TRUE(sameText(r.tooltip, c.tooltip)) << show(r.tooltip);
    // Both sides are absolute record indexes, so this also fails if the derived table points at a
    // record with the same tag elsewhere in the layout.
    EXPECT_EQ(tables->ParamLinktoLayout[c.tag], i) << "the per-tag table finds this record";
    EXPECT_EQ(tables->GUI_Param_Contour[c.tag], c.curve);
    EXPECT_EQ(tables->OptionCount[c.tag], c.options);
  }
}

// The range holds one control record for each of its tags, and for no other tag.
TEST_F(PatternPanel, EveryTagOfThePanelHasExactlyOneControl) {
  // A multiset keeps duplicates, so a tag used by two controls raises the size and its count.
  std::multiset<int> tags;
  for (int i = first; i < end(); ++i)
    if (rec(i).type <= 146) tags.insert(rec(i).tag());
  std::set<int> wanted;
  // Eight blocks of 198 tags make 1,584. Each block holds 64 Pat, 64 Flam and 64 Acc steps, then
  // Length, Speed and four amounts. The further groups below add 4, 4, 24, 41 and 4, for 1,661 in
  // total.
  for (int t = 205; t <= 1788; ++t) wanted.insert(t);  // the eight drum pattern blocks
  for (int t : {2111, 2115, 2417, 2418}) wanted.insert(t);
  for (int t = 2324; t <= 2327; ++t) wanted.insert(t);
  for (int t = 2360; t <= 2383; ++t) wanted.insert(t);
  for (int t = 2421; t <= 2461; ++t) wanted.insert(t);
  for (int t = 2508; t <= 2511; ++t) wanted.insert(t);
  EXPECT_EQ(tags.size(), 1661u);
  // Turning the tags into a set drops duplicates, so this finds missing and foreign tags; the
  // count in the loop below names the doubled ones.
  EXPECT_EQ(std::set<int>(tags.begin(), tags.end()), wanted);
  for (int t : wanted) EXPECT_EQ(tags.count(t), 1u) << "tag " << t;
}

// --- Step rows and their views ---------------------------------------------------------------

// Each view is preceded by its 64 step records and a text style of the view's size, and
// followed by the link that makes the steps its columns.
TEST_F(PatternPanel, EachStepViewFollowsItsRowAndLinksItsSteps) {
  struct Row {
    const char* word;
    // Later drums add 198 per drum. In tag order Flam (269) comes before Acc (333), while the
    // views run Pat, Acc, Flam, so one order cannot be derived from the other.
    int firstStep;  // drum 0's step 1
    // Drum 0's view; the eight drums have consecutive view tags, so drum 7's Pat view is 2360 + 7
    // = 2367.
    int firstView;
    int stepType, height;
    int options;
  } rows[] = {{"Pat", 205, 2360, 26, 22, 0}, {"Acc", 333, 2368, 26, 6, 0}, {"Flam", 269, 2376, 32, 6, 5}};
  for (const Row& row : rows)
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(std::string(kWords[k]) + " " + row.word);
      // This is a record index, not a tag. The neighbouring records are reached from it by offset:
      // steps at view - 65 to view - 2, style at view - 1, link at view + 1.
      const int view = controlOf(row.firstView + k);
      // Covers the 64 steps and the style record before the view. A view that was not found (-1)
      // fails here as well, before any record is read.
      ASSERT_GE(view - 65, first);
      ASSERT_LT(view + 1, end());
      const GUI_Layout_Rec& style = rec(view - 1);
      EXPECT_EQ(style.type, 159);
      EXPECT_EQ(style.aux, 0);
      // The width of 384 gives each of the 64 columns 6 units.
      EXPECT_EQ(style.x, 384);
      EXPECT_EQ(style.y, row.height);
      const GUI_Layout_Rec& links = rec(view + 1);
      EXPECT_EQ(links.type, 155);
      // The link names just the first step of the row. The other 63 are taken to have the
      // following tags, which is why the loop below insists on consecutive ones. Drum 7's Pat row
      // starts at 205 + 198 * 7 = 1591.
      EXPECT_EQ(links.tag(), row.firstStep + 198 * k);
      EXPECT_EQ(links.aux, 0);
      std::set<std::pair<int, int>> places;
      for (int i = 0; i < 64; ++i) {
        const GUI_Layout_Rec& step = rec(view - 65 + i);
        const int tag = row.firstStep + 198 * k + i;
        // Fatal, since one misplaced record would shift the rest of the row and repeat the same
        // failure for each step after it.
        ASSERT_EQ(step.tag(), tag) << "step " << i + 1;
        EXPECT_EQ(step.type, row.stepType) << "step " << i + 1;
        EXPECT_EQ(step.flags(), 0u) << "step " << i + 1;
        EXPECT_EQ(tables->OptionCount[tag], row.options) << "step " << i + 1;
        EXPECT_TRUE(step.x <= -100 && step.y <= -100) << "step " << i + 1 << " lies on screen";
        // Collects distinct positions; two steps at the same x and y would leave fewer than 64
        // entries. The set is new for each row, so steps of different rows are not compared.
        places.insert({step.x, step.y});
        // Steps are numbered from 1 in names and from 0 in the loop: drum 0, row Pat, i = 0 gives
        // "Kick Pat1".
        const std::string name = std::string(kWords[k]) + " " + row.word + std::to_string(i + 1);
        EXPECT_STREQ(step.name, name.c_str());
      }
      EXPECT_EQ(places.size(), 64u) << "steps of a row share a place";
    }
}

// --- Links ----------------------------------------------------------------------------------------

struct LinkRec {
  // The field order matters, because the rows are written as brace lists. For types 156 and 157
  // aux holds the code and x the target's tag.
  int type, tag, aux, x, y;
  // The defaulted operator compares all five fields, so one differing number makes a link unequal.
  bool operator==(const LinkRec&) const = default;
};

// Every link and control command of the panel, in table order.
std::vector<LinkRec> expectedLinks() {
  // The total is 147: 2 sub-preset links, 4 start switches, 16 for copy and paste, 24 step rows,
  // 24 each for repeat, shift left and shift right, 1 panel switch, 24 position links and 4 view
  // switches. The order of the loops is part of the expectation.
  std::vector<LinkRec> v;
  // The arguments read from, to, code, but the record stores the code before the target:
  // notify(2417, 2525, 79) becomes {156, 2417, 79, 2525, 0}.
  auto notify = [&](int from, int to, int code) { v.push_back({156, from, code, to, 0}); };
  auto both = [&](int from, int to, int code) { v.push_back({157, from, code, to, 0}); };
  // Tag 2525 has no control in this range, so these tests check the link's target number but not
  // the record behind it.
  notify(2417, 2525, 79);
  notify(2418, 2525, 89);
  for (int j = 0; j < 4; ++j) both(2115, 2324 + j, j);
  // Copy, Paste and Rpt tags are interleaved per drum, hence the stride of 3 from 2421, 2422 and
  // 2423. The code carries the drum number: drum 7's Copy is tag 2442 with code 207.
  for (int k = 0; k < 8; ++k) notify(2421 + 3 * k, 2525, 200 + k);
  for (int k = 0; k < 8; ++k) notify(2422 + 3 * k, 2525, 300 + k);
  // Pat, Acc, Flam as the rows stand in the table, not in rising tag order.
  for (int firstStep : {205, 333, 269})
    for (int k = 0; k < 8; ++k) v.push_back({155, firstStep + 198 * k, 0, 0, 0});
  // One button reaches the three views of its own drum, which gives three links in a row before
  // the next drum. Drum 7's Rpt (2444) goes to 2367, 2375 and 2383.
  for (int k = 0; k < 8; ++k)
    for (int view : {2360, 2368, 2376}) notify(2423 + 3 * k, view + k, 250);
  for (int k = 0; k < 8; ++k)
    for (int view : {2360, 2368, 2376}) notify(2445 + 2 * k, view + k, 251);
  for (int k = 0; k < 8; ++k)
    for (int view : {2360, 2368, 2376}) notify(2446 + 2 * k, view + k, 252);
  // Here aux is the tag of the shift overlay panel, 34, and not a code.
  v.push_back({152, 2461, 34, -1, -1});
  for (int view = 2360; view <= 2383; ++view) notify(2111, view, 253);
  // The code j is the index of the switch: 2111 is tied to 2508 with 0 and to 2511 with 3.
  for (int j = 0; j < 4; ++j) both(2111, 2508 + j, j);
  return v;
}

TEST_F(PatternPanel, EveryLinkHasItsSourceTargetAndCode) {
  std::vector<LinkRec> got;
  for (int i = first; i < end(); ++i) {
    const GUI_Layout_Rec& r = rec(i);
    // Types 150 to 158 are collected in table order; the style and panel commands from 159 upwards
    // have their own test.
    if (r.type >= 150 && r.type <= 158) got.push_back({r.type, r.tag(), r.aux, r.x, r.y});
  }
  const std::vector<LinkRec> want = expectedLinks();
  // Fatal, because the loop below indexes both vectors by the length of want.
  ASSERT_EQ(got.size(), want.size());
  // Checks the hand-written list itself, so a slip in one of its loops is not mistaken for a fault
  // in the table.
  EXPECT_EQ(want.size(), 147u);
  for (size_t n = 0; n < want.size(); ++n) {
    const LinkRec& g = got[n];
    const LinkRec& w = want[n];
    EXPECT_EQ(g, w) << "link " << n << ": got type " << g.type << " tag " << g.tag << " aux " << g.aux << " x "
                    << g.x << " y " << g.y << ", want type " << w.type << " tag " << w.tag << " aux " << w.aux
                    << " x " << w.x << " y " << w.y;
  }
}

// --- Style and panel commands ---------------------------------------------------------------------

// Image as the command holds it; kAny where the command does not read it.
const char* const kAny = "(any)";

// image is compared unless it is kAny, with nullptr meaning that the record must hold a null
// image. dispMin is looked at for type 161 alone.
struct StyleRec {
  int type, tag, aux, x, y;
  const char* image;
  float dispMin;
};

// 38 rows in table order. The position counts: the test pairs them with the table's commands one
// by one, and its closing loop relies on the four slider rows being last.
std::vector<StyleRec> expectedStyles() {
  std::vector<StyleRec> v;
  v.push_back({167, 29, -1, 19, 252, "pattern_panel.png", 0});
  for (int k = 0; k < 8; ++k) v.push_back({159, 0, 0, 384, 22, kAny, 0});
  for (int k = 0; k < 8; ++k) v.push_back({159, 0, 0, 384, 6, kAny, 0});
  v.push_back({160, 0, -1, 5, 0, kAny, 0});
  for (int k = 0; k < 8; ++k) v.push_back({159, 0, 0, 384, 6, kAny, 0});
  v.push_back({167, 34, -1, 514, 55, "seq_shift_overlay.png", 0});
  v.push_back({168, -1, -1, -1, -1, kAny, 0});
  v.push_back({159, 0, 0, 60, 21, nullptr, 0});
  v.push_back({161, 3, 0, 0, 0, kAny, 1});
  v.push_back({164, -1, -1, -1, -1, kNormalFontVeryBig, 0});
  v.push_back({159, 0, 0, 57, 22, kAny, 0});
  v.push_back({161, 2, 0, 0, 0, kAny, 1});
  v.push_back({168, -1, -1, -1, -1, kAny, 0});
  // One row for each amount block in the order Accent, Flam, Flow, Fracture.
  for (int frames : {101, 101, 101, 50}) v.push_back({160, 0, -1, frames, 0, kAny, 0});
  return v;
}

// -1 in tag, aux, x or y of the 164 and 168 rows: fields those commands do not read.
TEST_F(PatternPanel, StyleAndPanelCommandsComeInTheirOrder) {
  // Holds record indexes instead of copies, because the closing loop needs the records that follow
  // a command.
  std::vector<int> got;
  for (int i = first; i < end(); ++i)
    if (rec(i).type >= 159 && rec(i).type <= 168) got.push_back(i);
  const std::vector<StyleRec> want = expectedStyles();
  ASSERT_EQ(got.size(), want.size());
  for (size_t n = 0; n < want.size(); ++n) {
    SCOPED_TRACE("style command " + std::to_string(n) + ", record " + std::to_string(got[n]));
    const GUI_Layout_Rec& r = rec(got[n]);
    const StyleRec& w = want[n];
    EXPECT_EQ(r.type, w.type);
    // For a closing record the type is the whole check; its other fields are skipped.
    if (w.type == 168) continue;
    if (w.type == 164) {
      // The image field of this command holds the font constant, so it is compared with that
      // constant directly and not as text through sameText.
      EXPECT_EQ(r.image, kNormalFontVeryBig);
      continue;
    }
    EXPECT_EQ(r.tag(), w.tag);
    EXPECT_EQ(r.aux, w.aux);
    EXPECT_EQ(r.x, w.x);
    EXPECT_EQ(r.y, w.y);
    // A comparison of pointers: the rows that skip the check share the one kAny constant.
    if (w.image != kAny) {
      EXPECT_TRUE(sameText(r.image, w.image)) << show(r.image);
    }
    if (w.type == 161) {
      EXPECT_EQ(r.dispMin, w.dispMin);
    }
  }
  // Each amount slider block stands right after its frame count, outside every panel.
  for (int n = static_cast<int>(want.size()) - 4; n < static_cast<int>(want.size()); ++n) {
    EXPECT_EQ(panelOf[got[n]], kTop);
    for (int k = 1; k <= 8; ++k) EXPECT_LE(rec(got[n] + k).type, 1) << "slider " << k << " of block " << n;
  }
}

}  // namespace
