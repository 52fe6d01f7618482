/*
 * Builds, at compile time, the lists of tags that each kind of sub-preset holds, and the table
 * that joins each list to its folder, file extension and texts. The constructor of Lists appends
 * list after list to one array and notes where each begins; list() turns that start into the
 * pointer kept in the table. Readers walk a list up to its end mark, and the file size follows
 * from the entries met on the way. A change to a list therefore changes both the array's length
 * and the size of that kind's files.
 */
#include "QX_SubPresetTable.h"

#include <array>

#include "QX_EngineConstants.h"
#include "QX_TagMap.h"

namespace {

using namespace qx::paramtable;

// All lists, one after another, each ended by the list end, built from the families'
// rules (per drum k); offsets[kind] says where each starts.
struct Lists {
  // The sum counts the entries of all lists, with 8 x (43 + 9 + 11) for the three lists each drum
  // has, and 27 end marks, one per list: 2318 in all.
  std::array<uint16_t, 1536 + 225 + 26 + 8 * (43 + 9 + 11) + 27> entries{};
  std::array<int, kUsedSubPresetKinds> offsets{};
  // The next free place while building, and the total afterwards.
  int n = 0;

  // A write past the array is no constant expression, so lists that outgrow it fail to compile.
  constexpr void add(int tag) { entries[n++] = static_cast<uint16_t>(tag); }
  constexpr void run(int first, int last) {
    for (int t = first; t <= last; ++t) add(t);
  }
  constexpr void family(const TagFamily& f, int k) { run(f.tag(k, 0), f.tag(k, f.width - 1)); }
  constexpr void end() { entries[n++] = kSubPresetListEnd; }

  constexpr Lists() {
    for (int k = 0; k < kDrumCount; ++k) drumSound(k);  // kinds 0..7
    mixedSettings();                                    // kind 8
    pattern();                                          // kind 9
    fillSection();                                      // kind 10
    for (int k = 0; k < kDrumCount; ++k) fractureRow(k);  // kinds 11..18
    for (int k = 0; k < kDrumCount; ++k) flowRow(k);      // kinds 19..26
  }

  constexpr void drumSound(int k) {
    offsets[k] = n;
    // The flag marks this entry as a text, which takes kTextSlotSize bytes in a file instead of 4.
    add(kSubPresetTextEntry | kElementFile.tag(k));
    family(kDrumSoundBlock, k);
    family(kAirGateSwitches, k);
    end();
  }

  // Mutes, solos, Fracture, Flow and accent settings, each drum's Length to Fracture, the
  // pattern shift, Flow offsets, swings and the numeric step options.
  constexpr void mixedSettings() {
    offsets[8] = n;
    // A run takes in every tag between its two ends, so a new tag numbered in between would join
    // the list and lengthen the files.
    run(kMute.first, kAccentSettings.last());
    for (int k = 0; k < kDrumCount; ++k) run(lengthTag(k), fractureAmountTag(k));
    add(kPatternShiftTag);
    run(kFlowOff.first, kSwing.last());
    run(kNumDepth.first, kPitchMode.last());
    end();
  }

  constexpr void pattern() {
    offsets[9] = n;
    // Relies on a drum's accent steps following its pattern steps in tag order; one run then
    // covers both.
    for (int k = 0; k < kDrumCount; ++k) run(patStepTag(k, 0), accStepTag(k, kStepCount - 1));
    end();
  }

  constexpr void fillSection() {
    offsets[10] = n;
    run(kFillPitchSweepTag, kFillSpeedTag);
    add(kFillAmpHeightTag);
    run(kFillVel.first, kFillVel.last());
    run(kFillLengthTag, kFillLoopTag);
    end();
  }

  constexpr void fractureRow(int k) {
    offsets[11 + k] = n;
    family(kFractureSettings, k);
    // This tag also ends the drum's run in the list of kind 8, so both kinds of file carry it.
    add(fractureAmountTag(k));
    for (const TagFamily* f : {&kNumDepth, &kNumOff, &kNumTab, &kPitchMode, &kBendFract})
      add(f->tag(k));
    end();
  }

  constexpr void flowRow(int k) {
    // Drums 0 to 7 fill kinds 19 to 26, right after the Fracture rows, which end at 11 + 7 = 18.
    offsets[19 + k] = n;
    family(kFlowSettings, k);
    add(flowAmountTag(k));
    for (const TagFamily* f : {&kFlowOff, &kSwing, &kWheelFlow}) add(f->tag(k));
    end();
  }
};

constexpr Lists kLists;
// Catches lists shorter than the array, which would leave unused zero entries at its end.
static_assert(kLists.n == static_cast<int>(kLists.entries.size()));

// Points into the static kLists, so the pointers in the table stay valid for the whole run.
constexpr const uint16_t* list(int kind) { return kLists.entries.data() + kLists.offsets[kind]; }

// The arguments must be string literals, since they are joined with their neighbours: "KICK" gives
// "LOAD KICK SUB-PRESET". k serves as drum and as kind, which are equal for 0 to 7.
#define DW_DRUM_KIND(k, FOLDER, UPPER, LABEL)                                              \
  {"Presets/" FOLDER "/", ".DRp", "LOAD " UPPER " SUB-PRESET", "SAVE " UPPER " SUB-PRESET", \
   "Drumweave " LABEL " Preset (.DRp)", 19, 198, list(k)}
// kind and k must agree (11 + k for Fracture, 19 + k for Flow), as kind picks the list and k only
// the last number: 300 for drum 0, 545 for drum 7.
#define DW_ROW_KIND(kind, k, FOLDER, EXT, WHAT, UPPER, LABEL)                                    \
  {"Presets/" FOLDER "/", EXT, "LOAD " UPPER " " WHAT " SUB-PRESET",                             \
   "SAVE " UPPER " " WHAT " SUB-PRESET", "Drumweave " LABEL " Row Preset (" EXT ")", 380,         \
   static_cast<int16_t>(300 + 35 * (k)), list(kind)}

}  // namespace

// Indexed by kind, so the order of the rows is fixed. Kinds 4 and 5 share folder and texts but
// have the lists of different drums.
const QX_SubPresetKind SubPreset_Table[kSubPresetKinds] = {
    DW_DRUM_KIND(0, "Kick", "KICK", "Kick"),
    DW_DRUM_KIND(1, "Snare", "SNARE", "Snare"),
    DW_DRUM_KIND(2, "Clap", "CLAP", "Clap"),
    DW_DRUM_KIND(3, "Tom", "TOM", "Tom"),
    DW_DRUM_KIND(4, "Perc", "PERC", "Perc"),
    DW_DRUM_KIND(5, "Perc", "PERC", "Perc"),
    DW_DRUM_KIND(6, "HiHat", "HIHAT", "HiHat"),
    DW_DRUM_KIND(7, "Cymbal", "CYMBAL", "Cymbal"),
    {"Presets/", ".XXp", "LOAD XX SUB-PRESET", "SAVE XX SUB-PRESET", "Drumweave XX Preset (.XXp)", 500,
     262, list(8)},
    {"Patterns/", ".Pat", "LOAD PATTERN SUB-PRESET", "SAVE PATTERN SUB-PRESET",
     "Drumweave Pattern Preset (.Pat)", 170, 252, list(9)},
    {"Presets/", ".FSp", "LOAD FILL SECTION SUB-PRESET", "SAVE FILL SECTION SUB-PRESET",
     "Drumweave Fill Section Preset (.FSp)", 830, 198, list(10)},
    DW_ROW_KIND(11, 0, "Fracture", ".FRr", "FRACTURE", "KICK", "Fracture"),
    DW_ROW_KIND(12, 1, "Fracture", ".FRr", "FRACTURE", "SNARE", "Fracture"),
    DW_ROW_KIND(13, 2, "Fracture", ".FRr", "FRACTURE", "CLAP", "Fracture"),
    DW_ROW_KIND(14, 3, "Fracture", ".FRr", "FRACTURE", "TOM", "Fracture"),
    DW_ROW_KIND(15, 4, "Fracture", ".FRr", "FRACTURE", "PERC1", "Fracture"),
    DW_ROW_KIND(16, 5, "Fracture", ".FRr", "FRACTURE", "PERC2", "Fracture"),
    DW_ROW_KIND(17, 6, "Fracture", ".FRr", "FRACTURE", "HIHAT", "Fracture"),
    DW_ROW_KIND(18, 7, "Fracture", ".FRr", "FRACTURE", "CYMBAL", "Fracture"),
    DW_ROW_KIND(19, 0, "Flow", ".FLr", "FLOW", "KICK", "Flow"),
    DW_ROW_KIND(20, 1, "Flow", ".FLr", "FLOW", "SNARE", "Flow"),
    DW_ROW_KIND(21, 2, "Flow", ".FLr", "FLOW", "CLAP", "Flow"),
    DW_ROW_KIND(22, 3, "Flow", ".FLr", "FLOW", "TOM", "Flow"),
    DW_ROW_KIND(23, 4, "Flow", ".FLr", "FLOW", "PERC1", "Flow"),
    DW_ROW_KIND(24, 5, "Flow", ".FLr", "FLOW", "PERC2", "Flow"),
    DW_ROW_KIND(25, 6, "Flow", ".FLr", "FLOW", "HIHAT", "Flow"),
    DW_ROW_KIND(26, 7, "Flow", ".FLr", "FLOW", "CYMBAL", "Flow"),
    {}, {}, {},
};

#undef DW_DRUM_KIND
#undef DW_ROW_KIND

const QX_SubPresetKind* QX_SubPresetKindOf(int kind) {
  // Null for a negative kind or one without a list of its own, so callers must test the result.
  return kind >= 0 && kind < kUsedSubPresetKinds ? &SubPreset_Table[kind] : nullptr;
}

int QX_SubPresetEntryCount(const QX_SubPresetKind& kind) {
  // The end mark is not counted. A null list gives 0, and kMaxSubPresetEntries bounds the walk.
  int n = 0;
  while (kind.list && n < kMaxSubPresetEntries && kind.list[n] != kSubPresetListEnd) ++n;
  return n;
}

int QX_SubPresetFileSize(const QX_SubPresetKind& kind) {
  // Eight bytes come on top of the entries: a list of one text and two tags gives 8 +
  // kTextSlotSize + 2 x 4.
  int size = 8;
  for (int i = 0; i < QX_SubPresetEntryCount(kind); ++i)
    size += (kind.list[i] & kSubPresetTextEntry) ? qx::kTextSlotSize : 4;
  return size;
}
