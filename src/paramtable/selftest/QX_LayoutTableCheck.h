// Self-test of a parameter and panel table: the order rules both readers rely on, and
// the counts a complete table must show. Each failure names its rule and record.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "QX_LayoutRecord.h"

enum class QX_TableRule {
  // Order rules: hold for any table the readers can walk.
  kBackground,               // record 0 is the editor background
  kEndRecord,                // the only end record closes the table, at the top level
  kTypeCode,                 // every type makes a view, is a command or ends the table
  kFlagBits,                 // flag bits 16-26 are 0
  kTagRange,                 // tags 0..2537, panel numbers 0..81
  kPanelNesting,             // panels nest in pre-order, at most two deep, each number once
  kFirstStyleRecords,        // records 1, 2, 3 are 161, 164, 159
  kKnobFramesBeforeKnob,     // a 160 comes before the first knob
  kTextStyleBeforeTextBox,   // each panel level sets its text box before a view uses it
  kTextStyleColour,          // a text style's triple lies inside the colour table
  kFontReference,            // font records hold a font reference
  kLinkAfterTargets,         // link and control commands come after what they name
  kLevelEditorBeforeLinks,   // every 155 follows a level editor of its panel level
  kCommandTargets,           // commands name controls of the kind they act on, within limits
  kSlideBeforeSlidePanel,    // a 163 comes before every 166
  kPopUpPanels,              // MIDI-learn box in panel 81, image picker in panel 80
  kOptionList,               // option types have a list, every item comma-ended
  kNullTexts,                // null texts only where readers allow them
  kOneRecordPerTag,          // a tag has at most one control record
  // Count rules: the figures of the complete table.
  kRecordCount,
  kAnchorRecords,            // known records at their indices
  kRecordsPerType,
  kHostTagRecords,           // every host tag has a control record
  kGuiTagRecords,            // GUI-only tags have a record exactly where expected
  kFlagUse,
  kTextStylesPerColour,
  kKnobFramesPerCount,
  kFontsPerFont,
  kHubLinks,
  kDistinctBitmaps,
  kTagsWithRecord,
  kOptionCounts,
  kCurves,
  kTextSlots,
};

// Missing: the table holds less than a complete one (records not written yet).
// Wrong: something present breaks a rule.
enum class QX_FailureKind { kMissing, kWrong };

struct QX_TableFailure {
  QX_TableRule rule;
  QX_FailureKind kind;
  int record;  // index of the offending record, -1 for a whole-table figure
  std::string detail;
};

const char* QX_TableRuleName(QX_TableRule rule);
std::string QX_DescribeFailure(const QX_TableFailure& failure);

// Expected figures of a complete table.
struct QX_CountOf {
  int key;    // a type code, colour index, frame count, option count or curve
  int count;  // records or tags
};
struct QX_AnchorRecord {
  int index;
  int type;
  int tag;
};
struct QX_FontCount {
  const char* font;
  int count;
};

struct QX_TableExpectations {
  int recordCount;                          // background, records and end record
  std::span<const QX_AnchorRecord> anchors;
  std::span<const QX_CountOf> recordsPerType;  // every type of records 1 ..; absent: none
  std::span<const int> tagsWithoutRecord;   // every other tag has exactly one record
  std::span<const int> noAutomateTags;      // kLayoutNoAutomate on exactly these
  int centreDetentRecords;                  // only on host-parameter knobs
  int globalRecords;                        // only on GUI-only tags
  int invertCurveRecords;
  int displayOnlyRecords;
  std::span<const QX_CountOf> textStylesPerColour;
  std::span<const QX_CountOf> knobFramesPerCount;
  std::span<const QX_FontCount> fontsPerFont;
  int hubLinks;                             // 156 records to the preset command hub
  int distinctBitmaps;
  int tagsWithRecord;
  std::span<const QX_CountOf> tagsPerOptionCount;  // host parameters only
  std::span<const QX_CountOf> tagsPerCurve;         // curves other than 0; none inverted
  int textSlotTags;                         // tags 0 .. n - 1 own slot = tag, no other tag one
};

const QX_TableExpectations& QX_DrumweaveTableExpectations();

// Order rules alone, on any table of `length` records (it may lack its end record).
std::vector<QX_TableFailure> QX_CheckLayoutOrder(const GUI_Layout_Rec* records, int length);

// Order and count rules. On a table shorter than expected, failures of rules that judge
// places or state set by earlier records count as missing.
std::vector<QX_TableFailure> QX_CheckLayoutTable(const GUI_Layout_Rec* records, int length,
                                                 const QX_TableExpectations& expected);
