// Records 2560..3063 of the parameter and panel table: the accent, Flow and Fracture
// panels, then transport, mute and solo, the panel switches, hit indicators, pattern
// section copy and paste, the credits panel, the hidden stores, the pop-ups and the end.
//
// The records are the last of the table, so while earlier ranges are still short they
// stand shifted by the same amount; the tests find the shift from the table's length and
// read every record at its own number.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "QX_LayoutRecord.h"
#include "QX_ParamTagTables.h"

using namespace qx::paramtable;

namespace {

constexpr int kFirst = 2560;
constexpr int kLast = 3063;
// One more than kLast, because the end record 3063 closes the table and counts towards its length.
constexpr int kCompleteLength = 3064;
// Negative, so that it cannot be mistaken for one of the tags in the runs, which start at 8.
// EveryRecordHasItsTypeAndTag then checks the type alone.
constexpr int kAny = -1;  // a field the record's kind does not read

class Range2560To3063 : public ::testing::Test {
 protected:
  // Runs once, before the first test of the fixture, and fills the shared tables. The tests only
  // read them afterwards, so their order does not matter.
  static void SetUpTestSuite() { QX_DeriveParamTables(VSTGUI_Layout, tables); }

  // Index in VSTGUI_Layout of record number n of the complete table.
  static int indexOf(int n) { return n + VSTGUI_LayoutLength - kCompleteLength; }
  // With the complete 3064 records the shift is 0. In a table of 600, record 2560 would be read at
  // 2560 + 600 - 3064 = 96. At least 504 records are needed: at that length 2560 is index 0, and
  // below it the index would be negative.
  static const GUI_Layout_Rec& at(int n) { return VSTGUI_Layout[indexOf(n)]; }

  // Static because SetUpTestSuite runs without a fixture object and because the tests, each with
  // an object of its own, share one derivation.
  static QX_ParamTables tables;
};
QX_ParamTables Range2560To3063::tables;

// A null want demands a null pointer and is not the same as "". The ASSERT ends just this helper,
// so the caller goes on with the record's remaining fields.
void expectText(const char* got, const char* want, const std::string& what) {
  if (!want) {
    EXPECT_EQ(got, nullptr) << what;
    return;
  }
  // Reports a missing text as such and returns, so the content comparison below deals with two
  // real strings.
  ASSERT_NE(got, nullptr) << what;
  EXPECT_STREQ(got, want) << what;
}

// --- The sequence of records ---------------------------------------------------------------

// Every record of the range in order: runs of one type whose tag (or panel number, or
// link source) starts at `tag` and advances by `step`.
struct RecordRun {
  // The record's number in the complete table; at() applies the shift.
  int first;
  int count;
  int type;
  // Record first + i has tag + step * i. {2562, 8, 0, 142, 4} runs from record 2562 with tag 142
  // to record 2569 with tag 142 + 28 = 170.
  int tag;  // kAny: not read by this kind
  // The step shows how many values of one drum lie side by side: 4 for the accents (142 to 145 for
  // the Kick), 7 for Flow (86 to 92) and 3 for Fracture (62 to 64). Runs of a single record have
  // 0.
  int step;
};

// Must stay in table order, as the next test compares each start with the previous end. The 30
// exclusive links at 2859 have kAny because their button changes after three records, which one
// step cannot express; ExclusiveButtonsNameTheirPartnersAndPanels checks those tags.
constexpr RecordRun kRuns[] = {
    // Accent panel.
    {2560, 1, kLayoutPanel, 30, 0},
    {2561, 1, kLayoutKnobFrames, kAny, 0}, {2562, 8, 0, 142, 4},
    {2570, 1, kLayoutKnobFrames, kAny, 0}, {2571, 8, 0, 143, 4},
    {2579, 1, kLayoutKnobFrames, kAny, 0}, {2580, 8, 0, 144, 4},
    {2588, 1, kLayoutKnobFrames, kAny, 0}, {2589, 8, 0, 145, 4},
    {2597, 1, kLayoutEndPanel, kAny, 0},
    // Flow panel.
    {2598, 1, kLayoutPanel, 31, 0},
    {2599, 1, kLayoutKnobFrames, kAny, 0}, {2600, 8, 0, 86, 7},
    {2608, 1, kLayoutKnobFrames, kAny, 0}, {2609, 8, 0, 87, 7},
    {2617, 1, kLayoutKnobFrames, kAny, 0}, {2618, 8, 0, 88, 7},
    {2626, 1, kLayoutKnobFrames, kAny, 0}, {2627, 8, 0, 2149, 1},
    {2635, 1, kLayoutKnobFrames, kAny, 0}, {2636, 8, 0, 2157, 1}, {2644, 8, 0, 90, 7},
    {2652, 1, kLayoutKnobFrames, kAny, 0}, {2653, 8, 0, 92, 7},
    {2661, 1, kLayoutAnimSettings, 3, 0},  {2662, 8, 41, 89, 7},
    {2670, 1, kLayoutAnimSettings, 0, 0},  {2671, 8, 41, 91, 7},
    {2679, 8, 27, 2462, 1}, {2687, 8, 27, 2470, 1},
    {2695, 8, kLayoutNotifyLink, 2462, 1}, {2703, 8, kLayoutNotifyLink, 2470, 1},
    {2711, 1, kLayoutEndPanel, kAny, 0},
    // Fracture panel.
    {2712, 1, kLayoutPanel, 32, 0},
    {2713, 1, kLayoutKnobFrames, kAny, 0},
    {2714, 8, 0, 63, 3}, {2722, 8, 26, 2209, 1}, {2730, 8, 0, 62, 3}, {2738, 8, 0, 2185, 1},
    {2746, 1, kLayoutAnimSettings, 3, 0}, {2747, 8, 41, 2193, 1},
    {2755, 1, kLayoutAnimSettings, 3, 0}, {2756, 8, 41, 2201, 1},
    {2764, 8, 26, 64, 3}, {2772, 8, kLayoutNotifyLink, 64, 3},
    {2780, 8, 27, 2478, 1}, {2788, 8, 27, 2486, 1},
    {2796, 8, kLayoutNotifyLink, 2478, 1}, {2804, 8, kLayoutNotifyLink, 2486, 1},
    {2812, 1, kLayoutEndPanel, kAny, 0},
    // Transport, mute and solo.
    {2813, 1, 26, 2109, 0}, {2814, 1, 26, 2110, 0}, {2815, 8, 26, 46, 1}, {2823, 8, 26, 54, 1},
    {2831, 2, 27, 2217, 1},
    {2833, 8, kLayoutNotifyLink, 2217, 0}, {2841, 8, kLayoutNotifyLink, 2218, 0},
    // Panel switches.
    {2849, 10, 31, 2494, 1}, {2859, 30, kLayoutExclusiveLinks, kAny, 0},
    {2889, 10, kLayoutExclusivePanels, 2494, 1},
    // Hit indicators.
    {2899, 1, kLayoutAnimSettings, 106, 0}, {2900, 8, 86, 2352, 1},
    // Whole pattern section copy and paste.
    {2908, 2, 27, 2322, 1}, {2910, 2, kLayoutNotifyLink, 2322, 0}, {2912, 2, kLayoutNotifyLink, 2323, 0},
    // Pattern area switches.
    {2914, 4, 31, 2504, 1}, {2918, 4, kLayoutExclusiveLinks, 2504, 1}, {2922, 4, kLayoutExclusivePanels, 2504, 1},
    // About switch and credits panel.
    {2926, 1, 30, 2512, 0}, {2927, 1, kLayoutPanelSlide, kAny, 0}, {2928, 1, kLayoutSlidePanel, 79, 0},
    {2929, 1, 27, 2513, 0}, {2930, 1, 27, 2526, 0}, {2931, 1, kLayoutNotifyLink, 2526, 0},
    {2932, 1, 27, 2527, 0}, {2933, 1, kLayoutNotifyLink, 2527, 0}, {2934, 1, kLayoutKnobFrames, kAny, 0},
    {2935, 1, 0, 2112, 0}, {2936, 1, 3, 2165, 0}, {2937, 1, kLayoutFont, kAny, 0},
    {2938, 1, kLayoutTextStyle, kAny, 0}, {2939, 1, 32, 2113, 0}, {2940, 1, kLayoutFont, kAny, 0},
    {2941, 1, kLayoutTextStyle, kAny, 0}, {2942, 1, 32, 2114, 0}, {2943, 1, kLayoutEndPanel, kAny, 0},
    {2944, 1, kLayoutExclusivePanels, 2512, 0}, {2945, 1, kLayoutNotifyLink, 2513, 0},
    // Hidden stores.
    {2946, 1, 53, 20, 0}, {2947, 96, 53, 2219, 1}, {3043, 4, 57, 8, 1}, {3047, 8, 57, 12, 1},
    // Pop-ups and end.
    {3055, 1, kLayoutPanelSlide, kAny, 0}, {3056, 1, kLayoutSlidePanel, 80, 0}, {3057, 1, 85, 2536, 0},
    {3058, 1, kLayoutEndPanel, kAny, 0},
    {3059, 1, kLayoutPanelSlide, kAny, 0}, {3060, 1, kLayoutSlidePanel, 81, 0}, {3061, 1, 84, 2537, 0},
    {3062, 1, kLayoutEndPanel, kAny, 0},
    {3063, 1, kLayoutEnd, kAny, 0},
};

TEST_F(Range2560To3063, RunsCoverTheRangeWithoutGaps) {
  // The record at which the coming run has to start. A start above it is a gap and one below it an
  // overlap; both fail.
  int next = kFirst;
  for (const RecordRun& r : kRuns) {
    EXPECT_EQ(r.first, next) << "run at " << r.first;
    // Taken from the run itself and not from the expected value, so one wrong start does not make
    // the later runs fail in turn.
    next = r.first + r.count;
  }
  // Catches a run missing at the end, which the comparison of starts cannot notice.
  EXPECT_EQ(next, kLast + 1);
}

TEST_F(Range2560To3063, EveryRecordHasItsTypeAndTag) {
  // The range is 504 records long. With fewer, indexOf(2560) would be negative and the loop would
  // read in front of the table, so the test stops here.
  ASSERT_GE(VSTGUI_LayoutLength, kLast - kFirst + 1);
  for (const RecordRun& r : kRuns)
    for (int i = 0; i < r.count; ++i) {
      // Goes through at(), so this test also holds while the table is shorter than its final
      // length.
      const GUI_Layout_Rec& rec = at(r.first + i);
      EXPECT_EQ(rec.type, r.type) << "record " << r.first + i;
      if (r.tag != kAny) {
        // For the Cymbal's Flow Amp, i = 7, the tag is 86 + 7 * 7 = 135.
        EXPECT_EQ(rec.tag(), r.tag + r.step * i) << "record " << r.first + i;
      }
    }
}

TEST_F(Range2560To3063, TheCompleteTableHoldsTheRangeAtItsNumbers) {
  // The other tests read through at(), which evens out a shift. This one indexes the table
  // directly, so it makes sense just at the full length and is skipped until then.
  if (VSTGUI_LayoutLength != kCompleteLength) GTEST_SKIP() << "earlier ranges are not complete yet";
  const struct {
    int index, type, tag;
  } anchors[] = {{2560, kLayoutPanel, 30},     {2598, kLayoutPanel, 31},      {2712, kLayoutPanel, 32},
                 {2813, kOnOffToggle, 2109},   {2928, kLayoutSlidePanel, 79}, {3056, kLayoutSlidePanel, 80},
                 {3060, kLayoutSlidePanel, 81}, {3063, kLayoutEnd, 0}};
  // The anchors are panel starts, the play button and the end record. An extra record and a
  // missing one earlier in the table would cancel out in the length, but the anchors after the
  // first of the two would move.
  for (const auto& a : anchors) {
    EXPECT_EQ(VSTGUI_Layout[a.index].type, a.type) << "record " << a.index;
    EXPECT_EQ(VSTGUI_Layout[a.index].tag(), a.tag) << "record " << a.index;
  }
}

// --- Controls ------------------------------------------------------------------------------

constexpr char kOurText[] = "(our own wording)";  // compared apart
// Sixteen entries used with two ranges: 1 to 16 for the Flow rate and 0 to 15 for the Fracture
// number offset and pattern. Either holds 16 values, and the option count is 16 in both.
constexpr char kSixteen[] = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,";
// Aliases that keep a control on one line. The flags are compared as a whole word, so a row with 0
// also states that none of the three is set.
constexpr uint32_t kDetent = kLayoutCentreDetent;
constexpr uint32_t kGlobal = kLayoutGlobal;
constexpr uint32_t kNoAuto = kLayoutNoAutomate;

// One control with its record fields and, in the last two columns, what is derived from it. The
// rows give each field, since there are no defaults to fall back on, and the order of the columns
// is the order of the fields.
struct ControlCase {
  int record;
  int tag;
  int type;
  uint32_t flags;
  int aux;
  int x, y;
  const char* image;  // null: null expected
  float dispMin, dispMax, dspMin, dspMax;
  const char* name;
  const char* text;
  const char* tooltip;  // null: null expected
  // Expected entry in GUI_Param_Contour. In these rows it is 0 except for Humanise, the one
  // control of type 3, which has 3.
  int curve;
  // The number of entries in the text for controls that have a list, 0 for the others:
  // "Free,Accent,Pattern," gives 3 and "Off,100%," gives 2.
  int options;
};

// Per-drum families for the Kick (drum 0) and the Cymbal (drum 7).
const ControlCase kControls[] = {
    // Accent panel.
    {2562, 142, 0, kDetent, -1, 171, 55, "num_slider_neg.png", -100, 100, -10, 10, "Kick Acc Amp", "", "Kick Acc Amp", 0, 0},
    {2569, 170, 0, kDetent, -1, 171, 293, "num_slider_neg.png", -100, 100, -10, 10, "Cymbal Acc Amp", "", "Cymbal Acc Amp", 0, 0},
    {2571, 143, 0, kDetent, -1, 234, 55, "num_slider_neg.png", -100, 100, -10, 10, "Kick Acc Decay", "", "Kick Acc Decay", 0, 0},
    {2578, 171, 0, kDetent, -1, 234, 293, "num_slider_neg.png", -100, 100, -10, 10, "Cymbal Acc Decay", "", "Cymbal Acc Decay", 0, 0},
    {2580, 144, 0, kDetent, -1, 299, 55, "num_slider_neg.png", -100, 100, -10, 10, "Kick Acc Pitch", "", "Kick Acc Pitch", 0, 0},
    {2587, 172, 0, kDetent, -1, 299, 293, "num_slider_neg.png", -100, 100, -10, 10, "Cymbal Acc Pitch", "", "Cymbal Acc Pitch", 0, 0},
    {2589, 145, 0, kDetent, -1, 362, 55, "num_slider_neg.png", -100, 100, -10, 10, "Kick Acc Filter", "", "Kick Acc Filter", 0, 0},
    {2596, 173, 0, kDetent, -1, 362, 293, "num_slider_neg.png", -100, 100, -10, 10, "Cymbal Acc Filter", "", "Cymbal Acc Filter", 0, 0},
    // Flow panel.
    {2600, 86, 0, kDetent, -1, 171, 55, "num_slider_neg.png", -100, 100, -10, 10, "Kick Flow Amp", "", "Kick Flow Amp", 0, 0},
    {2607, 135, 0, kDetent, -1, 171, 293, "num_slider_neg.png", -100, 100, -10, 10, "Cymbal Flow Amp", "", "Cymbal Flow Amp", 0, 0},
    {2609, 87, 0, kDetent, -1, 234, 55, "num_slider_neg.png", -100, 100, -10, 10, "Kick Flow Decay", "", "Kick Flow Decay", 0, 0},
    {2616, 136, 0, kDetent, -1, 234, 293, "num_slider_neg.png", -100, 100, -10, 10, "Cymbal Flow Decay", "", "Cymbal Flow Decay", 0, 0},
    {2618, 88, 0, kDetent, -1, 299, 55, "num_slider_neg.png", -100, 100, -10, 10, "Kick Flow Pan", "", "Kick Flow Pan", 0, 0},
    {2625, 137, 0, kDetent, -1, 299, 293, "num_slider_neg.png", -100, 100, -10, 10, "Cymbal Flow Pan", "", "Cymbal Flow Pan", 0, 0},
    {2627, 2149, 0, kDetent, -1, 804, 55, "num_slider_neg.png", -100, 100, -5, 5, "Kick Flow Off", "", "Kick Flow Offset", 0, 0},
    {2634, 2156, 0, kDetent, -1, 804, 293, "num_slider_neg.png", -100, 100, -5, 5, "Cymbal Flow Off", "", "Cymbal Flow Offset", 0, 0},
    {2636, 2157, 0, 0, -1, 973, 55, "num_slider.png", 0, 100, 0, 5, "Kick Swing", "", "Kick Swing Offset", 0, 0},
    {2643, 2164, 0, 0, -1, 973, 293, "num_slider.png", 0, 100, 0, 5, "Cymbal Swing", "", "Cymbal Swing Offset", 0, 0},
    {2644, 90, 0, 0, -1, 552, 55, "num_slider.png", 0, 100, 0, 2.5f, "Kick Flow Phase", "", "Kick Flow Phase", 0, 0},
    {2651, 139, 0, 0, -1, 552, 293, "num_slider.png", 0, 100, 0, 2.5f, "Cymbal Flow Phase", "", "Cymbal Flow Phase", 0, 0},
    {2653, 92, 0, 0, -1, 708, 55, "num_slider.png", 0, 100, 0, 2.5f, "Kick Flow Rnd", "", "Kick Flow Rnd", 0, 0},
    {2660, 141, 0, 0, -1, 708, 293, "num_slider.png", 0, 100, 0, 2.5f, "Cymbal Flow Rnd", "", "Cymbal Flow Rnd", 0, 0},
    {2662, 89, 41, 0, -1, 489, 55, "flow_rate_opt.png", 1, 16, 1, 16, "Kick Flow Rate", kSixteen, "Kick Flow Rate", 0, 16},
    {2669, 138, 41, 0, -1, 489, 293, "flow_rate_opt.png", 1, 16, 1, 16, "Cymbal Flow Rate", kSixteen, "Cymbal Flow Rate", 0, 16},
    {2671, 91, 41, 0, -1, 615, 55, "flow_rst_opt.png", 0, 2, 0, 2, "Kick Flow Reset", "Free,Accent,Pattern,", "Kick Flow Reset", 0, 3},
    {2678, 140, 41, 0, -1, 615, 293, "flow_rst_opt.png", 0, 2, 0, 2, "Cymbal Flow Reset", "Free,Accent,Pattern,", "Cymbal Flow Reset", 0, 3},
    {2679, 2462, 27, kGlobal, -1, 401, 54, "Loadsm.png", 0, 10, 0, 10, "", "", "Load Flow Row Sub-Preset", 0, 0},
    {2686, 2469, 27, kGlobal, -1, 401, 292, "Loadsm.png", 0, 10, 0, 10, "", "", nullptr, 0, 0},
    {2687, 2470, 27, kGlobal, -1, 429, 54, "Savesm.png", 0, 10, 0, 10, "", "",
     "Save Flow Row Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\nwill overwrite that file WITHOUT WARNING*", 0, 0},
    {2694, 2477, 27, kGlobal, -1, 429, 292, "Savesm.png", 0, 10, 0, 10, "", "", nullptr, 0, 0},
    // Fracture panel.
    {2714, 63, 0, 0, -1, 199, 55, "num_slider.png", 0, 100, 0, 20, "Kick Fract Pitch", "", "Kick Fracture Pitch", 0, 0},
    {2721, 84, 0, 0, -1, 199, 293, "num_slider.png", 0, 100, 0, 20, "Cymbal Fract Pitch", "", "Cymbal Fracture Pitch", 0, 0},
    {2722, 2209, 26, 0, -1, 265, 55, "FPitchMode.png", 0, 100, 0, 10, "Kick Pitch Mode", "", "Kick Fracture Pitch Mode", 0, 0},
    {2729, 2216, 26, 0, -1, 265, 293, "FPitchMode.png", 0, 100, 0, 10, "Cymbal Pitch Mode", "", "Cymbal Fracture Pitch Mode", 0, 0},
    {2730, 62, 0, 0, -1, 530, 55, "num_slider.png", 0, 100, 0, 10, "Kick Fract Step", "", "Kick Fracture Step", 0, 0},
    {2737, 83, 0, 0, -1, 530, 293, "num_slider.png", 0, 100, 0, 10, "Cymbal Fract Step", "", "Cymbal Fracture Step", 0, 0},
    {2738, 2185, 0, 0, -1, 595, 55, "num_slider.png", 0, 100, 0, 10, "Kick Num Depth", "", "Kick Fracture Number Depth", 0, 0},
    {2745, 2192, 0, 0, -1, 595, 293, "num_slider.png", 0, 100, 0, 10, "Cymbal Num Depth", "", "Cymbal Fracture Number Depth", 0, 0},
    {2747, 2193, 41, 0, -1, 725, 55, "flow_rate_opt.png", 0, 15, 0, 15, "Kick Num Off", kSixteen, "Kick Number Offset", 0, 16},
    {2754, 2200, 41, 0, -1, 725, 293, "flow_rate_opt.png", 0, 15, 0, 15, "Cymbal Num Off", kSixteen, "Cymbal Number Offset", 0, 16},
    {2756, 2201, 41, 0, -1, 660, 55, "flow_rate_opt.png", 0, 15, 0, 15, "Kick Num Tab", kSixteen, "Kick Number Pattern", 0, 16},
    {2763, 2208, 41, 0, -1, 660, 293, "flow_rate_opt.png", 0, 15, 0, 15, "Cymbal Num Tab", kSixteen, "Cymbal Number Pattern", 0, 16},
    {2764, 64, 26, 0, -1, 860, 55, "switch_latch.png", 0, 100, 0, 10, "Kick Fract Latch", "", "Kick Fracture Latch", 0, 0},
    {2771, 85, 26, 0, -1, 860, 293, "switch_latch.png", 0, 100, 0, 10, "Cymbal Fract Latch", "", "Cymbal Fracture Latch", 0, 0},
    {2780, 2478, 27, kGlobal, -1, 405, 55, "Loadsm.png", 0, 10, 0, 10, "", "", "Load Fracture Row Sub-Preset", 0, 0},
    {2787, 2485, 27, kGlobal, -1, 405, 293, "Loadsm.png", 0, 10, 0, 10, "", "", nullptr, 0, 0},
    {2788, 2486, 27, kGlobal, -1, 433, 55, "Savesm.png", 0, 10, 0, 10, "", "",
     "Save Fracture Row Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\nwill overwrite that file WITHOUT WARNING*", 0, 0},
    {2795, 2493, 27, kGlobal, -1, 433, 293, "Savesm.png", 0, 10, 0, 10, "", "", nullptr, 0, 0},
    // Transport, mute and solo.
    {2813, 2109, 26, 0, -1, 28, 262, "play_button.png", 0, 10, 0, 10, "Play", "", "Play", 0, 0},
    {2814, 2110, 26, 0, -1, 87, 262, "play_opt.png", 0, 1, 0, 1, "Play Mode", "", "Play Mode", 0, 0},
    {2815, 46, 26, 0, -1, 87, 307, "switch_mute.png", 0, 10, 0, 10, "Mute Kick", "", "Mute Kick", 0, 0},
    {2822, 53, 26, 0, -1, 87, 545, "switch_mute.png", 0, 10, 0, 10, "Mute Cymbal", "", "Mute Cymbal", 0, 0},
    {2823, 54, 26, 0, -1, 115, 307, "switch_solo.png", 0, 10, 0, 10, "Solo Kick", "", "Solo Kick", 0, 0},
    {2830, 61, 26, 0, -1, 115, 545, "switch_solo.png", 0, 10, 0, 10, "Solo Cymbal", "", "Solo Cymbal", 0, 0},
    {2831, 2217, 27, kNoAuto, -1, 87, 573, "switchX.png", 0, 10, 0, 10, "Cancel Mutes", "", "Cancels all Mute settings", 0, 0},
    {2832, 2218, 27, kNoAuto, -1, 115, 573, "switchX.png", 0, 10, 0, 10, "Cancel Solos", "", "Cancels all Solo settings", 0, 0},
    // Panel switches, each with its own bitmap.
    {2849, 2494, 31, 0, -1, 21, 11, "switch_kick.png", 0, 10, 0, 10, "", "", "Kick Panel", 0, 0},
    {2850, 2495, 31, 0, -1, 94, 11, "switch_snare.png", 0, 10, 0, 10, "", "", "Snare Panel", 0, 0},
    {2851, 2496, 31, 0, -1, 167, 11, "switch_clap.png", 0, 10, 0, 10, "", "", "Clap Panel", 0, 0},
    {2852, 2497, 31, 0, -1, 240, 11, "switch_tom.png", 0, 10, 0, 10, "", "", "Tom Panel", 0, 0},
    {2853, 2498, 31, 0, -1, 313, 11, "switch_perc1.png", 0, 10, 0, 10, "", "", "Perc1 Panel", 0, 0},
    {2854, 2499, 31, 0, -1, 386, 11, "switch_perc2.png", 0, 10, 0, 10, "", "", "Perc2 Panel", 0, 0},
    {2855, 2500, 31, 0, -1, 459, 11, "switch_hihat.png", 0, 10, 0, 10, "", "", "HiHat Panel", 0, 0},
    {2856, 2501, 31, 0, -1, 532, 11, "switch_cymbl.png", 0, 10, 0, 10, "", "", "Cymbal Panel", 0, 0},
    {2857, 2502, 31, 0, -1, 623, 11, "switch_mixer.png", 0, 10, 0, 10, "", "", "Mixer Panel", 0, 0},
    {2858, 2503, 31, 0, -1, 696, 11, "switch_midi.png", 0, 10, 0, 10, "", "", "Midi Panel", 0, 0},
    // Hit indicators.
    {2900, 2352, 86, 0, 8, 26, -18, "led_hit.png", 10, 10, 10, 10, "", "", "Trigger Indicator", 0, 0},
    {2907, 2359, 86, 0, 8, 537, -18, "led_hit.png", 10, 10, 10, 10, "", "", "Trigger Indicator", 0, 0},
    // Whole pattern section.
    {2908, 2322, 27, kGlobal, -1, 965, 571, "copywhole.png", 0, 1, 0, 1, "", "",
     "Copy Whole Pattern Section:\n\nCopies all Pattern, Accent, Flow and Fracture settings", 0, 0},
    {2909, 2323, 27, kGlobal, -1, 1023, 571, "pastewhole.png", 0, 1, 0, 1, "", "",
     "Paste Whole Pattern Section:\n\nPastes all Pattern, Accent, Flow and Fracture settings", 0, 0},
    // Pattern area switches.
    {2914, 2504, 31, 0, -1, 651, 262, "switch_pattern.png", 0, 10, 0, 10, "", "", "Pattern Panel", 0, 0},
    {2915, 2505, 31, 0, -1, 756, 262, "switch_accent.png", 0, 10, 0, 10, "", "", "Accent Panel", 0, 0},
    {2916, 2506, 31, 0, -1, 860, 262, "switch_flow.png", 0, 10, 0, 10, "", "", "Flow Panel", 0, 0},
    {2917, 2507, 31, 0, -1, 965, 262, "switch_fracture.png", 0, 10, 0, 10, "", "", "Fracture Panel", 0, 0},
    // About switch and credits panel.
    {2926, 2512, 30, kGlobal, -1, 782, 17, "switch_about.png", 0, 1, 0, 1, "", "", "Click to Open Credits and Links Panel", 0, 0},
    {2929, 2513, 27, kGlobal, -1, 429, 6, "CreditsClose.png", 0, 1, 0, 1, "", "", "Close Panel", 0, 0},
    {2930, 2526, 27, kGlobal, -1, 22, 64, "OV_Logo.png", 0, 1, 0, 1, "WLink", "",
     "Click to visit the Ostrevane Website\nand for all other enquiries", 0, 0},
    {2932, 2527, 27, kGlobal, -1, 23, 144, "QX_Logo.png", 0, 1, 0, 1, "WLink", "", kOurText, 0, 0},
    {2935, 2112, 0, 0, -1, 375, 130, "knob_sm.png", 50, 200, 5, 20, "Flam Feel %", "",
     "Flam Feel %\nAdjust Flam timings to suit your playing style", 0, 0},
    {2936, 2165, 3, 0, -1, 375, 55, "knob_sm.png", 0, 60, 0, 60, "Humanise (ms)", "",
     "Humanise emulates the natural timing fluctuations of live playing\n\nMakes patterns sound less robotic and more natural",
     3, 0},
    {2939, 2113, 32, 0, -1, 360, 170, "", 0, 2, 0, 2, "Flam Mode", "Speed,Tempo,Fixed,", "Flam Timing Mode", 0, 3},
    {2942, 2114, 32, 0, -1, 290, 170, "", 0, 1, 0, 1, "Fixed Vel", "Off,100%,", "Fixed Velocity Mode", 0, 2},
    // Hidden stores: the first and last of each family.
    {2946, 20, 53, 0, -1, -1000, 1000, nullptr, 0, 10, 0, 10, "Version", "", "Preset Version", 0, 0},
    {2947, 2219, 53, 0, -1, -1000, 1000, nullptr, 0, 10, 0, 10, "z", "", "", 0, 0},
    {3042, 2314, 53, 0, -1, -1000, 1000, nullptr, 0, 10, 0, 10, "z", "", "", 0, 0},
    {3043, 8, 57, 0, -1, 2344, 2030, "", 0, 10, 0, 10, "z---1", "", "", 0, 0},
    {3046, 11, 57, 0, -1, 2344, 2030, "", 0, 10, 0, 10, "z---4", "", "", 0, 0},
    {3047, 12, 57, 0, -1, 2344, 2030, "", 0, 10, 0, 10, "z...1", "", "", 0, 0},
    {3054, 19, 57, 0, -1, 2344, 2030, "", 0, 10, 0, 10, "z...8", "", "", 0, 0},
    // Pop-ups.
    {3057, 2536, 85, 0, -1, 2, 2, nullptr, 0, 0, 0, 1, "", "", nullptr, 0, 0},
    {3061, 2537, 84, 0, -1, 0, 0, "AsnMidiCC.png", 0, 0, 0, 0, "", "", "Midi Learn:\nMove External Controller\nSupports NRPN", 0, 0},
};

TEST_F(Range2560To3063, ControlsHoldTheirFieldsCurvesAndOptions) {
  // For a drum family the rows hold the two ends, such as y = 55 for the Kick and 293 for the
  // Cymbal, seven rows of 34 apart. The six records between them have their types and tags checked
  // by EveryRecordHasItsTypeAndTag.
  for (const ControlCase& c : kControls) {
    // Holds the number from the complete table, not the shifted index, so a failure can be found
    // in the rows above.
    const std::string what = "record " + std::to_string(c.record) + ", tag " + std::to_string(c.tag);
    // Read through at(). The tag lookup further down is compared with indexOf(c.record) for the
    // same reason: it holds positions in the table as it stands, not final record numbers.
    const GUI_Layout_Rec& r = at(c.record);
    EXPECT_EQ(r.tag(), c.tag) << what;
    EXPECT_EQ(r.type, c.type) << what;
    EXPECT_EQ(r.flags(), c.flags) << what;
    EXPECT_EQ(r.aux, c.aux) << what;
    EXPECT_EQ(r.x, c.x) << what;
    EXPECT_EQ(r.y, c.y) << what;
    // The hidden stores of type 53 expect a null image, those of type 57 an empty one; expectText
    // keeps the two apart.
    expectText(r.image, c.image, what + " image");
    // EXPECT_FLOAT_EQ allows a difference of a few units in the last place, which covers rounding
    // in values such as 2.5f but no real change of a range.
    EXPECT_FLOAT_EQ(r.dispMin, c.dispMin) << what;
    EXPECT_FLOAT_EQ(r.dispMax, c.dispMax) << what;
    EXPECT_FLOAT_EQ(r.dspMin, c.dspMin) << what;
    EXPECT_FLOAT_EQ(r.dspMax, c.dspMax) << what;
    expectText(r.name, c.name, what + " name");
    expectText(r.text, c.text, what + " text");
    // Compared by address: the one row that uses the marker holds this very array. Its tooltip is
    // checked by TheProductNoteIsNeutral, and the marker itself is not expected anywhere in the
    // table.
    if (c.tooltip != kOurText) expectText(r.tooltip, c.tooltip, what + " tooltip");
    // What the engine derives from the record: the tag's one record, its curve and options.
    EXPECT_EQ(tables.ParamLinktoLayout[c.tag], indexOf(c.record)) << what;
    // Indexed by the tag and not by the record, so it shows what a user of the derived tables gets
    // for this control, whatever the shift.
    EXPECT_EQ(tables.GUI_Param_Contour[c.tag], c.curve) << what;
    EXPECT_EQ(tables.OptionCount[c.tag], c.options) << what;
  }
}

// The product note says what the product is, in two paragraphs, and names no person,
// address or handle.
TEST_F(Range2560To3063, TheProductNoteIsNeutral) {
  // Record 2932 is the credits panel's second link button, whose tooltip the control rows leave to
  // this test.
  const char* note = at(2932).tooltip;
  // Has to come first, because building a string from a null pointer is undefined.
  ASSERT_NE(note, nullptr);
  const std::string s = note;
  EXPECT_NE(s.find("Drumweave"), std::string::npos) << s;
  // The empty line is what separates the two paragraphs; a single line break would not be enough.
  EXPECT_NE(s.find("\n\n"), std::string::npos) << s;
  // Each fragment is searched for anywhere in the text, so even a lone @ fails, whether it belongs
  // to an address or to a handle.
  for (const char* banned : {"@", "http", "www.", "mailto"}) EXPECT_EQ(s.find(banned), std::string::npos) << s;
}

// --- Commands ------------------------------------------------------------------------------

TEST_F(Range2560To3063, PanelsOpenWhereTheyStandAndCloseInOrder) {
  const struct {
    // The number is the one the exclusive panel records use to name a panel: 30, 31 and 32 are
    // reached from the Accent, Flow and Fracture switches, and 79 from the about switch.
    int record, type, number, x, y;
    const char* image;
  } panels[] = {
      {2560, kLayoutPanel, 30, 19, 252, "accent_panel.png"},
      {2598, kLayoutPanel, 31, 19, 252, "flow_panel.png"},
      {2712, kLayoutPanel, 32, 19, 252, "fracture_panel.png"},
      {2928, kLayoutSlidePanel, 79, 645, -6, "credits_panel.png"},
      {3056, kLayoutSlidePanel, 80, -500, -500, "AsnMidiCC.png"},
      {3060, kLayoutSlidePanel, 81, 204, 100, "AsnMidiCC.png"},
  };
  // Parallel to panels: entry i is the end record of panel i. The loop is bounded by the size of
  // panels, so a new panel needs its end added at the same position.
  const int ends[] = {2597, 2711, 2812, 2943, 3058, 3062};
  for (size_t i = 0; i < std::size(panels); ++i) {
    const auto& p = panels[i];
    const GUI_Layout_Rec& r = at(p.record);
    EXPECT_EQ(r.type, p.type) << "record " << p.record;
    // In a panel record the tag field holds the panel's number and not a control's tag.
    EXPECT_EQ(r.tag(), p.number) << "record " << p.record;
    EXPECT_EQ(r.x, p.x) << "record " << p.record;
    EXPECT_EQ(r.y, p.y) << "record " << p.record;
    // The background bitmap. The two pop-ups share one name, so the image alone does not tell them
    // apart; number and position do.
    expectText(r.image, p.image, "record " + std::to_string(p.record));
    // Each panel holds the records up to its own end and no other panel end.
    for (int n = p.record + 1; n < ends[i]; ++n) EXPECT_NE(at(n).type, kLayoutEndPanel) << "record " << n;
    // Together with the loop above, this makes the listed record the first end after the panel's
    // start. A panel nested in one of these would bring an end of its own and fail the loop.
    EXPECT_EQ(at(ends[i]).type, kLayoutEndPanel) << "record " << ends[i];
  }
}

TEST_F(Range2560To3063, StyleRecordsSetFramesAnimationsSlidesFontsAndTextBoxes) {
  const struct {
    // A knob frame record keeps its count in x. The numbers fit the controls that follow: 201
    // before the sliders from -100 to 100, 101 before those from 0 to 100, and 31 before the small
    // knobs of the credits panel.
    int record, frames;
  } frames[] = {{2561, 201}, {2570, 201}, {2579, 201}, {2588, 201}, {2599, 201}, {2608, 201},
                {2617, 201}, {2626, 201}, {2635, 101}, {2652, 101}, {2713, 101}, {2934, 31}};
  // The y field is not looked at here; the record's type is already covered by the runs.
  for (const auto& f : frames) EXPECT_EQ(at(f.record).x, f.frames) << "record " << f.record;

  const struct {
    // The settings are spread over general fields: mode in the tag, frames in aux and rate in
    // dispMin. Record 2899 stands before the hit indicators and has mode 106, 8 frames and 0.333;
    // the indicators carry the same 8 in their own aux.
    int record, mode, frames, x, y;
    float rate;
  } anims[] = {{2661, 3, 0, 0, 0, 1}, {2670, 0, 0, 0, 0, 1}, {2746, 3, 0, 0, 0, 1}, {2755, 3, 0, 0, 0, 1},
               {2899, 106, 8, 0, 0, 0.333f}};
  for (const auto& a : anims) {
    const GUI_Layout_Rec& r = at(a.record);
    EXPECT_EQ(r.tag(), a.mode) << "record " << a.record;
    EXPECT_EQ(r.aux, a.frames) << "record " << a.record;
    EXPECT_EQ(r.x, a.x) << "record " << a.record;
    EXPECT_EQ(r.y, a.y) << "record " << a.record;
    EXPECT_FLOAT_EQ(r.dispMin, a.rate) << "record " << a.record;
  }

  const struct {
    // Hide is stored in aux, speed in dispMin and opacity in dispMax. The credits panel's slide
    // record has y = -252 and its panel record -6, so they lie 246 apart; for the two pop-ups the
    // slide and the panel have the same position.
    int record, x, y, hide;
    float speed, opacity;
  } slides[] = {{2927, 645, -252, 0, 0.2f, 1}, {3055, -500, -500, 1, 0.5f, 0}, {3059, 204, 100, 1, 0.1f, 0}};
  for (const auto& s : slides) {
    const GUI_Layout_Rec& r = at(s.record);
    EXPECT_EQ(r.x, s.x) << "record " << s.record;
    EXPECT_EQ(r.y, s.y) << "record " << s.record;
    EXPECT_EQ(r.aux, s.hide) << "record " << s.record;
    EXPECT_FLOAT_EQ(r.dispMin, s.speed) << "record " << s.record;
    EXPECT_FLOAT_EQ(r.dispMax, s.opacity) << "record " << s.record;
  }

  // Both sides are pointers, so this compares addresses: the record must refer to that font object
  // and not to an equal text.
  for (int record : {2937, 2940}) EXPECT_EQ(at(record).image, kNormalFontBig) << "record " << record;
  // The two style records are alike and each follows a font record. They stand directly before the
  // Flam Mode and Fixed Vel lists, records 2939 and 2942.
  for (int record : {2938, 2941}) {
    EXPECT_EQ(at(record).aux, 0) << "record " << record;
    EXPECT_EQ(at(record).x, 60) << "record " << record;
    EXPECT_EQ(at(record).y, 22) << "record " << record;
  }
}

TEST_F(Range2560To3063, ExclusiveButtonsNameTheirPartnersAndPanels) {
  const struct {
    // One record has room for three partners, in aux, x and y. Ten panel switches with nine
    // partners each need three records a switch, 30 from 2859 on: switch 2497 has 2868 to 2870.
    // The four pattern area switches have three partners and need one record each.
    int record, button, a, b, c;
  } links[] = {
      {2859, 2494, 2495, 2496, 2497}, {2860, 2494, 2498, 2499, 2500}, {2861, 2494, 2501, 2502, 2503},
      {2862, 2495, 2494, 2496, 2497}, {2863, 2495, 2498, 2499, 2500}, {2864, 2495, 2501, 2502, 2503},
      {2865, 2496, 2494, 2495, 2497}, {2866, 2496, 2498, 2499, 2500}, {2867, 2496, 2501, 2502, 2503},
      {2868, 2497, 2494, 2495, 2496}, {2869, 2497, 2498, 2499, 2500}, {2870, 2497, 2501, 2502, 2503},
      {2871, 2498, 2494, 2495, 2496}, {2872, 2498, 2497, 2499, 2500}, {2873, 2498, 2501, 2502, 2503},
      {2874, 2499, 2494, 2495, 2496}, {2875, 2499, 2497, 2498, 2500}, {2876, 2499, 2501, 2502, 2503},
      {2877, 2500, 2494, 2495, 2496}, {2878, 2500, 2497, 2498, 2499}, {2879, 2500, 2501, 2502, 2503},
      {2880, 2501, 2494, 2495, 2496}, {2881, 2501, 2497, 2498, 2499}, {2882, 2501, 2500, 2502, 2503},
      {2883, 2502, 2494, 2495, 2496}, {2884, 2502, 2497, 2498, 2499}, {2885, 2502, 2500, 2501, 2503},
      {2886, 2503, 2494, 2495, 2496}, {2887, 2503, 2497, 2498, 2499}, {2888, 2503, 2500, 2501, 2502},
      {2918, 2504, 2505, 2506, 2507}, {2919, 2505, 2504, 2506, 2507}, {2920, 2506, 2505, 2504, 2507},
      {2921, 2507, 2505, 2506, 2504},
  };
  const struct {
    // Which panel a switch opens: 2494 to 2503 lead to panels 0 to 9, the pattern area's 2504 to
    // 2507 to panels 29 to 32. Panels 0 to 28 and 29 itself start before this range.
    int record, button, panel;
  } panels[] = {{2889, 2494, 0}, {2890, 2495, 1}, {2891, 2496, 2}, {2892, 2497, 3}, {2893, 2498, 4},
                {2894, 2499, 5}, {2895, 2500, 6}, {2896, 2501, 7}, {2897, 2502, 8}, {2898, 2503, 9},
                {2922, 2504, 29}, {2923, 2505, 30}, {2924, 2506, 31}, {2925, 2507, 32}, {2944, 2512, 79}};
  // The 34 rows match the link records in the runs, 30 at 2859 and 4 at 2918. The order of the
  // partners is part of the expectation: record 2920 names 2505 before 2504.
  for (const auto& l : links) {
    const GUI_Layout_Rec& r = at(l.record);
    EXPECT_EQ(r.type, kLayoutExclusiveLinks) << "record " << l.record;
    EXPECT_EQ(r.tag(), l.button) << "record " << l.record;
    EXPECT_EQ(r.aux, l.a) << "record " << l.record;
    EXPECT_EQ(r.x, l.b) << "record " << l.record;
    EXPECT_EQ(r.y, l.c) << "record " << l.record;
  }
  for (const auto& p : panels) {
    const GUI_Layout_Rec& r = at(p.record);
    EXPECT_EQ(r.type, kLayoutExclusivePanels) << "record " << p.record;
    EXPECT_EQ(r.tag(), p.button) << "record " << p.record;
    // A single panel a record, in aux; the x and y slots, which hold partners in the links, must
    // be -1 here.
    EXPECT_EQ(r.aux, p.panel) << "record " << p.record;
    EXPECT_EQ(r.x, -1) << "record " << p.record;
    EXPECT_EQ(r.y, -1) << "record " << p.record;
  }
}

// Every notify link of the range: `count` records from `first`, source, target and code
// each advancing by its step.
TEST_F(Range2560To3063, EveryLinkJoinsItsSourceToItsTargetWithItsCode) {
  const struct {
    // Four values describe the first record and the steps carry them on. For {2772, 8, 64, 3, 402,
    // 198, 255, 0} the last record is 2779, with source 64 + 21 = 85, target 402 + 7 * 198 = 1788
    // and the code still 255.
    int first, count, from, fromStep, to, toStep, code, codeStep;
  } links[] = {
      {2695, 8, 2462, 1, 2525, 0, 619, 1},  // load a Flow row
      {2703, 8, 2470, 1, 2525, 0, 719, 1},  // save a Flow row
      {2772, 8, 64, 3, 402, 198, 255, 0},   // latch a Fracture control
      {2796, 8, 2478, 1, 2525, 0, 611, 1},  // load a Fracture row
      {2804, 8, 2486, 1, 2525, 0, 711, 1},  // save a Fracture row
      {2833, 8, 2217, 0, 46, 1, 270, 0},    // reset the mutes
      {2841, 8, 2218, 0, 54, 1, 270, 0},    // reset the solos
      {2910, 1, 2322, 0, 2525, 0, 109, 0},  // store the step rows first
      {2911, 1, 2322, 0, 2525, 0, 108, 0},
      {2912, 1, 2323, 0, 2525, 0, 119, 0},  // and recall them first
      {2913, 1, 2323, 0, 2525, 0, 118, 0},
      {2931, 1, 2526, 0, 2525, 0, 0, 0},    // web links
      {2933, 1, 2527, 0, 2525, 0, 3, 0},
      {2945, 1, 2513, 0, 2512, 0, 0, 0},    // the close button switches the about switch off
  };
  // Counts the links compared below, 63 with the present rows: seven runs of eight and seven
  // single records. It is the reference for the count over the whole range.
  int checked = 0;
  for (const auto& l : links)
    for (int i = 0; i < l.count; ++i) {
      const int n = l.first + i;
      // Where a source step is 0, one button feeds several records: 2217 reaches the mutes 46 to
      // 53 through eight links, one a drum.
      const GUI_Layout_Rec& r = at(n);
      EXPECT_EQ(r.type, kLayoutNotifyLink) << "record " << n;
      EXPECT_EQ(r.tag(), l.from + l.fromStep * i) << "record " << n;
      // The target's tag stands in x and the code in aux. Row actions such as load and save share
      // the target 2525 and are told apart by the code, which rises by one a drum: 619 for the
      // Kick to 626 for the Cymbal.
      EXPECT_EQ(r.x, l.to + l.toStep * i) << "record " << n;
      EXPECT_EQ(r.aux, l.code + l.codeStep * i) << "record " << n;
      ++checked;
    }
  // No other link stands in the range.
  int inRange = 0;
  // Adds 1 for a record of either link kind. The rows above accept kLayoutNotifyLink alone, so a
  // link of the other kind makes this total too large and is noticed.
  for (int n = kFirst; n <= kLast; ++n) inRange += at(n).type == kLayoutNotifyLink || at(n).type == kLayoutNotifyBoth;
  // A link added to the table without a row above makes the counts differ. A record listed twice
  // would raise the other count instead and fail too.
  EXPECT_EQ(inRange, checked);
}

}  // namespace
