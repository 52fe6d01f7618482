// The table self-test's order rules: one walk over the records with the panel builder's
// levels and style state.
#include "QX_LayoutTableCheck.h"

#include <cstring>

#include "QX_TagCounts.h"
#include "QX_LayoutTableScan.h"
#include "QX_TagMap.h"

using namespace qx::paramtable;
using qx::paramtable::check::FailureList;
using qx::paramtable::check::LayoutScan;

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// rule added without its text here.
const char* QX_TableRuleName(QX_TableRule rule) {
  switch (rule) {
    case QX_TableRule::kBackground: return "record 0 is the background";
    case QX_TableRule::kEndRecord: return "the only end record closes the table at the top level";
    case QX_TableRule::kTypeCode: return "every type makes a view, is a command or ends the table";
    case QX_TableRule::kFlagBits: return "flag bits 16-26 are 0";
    case QX_TableRule::kTagRange: return "tags and panel numbers lie in range";
    case QX_TableRule::kPanelNesting: return "panels nest in pre-order, at most two deep";
    case QX_TableRule::kFirstStyleRecords: return "records 1, 2, 3 are 161, 164, 159";
    case QX_TableRule::kKnobFramesBeforeKnob: return "a knob-frames record comes before the first knob";
    case QX_TableRule::kTextStyleBeforeTextBox: return "a panel level sets its text style before a text-box view";
    case QX_TableRule::kTextStyleColour: return "a text style's colour triple lies in the colour table";
    case QX_TableRule::kFontReference: return "font records hold a font reference";
    case QX_TableRule::kLinkAfterTargets: return "link and control commands come after what they name";
    case QX_TableRule::kLevelEditorBeforeLinks: return "a level-editor link follows a level editor of its level";
    case QX_TableRule::kCommandTargets: return "commands name controls of the kind they act on";
    case QX_TableRule::kSlideBeforeSlidePanel: return "a panel-slide record comes before every sliding panel";
    case QX_TableRule::kPopUpPanels: return "MIDI-learn box in panel 81, image picker in panel 80";
    case QX_TableRule::kOptionList: return "option types have a list with every item comma-ended";
    case QX_TableRule::kNullTexts: return "null texts only where the readers allow them";
    case QX_TableRule::kOneRecordPerTag: return "a tag has at most one control record";
    case QX_TableRule::kRecordCount: return "record count";
    case QX_TableRule::kAnchorRecords: return "known records at their places";
    case QX_TableRule::kRecordsPerType: return "records per type";
    case QX_TableRule::kHostTagRecords: return "every host tag has a control record";
    case QX_TableRule::kGuiTagRecords: return "GUI-only tags have records where expected";
    case QX_TableRule::kFlagUse: return "flags on the expected records";
    case QX_TableRule::kTextStylesPerColour: return "text styles per colour index";
    case QX_TableRule::kKnobFramesPerCount: return "knob-frames records per frame count";
    case QX_TableRule::kFontsPerFont: return "font records per font";
    case QX_TableRule::kHubLinks: return "links to the preset command hub";
    case QX_TableRule::kDistinctBitmaps: return "distinct bitmaps";
    case QX_TableRule::kTagsWithRecord: return "tags with a record";
    case QX_TableRule::kOptionCounts: return "option parameters per option count";
    case QX_TableRule::kCurves: return "tags per value curve";
    case QX_TableRule::kTextSlots: return "text slots";
  }
  // Reached only by a value that none of the cases names.
  return "?";
}

// Builds one report line from kind, rule, record and detail. A wrong kTagRange at record 12 with
// detail "tag 2600" reads "[wrong] tags and panel numbers lie in range, record 12: tag 2600". A
// negative record number means the failure belongs to no single record, and that part is left out.
std::string QX_DescribeFailure(const QX_TableFailure& f) {
  std::string s = f.kind == QX_FailureKind::kMissing ? "[missing] " : "[wrong] ";
  s += QX_TableRuleName(f.rule);
  if (f.record >= 0) s += ", record " + std::to_string(f.record);
  return s + ": " + f.detail;
}

namespace qx::paramtable::check {

// Indexes the table before the walk, so that the walk can tell a target built later from one that
// has no record at all. The end must be found first, because the second loop runs only as far as
// walkEnd().
LayoutScan scanLayout(const GUI_Layout_Rec* records, int length) {
  LayoutScan s;
  s.length = length;
  s.firstRecordOfTag.assign(qx::kTagCount, -1);
  s.recordsOfTag.assign(qx::kTagCount, 0);
  s.firstRecordOfPanel.assign(kPanelNumberCount, -1);
  // Any code from kLayoutEnd upwards stops the scan, not just the end record itself; checkEnd()
  // reports the difference.
  for (int i = 0; i < length; ++i)
    if (records[i].type >= kLayoutEnd) {
      s.endIndex = i;
      break;
    }
  for (int i = 1; i < s.walkEnd(); ++i) {
    const GUI_Layout_Rec& r = records[i];
    const int tag = r.tag();
    if (isControlType(r.type) && tag < qx::kTagCount) {
      // The first record of a tag stays the one on file; repeats only raise the count. control()
      // relies on this to report the repeats and not the first.
      if (s.firstRecordOfTag[tag] < 0) s.firstRecordOfTag[tag] = i;
      ++s.recordsOfTag[tag];
    }
    if (isPanelType(r.type) && tag < kPanelNumberCount && s.firstRecordOfPanel[tag] < 0)
      s.firstRecordOfPanel[tag] = i;
  }
  return s;
}

namespace {

// Stands for "no record" in a failure and for the editor frame where a panel number is expected.
constexpr int kNone = -1;

// The order of the tests matters: r.image is tested for null before strcmp reads it.
bool isBackground(const GUI_Layout_Rec& r) {
  auto empty = [](const char* s) { return isEmptyText(s); };
  return r.tagFlags == 0 && r.type == 0 && r.aux == 1 && r.x == 0 && r.y == 0 && r.image &&
         std::strcmp(r.image, "BGD.png") == 0 && r.dispMin == 0 && r.dispMax == 0 && r.dspMin == 0 &&
         r.dspMax == 0 && empty(r.name) && empty(r.text) && empty(r.tooltip);
}

// Replays the records in order with a stack of open panels. What the walk has already passed is
// kept in builtTag and builtPanel, and what the whole table holds is in the scan; comparing the
// two separates "built later" from "never built". One object serves one walk, since nothing is
// reset.
class OrderWalk {
 public:
  // The vectors are sized so that a tag or panel number indexes them directly once it is
  // range-checked. partners and shownPanels both go by the button's tag, not by panel number.
  OrderWalk(const GUI_Layout_Rec* records, const LayoutScan& scan, FailureList& out)
      : records(records), scan(scan), out(out), builtTag(qx::kTagCount, false),
        builtPanel(kPanelNumberCount, false), partners(qx::kTagCount, 0),
        shownPanels(qx::kTagCount, 0) {}

  void run() {
    checkBackground();
    checkFirstStyleRecords();
    // The editor frame is the bottom level. It must be there before the first visit, because
    // level() and the panel checks read levels.back().
    levels.push_back({kNone, {}});
    for (int i = 1; i < scan.walkEnd(); ++i) visit(i, records[i]);
    checkEnd();
  }

 private:
  // Each opened panel starts with a fresh state, so a text style or level editor of the outer
  // panel does not count inside it. Closing the panel brings the outer state back.
  struct Level {
    int panel;  // kNone for the editor frame
    LayoutLevelState state;
  };

  // For something the table holds that breaks a rule.
  void wrong(QX_TableRule rule, int i, const auto&... detail) {
    out.add(rule, QX_FailureKind::kWrong, i, detail...);
  }
  // For something the table lacks, such as a record that a link names but no one has written.
  void missing(QX_TableRule rule, int i, const auto&... detail) {
    out.add(rule, QX_FailureKind::kMissing, i, detail...);
  }

  void checkBackground() {
    // Emptiness is tested first, since the next test reads records[0].
    if (scan.isEmpty())
      missing(QX_TableRule::kBackground, kNone, "the table has no background record");
    else if (!isBackground(records[0]))
      wrong(QX_TableRule::kBackground, 0, "not type 0, tag 0, aux 1, \"BGD.png\", zero ranges, empty texts");
  }

  void checkFirstStyleRecords() {
    const int expected[] = {kLayoutAnimSettings, kLayoutFont, kLayoutTextStyle};
    for (int i = 1; i <= 3; ++i) {
      // Stops at the first absent record, so a short table gives one failure here and not one for
      // each absent record. With walkEnd() at 2, record 1 is still compared and then record 2 is
      // reported.
      if (i >= scan.walkEnd()) {
        missing(QX_TableRule::kFirstStyleRecords, kNone, "the table ends before record ", i);
        return;
      }
      if (records[i].type != expected[i - 1])
        wrong(QX_TableRule::kFirstStyleRecords, i, "type ", records[i].type, ", not ", expected[i - 1]);
    }
  }

  void checkEnd() {
    // Without an end record the remaining checks have no index to work from.
    if (scan.endIndex < 0) {
      wrong(QX_TableRule::kEndRecord, kNone, "no end record in ", scan.length, " records");
      return;
    }
    if (records[scan.endIndex].type != kLayoutEnd)
      wrong(QX_TableRule::kEndRecord, scan.endIndex, "code ", records[scan.endIndex].type,
            " ends the panel builder's walk before the end record");
    // One level left means that only the editor frame is open; any more are panels that were never
    // closed.
    if (levels.size() > 1)
      wrong(QX_TableRule::kEndRecord, scan.endIndex, "end record inside panel ", levels.back().panel);
    // With 10 records and the end at index 7, this names record 8 and counts 10 - 7 - 1 = 2
    // records.
    if (scan.endIndex + 1 < scan.length)
      wrong(QX_TableRule::kEndRecord, scan.endIndex + 1, scan.length - scan.endIndex - 1,
            " records after the end record");
  }

  // The type and flag checks don't stop the visit. A code without a case goes on to command(),
  // whose default case passes over it, so it is reported just once.
  void visit(int i, const GUI_Layout_Rec& r) {
    if (!hasViewClass(r.type) && !hasCommandCase(r.type))
      wrong(QX_TableRule::kTypeCode, i, "code ", r.type, " has no case");
    // The shift makes bit 16 the lowest one in the message: a stray bit 17 shows as 2.
    if (r.flags() & ~kLayoutKnownFlags)
      wrong(QX_TableRule::kFlagBits, i, "flag bits 16-26 hold ", (r.flags() & ~kLayoutKnownFlags) >> 16);
    if (isControlType(r.type))
      control(i, r);
    else if (isPanelType(r.type))
      openPanel(i, r);
    else if (r.type == kLayoutEndPanel)
      closePanel(i);
    else
      command(i, r);
  }

  // --- controls ---

  void control(int i, const GUI_Layout_Rec& r) {
    const int tag = r.tag();
    // Returns before the tag is used as an index into the per-tag vectors.
    if (tag >= qx::kTagCount) {
      wrong(QX_TableRule::kTagRange, i, "tag ", tag);
      return;
    }
    if (kKnobTypes.contains(r.type) && !seenKnobFrames)
      wrong(QX_TableRule::kKnobFramesBeforeKnob, i, "knob of tag ", tag, " before any knob-frames record");
    // Only the innermost open level is asked, so a text style set in an enclosing panel does not
    // help.
    if (usesTextBox(r) && !level().haveTextBox)
      wrong(QX_TableRule::kTextStyleBeforeTextBox, i, "tag ", tag, " uses a text box its level never set");
    if (isOptionType(r.type)) checkOptionList(i, r);
    checkTexts(i, r);
    checkPopUpPlace(i, r);
    if (scan.firstRecordOfTag[tag] != i)
      wrong(QX_TableRule::kOneRecordPerTag, i, "tag ", tag, " already has record ", scan.firstRecordOfTag[tag]);
    // Set even if a check above failed, so that one bad control doesn't also fail every link that
    // names it.
    builtTag[tag] = true;
    // Comes after the checks, which must see only what earlier records set. The index goes along
    // because levelEditorLinks() later looks the level editor up by its record number.
    level().apply(r, i);
  }

  // Every item ends with a comma, the last one too: "Off,On," is two items.
  void checkOptionList(int i, const GUI_Layout_Rec& r) {
    const char* text = r.text;
    if (!text || !*text) {
      wrong(QX_TableRule::kOptionList, i, "tag ", r.tag(), " has no option list");
      return;
    }
    const size_t length = std::strlen(text);
    if (text[length - 1] != ',')
      wrong(QX_TableRule::kOptionList, i, "tag ", r.tag(), ": \"", text, "\" lacks its final comma");
    size_t itemLength = 0;
    // itemLength restarts at each comma. The test is for exactly one character over the limit, so
    // an overlong item is reported once and not again for each further character.
    for (const char* p = text; *p; ++p) {
      if (*p == '"') wrong(QX_TableRule::kOptionList, i, "tag ", r.tag(), ": quote in an item");
      itemLength = *p == ',' ? 0 : itemLength + 1;
      if (itemLength == kMaxOptionItemLength + 1)
        wrong(QX_TableRule::kOptionList, i, "tag ", r.tag(), ": item longer than ", kMaxOptionItemLength);
    }
  }

  void checkTexts(int i, const GUI_Layout_Rec& r) {
    const bool noImage = !r.image || !*r.image;
    // Two degrees of strictness: types that name a bitmap refuse both null and "", while the types
    // of the next check refuse only null.
    if (namesBitmap(r.type) && noImage)
      wrong(QX_TableRule::kNullTexts, i, "type ", r.type, " needs a bitmap name");
    if (imageNeverNull(r.type) && !r.image)
      wrong(QX_TableRule::kNullTexts, i, "type ", r.type, " holds \"\" or a name, never null");
    if (!r.name && !kDBMeterTypes.contains(r.type))
      wrong(QX_TableRule::kNullTexts, i, "tag ", r.tag(), " has a null name");
  }

  // The innermost open panel must be the wanted one; lying in a panel nested inside it would not
  // do. Types other than these two have no wanted panel and pass.
  void checkPopUpPlace(int i, const GUI_Layout_Rec& r) {
    const int wanted = r.type == kAssignMidiCCType ? kMidiLearnPanel
                       : r.type == kImagePopUpType ? kImagePickerPanel
                                                   : kNone;
    if (wanted != kNone && levels.back().panel != wanted)
      wrong(QX_TableRule::kPopUpPanels, i, "type ", r.type, " lies outside panel ", wanted);
  }

  // --- panels ---

  void openPanel(int i, const GUI_Layout_Rec& r) {
    const int panel = r.tag();
    if (panel >= kPanelNumberCount) {
      wrong(QX_TableRule::kTagRange, i, "panel number ", panel);
    } else {
      if (scan.firstRecordOfPanel[panel] != i)
        wrong(QX_TableRule::kPanelNesting, i, "panel ", panel, " already opened at record ",
              scan.firstRecordOfPanel[panel]);
      // Marked at the opening, not at the end record, so commands inside a panel may already name
      // it.
      builtPanel[panel] = true;
    }
    // Must run before the push below, while levels.back() is still the parent.
    checkPanelParent(i, panel);
    // The slide belongs to the one style state shared by the whole walk, so it may have been set
    // at any level.
    if (r.type == kLayoutSlidePanel && !style.haveSlide)
      wrong(QX_TableRule::kSlideBeforeSlidePanel, i, "sliding panel ", panel, " before any panel slide");
    // Pushed even for a bad panel number, so that the panel's end record still closes this level
    // and not its parent.
    levels.push_back({panel, {}});
  }

  // Only the hard panels lie in their drum panels and the shift overlay in the pattern panel.
  void checkPanelParent(int i, int panel) {
    // The new panel is not on the stack yet: with only the editor frame there the size is 1, a
    // top-level panel, and inside a drum panel it is 2.
    const int depth = static_cast<int>(levels.size());  // the new panel's depth
    if (depth == 1) return;
    const int parent = levels.back().panel;
    if (depth > kMaxPanelDepth) {
      wrong(QX_TableRule::kPanelNesting, i, "panel ", panel, " lies ", depth, " deep");
      return;
    }
    // Hard panel 42 belongs to drum 2 and so may lie only in panel 2; in panel 3 it fails.
    // Likewise overlay 34 may lie only in panel 29.
    const bool allowed = (panel >= hardPanel(0) && panel <= hardPanel(kDrumCount - 1) &&
                          parent == drumPanel(panel - hardPanel(0))) ||
                         (panel == kShiftOverlayPanel && parent == kPatternPanel);
    if (!allowed) wrong(QX_TableRule::kPanelNesting, i, "panel ", panel, " may not lie in panel ", parent);
  }

  void closePanel(int i) {
    // The bottom level is never popped, which keeps levels.back() valid for the records that
    // follow a surplus panel end.
    if (levels.size() == 1) {
      wrong(QX_TableRule::kPanelNesting, i, "panel end with no panel open");
      return;
    }
    levels.pop_back();
  }

  // --- commands ---

  void command(int i, const GUI_Layout_Rec& r) {
    switch (r.type) {
      // tag() names the option control and aux the panel; both must already be built.
      case kLayoutOptionPanel:
        controlOfKind(i, r.tag(), "an option control", isOptionControl);
        panelBuilt(i, r.aux);
        break;
      case kLayoutExclusiveLinks: exclusiveLinks(i, r); break;
      case kLayoutExclusivePanels: exclusivePanels(i, r); break;
      case kLayoutMultiLevLinks: levelEditorLinks(i, r); break;
      // These two name their controls in tag() and x, and any type of control will do.
      case kLayoutNotifyLink:
      case kLayoutNotifyBoth:
        tagBuilt(i, r.tag());
        tagBuilt(i, r.x);
        break;
      case kLayoutLinkTag:
        controlOfKind(i, r.tag(), "a number entry", isNumberEntry);
        tagBuilt(i, r.aux);
        break;
      case kLayoutMenuExtra:
        controlOfKind(i, r.tag(), "an option control", isOptionControl);
        break;
      // A style takes the colours c, c + 1 and c + 2, so in a table of 51 the last index that fits
      // is 48, for colours 48, 49 and 50.
      case kLayoutTextStyle:
        if (r.aux < 0 || r.aux > kLastTextStyleColour)
          wrong(QX_TableRule::kTextStyleColour, i, "colour index ", r.aux);
        level().apply(r, i);
        break;
      // Kept for the whole table and not per level, so one such record is enough for knobs in
      // every later panel.
      case kLayoutKnobFrames: seenKnobFrames = true; break;
      case kLayoutFont:
        if (!isFontReference(r.image)) wrong(QX_TableRule::kFontReference, i, "image is no font reference");
        break;
      default: break;
    }
    // Runs for each command, after its checks, so a command is judged by the state before it.
    style.apply(r);
  }

  // A named control must be built before; a tag no record carries counts as missing.
  bool tagBuilt(int i, int tag) {
    if (tag < 0 || tag >= qx::kTagCount) {
      wrong(QX_TableRule::kTagRange, i, "names tag ", tag);
      return false;
    }
    // The range test above must come first, because the tag indexes the vector here.
    if (builtTag[tag]) return true;
    if (scan.firstRecordOfTag[tag] < 0)
      missing(QX_TableRule::kLinkAfterTargets, i, "names tag ", tag, ", which has no control record");
    else
      wrong(QX_TableRule::kLinkAfterTargets, i, "names tag ", tag, ", built later at record ",
            scan.firstRecordOfTag[tag]);
    return false;
  }

  // The counterpart of tagBuilt() for panels; it only reports, as no caller needs the answer.
  void panelBuilt(int i, int panel) {
    if (panel < 0 || panel >= kPanelNumberCount) {
      wrong(QX_TableRule::kTagRange, i, "names panel ", panel);
    } else if (!builtPanel[panel]) {
      if (scan.firstRecordOfPanel[panel] < 0)
        missing(QX_TableRule::kLinkAfterTargets, i, "names panel ", panel, ", which has no record");
      else
        wrong(QX_TableRule::kLinkAfterTargets, i, "names panel ", panel, ", built later at record ",
              scan.firstRecordOfPanel[panel]);
    }
  }

  template <class Kind>
  bool controlOfKind(int i, int tag, const char* what, Kind isKind) {
    // Once the tag is known to be built, its first record exists, so the lookup below cannot get
    // index -1.
    if (!tagBuilt(i, tag)) return false;
    const int type = records[scan.firstRecordOfTag[tag]].type;
    if (isKind(type)) return true;
    wrong(QX_TableRule::kCommandTargets, i, "tag ", tag, " is type ", type, ", not ", what);
    return false;
  }

  static bool isExclusive(int type) { return type == kExclusiveButtonType || type == kRadioButtonType; }
  // Treats the option types as one unbroken run of codes, from the text type to the last image
  // type.
  static bool isOptionControl(int type) { return type >= kOptionsTextType && type <= kOptionsImageTypes.last; }
  static bool isNumberEntry(int type) { return kNumberEntryTypes.contains(type); }

  void exclusiveLinks(int i, const GUI_Layout_Rec& r) {
    const bool ok = controlOfKind(i, r.tag(), "an exclusive button", isExclusive);
    // A record has room for three partners, with -1 for an unused place. The casts give the list a
    // single element type.
    for (int partner : {int(r.aux), int(r.x), int(r.y)}) {
      if (partner == -1) continue;
      tagBuilt(i, partner);
      // The count adds up over all records for the same button, and passing the limit is reported
      // once. ok comes first: it is false for a tag out of range, which must not index partners.
      if (ok && ++partners[r.tag()] == kMaxExclusivePartners + 1)
        wrong(QX_TableRule::kCommandTargets, i, "tag ", r.tag(), " has more than ", kMaxExclusivePartners,
              " partners");
    }
  }

  void exclusivePanels(int i, const GUI_Layout_Rec& r) {
    const bool ok = controlOfKind(i, r.tag(), "an exclusive button", isExclusive);
    for (int panel : {int(r.aux), int(r.x), int(r.y)}) {
      if (panel == -1) continue;
      panelBuilt(i, panel);
      // Counts as exclusiveLinks() does, but against the separate limit for panels.
      if (ok && ++shownPanels[r.tag()] == kMaxExclusivePanels + 1)
        wrong(QX_TableRule::kCommandTargets, i, "tag ", r.tag(), " shows more than ", kMaxExclusivePanels,
              " panels");
    }
  }

  // The level editor built last at this level takes tag, tag + 1, .. as its columns.
  void levelEditorLinks(int i, const GUI_Layout_Rec& r) {
    const int editor = level().lastLevelEditor;
    if (editor < 0) {
      wrong(QX_TableRule::kLevelEditorBeforeLinks, i, "no level editor at this panel level before it");
      return;
    }
    // The column count is the low byte of aux: 0x0310 gives 16, so a link with tag 2132 needs the
    // tags 2132 to 2147.
    const int columns = records[editor].aux & 0xFF;
    for (int c = 0; c < columns; ++c)
      if (!tagBuilt(i, r.tag() + c)) return;
  }

  // Don't hold the reference across openPanel() or closePanel(), as both change the vector it
  // points into.
  LayoutLevelState& level() { return levels.back().state; }

  const GUI_Layout_Rec* records;
  const LayoutScan& scan;
  FailureList& out;
  std::vector<Level> levels;
  LayoutStyleState style;
  bool seenKnobFrames = false;
  std::vector<bool> builtTag, builtPanel;
  std::vector<int> partners, shownPanels;
};

}  // namespace

// A new walk for each call, so no state passes from one table to the next. The walk keeps
// references to scan and out, which need to live only for this call.
void checkOrder(const GUI_Layout_Rec* records, const LayoutScan& scan, FailureList& out) {
  OrderWalk(records, scan, out).run();
}

}  // namespace qx::paramtable::check

namespace {

// Rules that judge a record's place, or state that earlier records set: on a table that
// is still short, their failures come from records not written yet.
bool judgesPlaceOrEarlierState(QX_TableRule rule) {
  switch (rule) {
    case QX_TableRule::kBackground:
    case QX_TableRule::kFirstStyleRecords:
    case QX_TableRule::kKnobFramesBeforeKnob:
    case QX_TableRule::kTextStyleBeforeTextBox:
    case QX_TableRule::kAnchorRecords:
    case QX_TableRule::kTextSlots:
      return true;
    // A new rule lands here and keeps its kind on a short table unless it is added to the cases
    // above.
    default:
      return false;
  }
}

}  // namespace

// Checks the order rules alone. With no expected record count to compare against, the kinds stay
// as the walk set them.
std::vector<QX_TableFailure> QX_CheckLayoutOrder(const GUI_Layout_Rec* records, int length) {
  using namespace qx::paramtable::check;
  FailureList out;
  checkOrder(records, scanLayout(records, length), out);
  // A member of a local is not moved by a plain return; without std::move the list would be
  // copied.
  return std::move(out.failures);
}

std::vector<QX_TableFailure> QX_CheckLayoutTable(const GUI_Layout_Rec* records, int length,
                                                 const QX_TableExpectations& expected) {
  using namespace qx::paramtable::check;
  // One scan serves both checks, so they agree on where the table ends.
  const LayoutScan scan = scanLayout(records, length);
  FailureList out;
  checkOrder(records, scan, out);
  checkCounts(records, scan, expected, out);
  // The end record counts as held, and anything after it does not: an end at index 59 makes 60
  // records. Without an end record the whole length counts.
  const int held = scan.endIndex >= 0 ? scan.endIndex + 1 : length;
  // If 60 records are held and 100 expected, failures of the place rules change from wrong to
  // missing. Once the table is full they keep the kind they were given.
  if (held < expected.recordCount)
    for (QX_TableFailure& f : out.failures)
      if (judgesPlaceOrEarlierState(f.rule)) f.kind = QX_FailureKind::kMissing;
  return std::move(out.failures);
}
