// The table self-test's count rules: figures of the records and of the derived per-tag
// tables against those of the complete table.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "QX_TagCounts.h"
#include "QX_LayoutTableScan.h"
#include "QX_ParamTagTables.h"
#include "QX_TagMap.h"

using namespace qx::paramtable;

namespace qx::paramtable::check {
namespace {

constexpr int kWholeTable = -1;

// The length test must come first: for a string shorter than the tail, s + n - m would point
// before its start.
bool endsWith(const char* s, const char* tail) {
  const size_t n = std::strlen(s), m = std::strlen(tail);
  return n >= m && std::strcmp(s + n - m, tail) == 0;
}

// Holds references to the caller's scan, expectations and failure list, so it must not outlive the
// call that builds it. The rules share nothing but that list, and none stops another, so one run
// reports every figure that differs.
class CountCheck {
 public:
  CountCheck(const GUI_Layout_Rec* records, const LayoutScan& scan, const QX_TableExpectations& expected,
             FailureList& out)
      : records(records), scan(scan), expected(expected), out(out) {}

  void run() {
    recordCount();
    anchors();
    histogram(QX_TableRule::kRecordsPerType, "type", expected.recordsPerType,
              [](const GUI_Layout_Rec& r) { return r.type; });
    tagRecords();
    noAutomate();
    placedFlags();
    histogram(QX_TableRule::kTextStylesPerColour, "colour index", expected.textStylesPerColour,
              [](const GUI_Layout_Rec& r) { return r.type == kLayoutTextStyle ? r.aux : kSkip; });
    histogram(QX_TableRule::kKnobFramesPerCount, "frame count", expected.knobFramesPerCount,
              [](const GUI_Layout_Rec& r) { return r.type == kLayoutKnobFrames ? r.x : kSkip; });
    fonts();
    hubLinks();
    bitmaps();
    derivedTables();
  }

 private:
  // A key function returns this for a record that does not count. It must differ from every real
  // key; 0 would not do, since colour index 0 is one of the expected keys.
  static constexpr int kSkip = -100000;

  // Fewer than expected: records still missing; more: something is wrong.
  void compare(QX_TableRule rule, int actual, int wanted, const auto&... what) {
    // An equal count adds nothing. With 24 wanted, 23 gives a missing failure ending in "23 of
    // 24", and 25 a wrong one ending in "25, expected 24".
    if (actual < wanted)
      out.add(rule, QX_FailureKind::kMissing, kWholeTable, what..., ": ", actual, " of ", wanted);
    else if (actual > wanted)
      out.add(rule, QX_FailureKind::kWrong, kWholeTable, what..., ": ", actual, ", expected ", wanted);
  }

  // Works in both directions: a wanted key that was not found counts as 0 and so is missing, and a
  // found key that nobody listed is held to 0 and so is wrong. With colours 0 and 3 listed, a
  // single style of colour 2 reads "colour index 2: 1, expected 0".
  void compareCounts(QX_TableRule rule, const char* what, const std::map<int, int>& actual,
                     std::span<const QX_CountOf> wanted) {
    std::set<int> keys;
    for (const QX_CountOf& c : wanted) {
      keys.insert(c.key);
      const auto found = actual.find(c.key);
      compare(rule, found == actual.end() ? 0 : found->second, c.count, what, " ", c.key);
    }
    for (const auto& [key, count] : actual)
      if (!keys.count(key)) compare(rule, count, 0, what, " ", key);
  }

  template <class KeyOf>
  void histogram(QX_TableRule rule, const char* what, std::span<const QX_CountOf> wanted, KeyOf keyOf) {
    std::map<int, int> actual;
    // Record 0, the background, is left out, as the expected figures cover records 1 up to the end
    // record; counting it would add one to type 0.
    for (int i = 1; i < scan.walkEnd(); ++i) {
      const int key = keyOf(records[i]);
      if (key != kSkip) ++actual[key];
    }
    compareCounts(rule, what, actual, wanted);
  }

  void recordCount() {
    // The end record counts too, so an end at index 3063 gives 3064. Anything after it is ignored,
    // and without an end record the whole array counts.
    const int held = scan.endIndex >= 0 ? scan.endIndex + 1 : scan.length;
    compare(QX_TableRule::kRecordCount, held, expected.recordCount, "records up to the end record");
  }

  void anchors() {
    for (const QX_AnchorRecord& a : expected.anchors) {
      // walkEnd() stops short of the end record, so that index is let through by the second test
      // for its own anchor. Any other index from there on is reported and skipped before records
      // is read at it.
      if (a.index >= scan.walkEnd() && a.index != scan.endIndex) {
        out.add(QX_TableRule::kAnchorRecords, QX_FailureKind::kMissing, a.index, "type ", a.type,
                " tag ", a.tag, " is not there yet");
        continue;
      }
      const GUI_Layout_Rec& r = records[a.index];
      // A negative tag in an anchor means that only the type is compared.
      if (r.type != a.type || (a.tag >= 0 && r.tag() != a.tag))
        out.add(QX_TableRule::kAnchorRecords, QX_FailureKind::kWrong, a.index, "type ", r.type, " tag ",
                r.tag(), ", expected type ", a.type, " tag ", a.tag);
    }
  }

  bool expectsNoRecord(int tag) const {
    return std::find(expected.tagsWithoutRecord.begin(), expected.tagsWithoutRecord.end(), tag) !=
           expected.tagsWithoutRecord.end();
  }

  // Judges presence only: a second record on a tag passes here, as that falls under
  // kOneRecordPerTag.
  void tagRecords() {
    for (int tag = 0; tag < qx::kTagCount; ++tag)
      if (expectsNoRecord(tag) && scan.recordsOfTag[tag] > 0)
        out.add(ruleOfTag(tag), QX_FailureKind::kWrong, scan.firstRecordOfTag[tag], "tag ", tag,
                " should have no record");
    // Host and GUI-only tags are walked apart because a run is filed under the rule of its first
    // tag; a run across the border would put GUI-only tags under the host rule.
    reportLackingRuns(0, qx::kHostParamCount);
    reportLackingRuns(qx::kHostParamCount, qx::kTagCount);
  }

  // Each run of tags that lack their record is one failure.
  void reportLackingRuns(int from, int to) {
    int runStart = -1;
    // The extra step at tag == to is never lacking, so it closes a run that reaches the end, and
    // the test order keeps recordsOfTag from being read there. If 5, 6 and 7 lack records, the run
    // closes at 8 as "tags 5..7", 3 tags.
    for (int tag = from; tag <= to; ++tag) {
      const bool lacking = tag < to && scan.recordsOfTag[tag] == 0 && !expectsNoRecord(tag);
      if (lacking && runStart < 0) {
        runStart = tag;
      } else if (!lacking && runStart >= 0) {
        out.add(ruleOfTag(runStart), QX_FailureKind::kMissing, kWholeTable, "tags ", runStart, "..", tag - 1,
                " have no control record (", tag - runStart, " tags)");
        runStart = -1;
      }
    }
  }

  static bool isHostParameterTag(int tag) { return tag < qx::kHostParamCount; }
  static QX_TableRule ruleOfTag(int tag) {
    return isHostParameterTag(tag) ? QX_TableRule::kHostTagRecords : QX_TableRule::kGuiTagRecords;
  }

  void noAutomate() {
    // A set, so that several records of one tag count once. Only expected tags enter it, so the
    // comparison below can find too few but not too many; a flag anywhere else is reported at its
    // own record.
    std::set<int> carrying;
    for (int i = 1; i < scan.walkEnd(); ++i) {
      const GUI_Layout_Rec& r = records[i];
      if (!r.hasFlag(kLayoutNoAutomate)) continue;
      const auto& tags = expected.noAutomateTags;
      if (std::find(tags.begin(), tags.end(), r.tag()) == tags.end() || !isControlType(r.type))
        out.add(QX_TableRule::kFlagUse, QX_FailureKind::kWrong, i, "kLayoutNoAutomate on tag ", r.tag());
      else
        carrying.insert(r.tag());
    }
    compare(QX_TableRule::kFlagUse, static_cast<int>(carrying.size()),
            static_cast<int>(expected.noAutomateTags.size()), "tags with kLayoutNoAutomate");
  }

  // Centre detents only on host-parameter knobs, global marks only on GUI-only controls.
  void placedFlags() {
    // Place and number are judged apart: a misplaced detent or global mark is reported at its
    // record and still counts towards the total.
    int detents = 0, globals = 0, inverted = 0, displayOnly = 0;
    for (int i = 1; i < scan.walkEnd(); ++i) {
      const GUI_Layout_Rec& r = records[i];
      const bool control = isControlType(r.type);
      if (r.hasFlag(kLayoutCentreDetent)) {
        ++detents;
        if (!kKnobTypes.contains(r.type) || !isHostParameterTag(r.tag()))
          flagWrong(i, "kLayoutCentreDetent off a host-parameter knob");
      }
      if (r.hasFlag(kLayoutGlobal)) {
        ++globals;
        if (!control || isHostParameterTag(r.tag())) flagWrong(i, "kLayoutGlobal off a GUI-only control");
      }
      inverted += r.hasFlag(kLayoutInvertCurve);
      displayOnly += r.hasFlag(kLayoutDisplayOnly);
    }
    // The Drumweave figures want 0 of these and of the display-only records, so a single one is a
    // failure.
    compare(QX_TableRule::kFlagUse, inverted, expected.invertCurveRecords, "records with kLayoutInvertCurve");
    compare(QX_TableRule::kFlagUse, displayOnly, expected.displayOnlyRecords, "records with kLayoutDisplayOnly");
    compare(QX_TableRule::kFlagUse, detents, expected.centreDetentRecords, "records with kLayoutCentreDetent");
    compare(QX_TableRule::kFlagUse, globals, expected.globalRecords, "records with kLayoutGlobal");
  }

  void flagWrong(int i, const char* what) {
    out.add(QX_TableRule::kFlagUse, QX_FailureKind::kWrong, i, what, ", tag ", records[i].tag());
  }

  void fonts() {
    for (const QX_FontCount& f : expected.fontsPerFont) {
      int n = 0;
      for (int i = 1; i < scan.walkEnd(); ++i)
        if (records[i].type == kLayoutFont && records[i].image == f.font) ++n;
      compare(QX_TableRule::kFontsPerFont, n, f.count, "font ", f.font);
    }
  }

  // Counts the part of the notify links whose x is the hub's tag: 112 of the 257 in the complete
  // table.
  void hubLinks() {
    int n = 0;
    for (int i = 1; i < scan.walkEnd(); ++i)
      if (records[i].type == kLayoutNotifyLink && records[i].x == kHubTag) ++n;
    compare(QX_TableRule::kHubLinks, n, expected.hubLinks, "notify links to the hub");
  }

  void bitmaps() {
    std::set<std::string> names;
    // Starts at 0, unlike the other walks, so that a bitmap of the background counts as well.
    for (int i = 0; i < scan.walkEnd() && !scan.isEmpty(); ++i) {
      const GUI_Layout_Rec& r = records[i];
      // Font records keep a font reference in image, so they are passed over. The null test must
      // precede endsWith, which measures the string, and the set compares text, so a name used by
      // many records counts once.
      if (r.type != kLayoutFont && r.image && endsWith(r.image, ".png")) names.insert(r.image);
    }
    compare(QX_TableRule::kDistinctBitmaps, static_cast<int>(names.size()), expected.distinctBitmaps,
            "distinct PNG names");
  }

  // The per-tag tables need a table that their builder can walk to its end record.
  void derivedTables() {
    // endIndex may also point at a code above the end code, hence the second test. When either
    // fails, the rules below are left unjudged and add no failure.
    if (scan.endIndex < 0 || records[scan.endIndex].type != kLayoutEnd) return;
    auto tables = std::make_unique<QX_ParamTables>();
    QX_DeriveParamTables(records, *tables);
    tagsWithRecord(*tables);
    optionCounts(*tables);
    curves(*tables);
    textSlots(*tables);
  }

  // Index 0 can stand for "no record" because record 0 is the background.
  void tagsWithRecord(const QX_ParamTables& t) {
    const int n = static_cast<int>(std::count_if(std::begin(t.ParamLinktoLayout), std::end(t.ParamLinktoLayout),
                                                 [](int32_t index) { return index != 0; }));
    compare(QX_TableRule::kTagsWithRecord, n, expected.tagsWithRecord, "tags");
  }

  void optionCounts(const QX_ParamTables& t) {
    // Maps a number of options to how many host tags have it: nine tags with three options each
    // give actual[3] = 9, which matches the pair {3, 9}.
    std::map<int, int> actual;
    for (int tag = 0; tag < qx::kTagCount; ++tag) {
      if (t.OptionCount[tag] == 0) continue;
      if (isHostParameterTag(tag))
        ++actual[t.OptionCount[tag]];
      else
        out.add(QX_TableRule::kOptionCounts, QX_FailureKind::kWrong, t.ParamLinktoLayout[tag], "GUI-only tag ",
                tag, " has ", t.OptionCount[tag], " options");
    }
    compareCounts(QX_TableRule::kOptionCounts, "tags with option count", actual, expected.tagsPerOptionCount);
  }

  void curves(const QX_ParamTables& t) {
    std::map<int, int> actual;
    // Curve 0 has to be skipped: the expected list leaves it out, so compareCounts would report it
    // as a surplus.
    for (int tag = 0; tag < qx::kTagCount; ++tag)
      if (t.GUI_Param_Contour[tag] != 0) ++actual[t.GUI_Param_Contour[tag]];
    compareCounts(QX_TableRule::kCurves, "tags with curve", actual, expected.tagsPerCurve);
  }

  void textSlots(const QX_ParamTables& t) {
    const int held = static_cast<int>(std::count_if(std::begin(t.ParamIndexTable), std::end(t.ParamIndexTable),
                                                    [](uint8_t slot) { return slot != kNoTextSlot; }));
    // While slots are still lacking, one failure gives the shortfall; the walk below would instead
    // report each tag that has none yet.
    if (held < expected.textSlotTags) {
      compare(QX_TableRule::kTextSlots, held, expected.textSlotTags, "tags with a text slot");
      return;
    }
    for (int tag = 0; tag < qx::kTagCount; ++tag) {
      // With 20 slot tags, tag 19 must own slot 19 and tag 20 must hold kNoTextSlot.
      const int wanted = tag < expected.textSlotTags ? tag : kNoTextSlot;
      if (t.ParamIndexTable[tag] != wanted)
        out.add(QX_TableRule::kTextSlots, QX_FailureKind::kWrong, t.ParamLinktoLayout[tag], "tag ", tag,
                " has slot ", int(t.ParamIndexTable[tag]), ", expected ", wanted);
    }
  }

  const GUI_Layout_Rec* records;
  const LayoutScan& scan;
  const QX_TableExpectations& expected;
  FailureList& out;
};

}  // namespace

// The scan must come from these same records, since its indices are used to read them.
void checkCounts(const GUI_Layout_Rec* records, const LayoutScan& scan, const QX_TableExpectations& expected,
                 FailureList& out) {
  CountCheck(records, scan, expected, out).run();
}

}  // namespace qx::paramtable::check
