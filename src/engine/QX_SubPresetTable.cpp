#include "QX_SubPresetTable.h"

#include <array>

#include "QX_EngineConstants.h"

namespace {

constexpr int kDrums = 8;
constexpr int kPatternBlock = 198, kSoundBlock = 40;

// All lists, one after another, each ended by the list end, built from the families'
// rules (per drum k); offsets[kind] says where each starts.
struct Lists {
  std::array<uint16_t, 1536 + 225 + 26 + 8 * (43 + 9 + 11) + 27> entries{};
  std::array<int, kUsedSubPresetKinds> offsets{};
  int n = 0;

  constexpr void add(int tag) { entries[n++] = static_cast<uint16_t>(tag); }
  constexpr void run(int first, int last) {
    for (int t = first; t <= last; ++t) add(t);
  }
  constexpr void end() { entries[n++] = kSubPresetListEnd; }

  constexpr Lists() {
    for (int k = 0; k < kDrums; ++k) {  // 0..7: a drum's sound
      offsets[k] = n;
      add(kSubPresetTextEntry | k);
      run(1789 + kSoundBlock * k, 1828 + kSoundBlock * k);
      run(2116 + 2 * k, 2117 + 2 * k);
      end();
    }
    offsets[8] = n;  // the drums' mixed settings
    run(46, 173);
    for (int k = 0; k < kDrums; ++k) run(397 + kPatternBlock * k, 402 + kPatternBlock * k);
    add(2115);
    run(2149, 2164);
    run(2185, 2216);
    end();
    offsets[9] = n;  // the pattern
    for (int k = 0; k < kDrums; ++k) run(205 + kPatternBlock * k, 396 + kPatternBlock * k);
    end();
    offsets[10] = n;  // the fill section
    run(198, 204);
    add(2148);
    run(2132, 2147);
    run(2167, 2168);
    end();
    for (int k = 0; k < kDrums; ++k) {  // 11..18: a drum's Fracture row
      offsets[11 + k] = n;
      run(62 + 3 * k, 64 + 3 * k);
      for (int t : {402 + kPatternBlock * k, 2185 + k, 2193 + k, 2201 + k, 2209 + k, 182 + k}) add(t);
      end();
    }
    for (int k = 0; k < kDrums; ++k) {  // 19..26: a drum's Flow row
      offsets[19 + k] = n;
      run(86 + 7 * k, 92 + 7 * k);
      for (int t : {401 + kPatternBlock * k, 2149 + k, 2157 + k, 174 + k}) add(t);
      end();
    }
  }
};

constexpr Lists kLists;
static_assert(kLists.n == static_cast<int>(kLists.entries.size()));

constexpr const uint16_t* list(int kind) { return kLists.entries.data() + kLists.offsets[kind]; }

#define DW_DRUM_KIND(k, FOLDER, UPPER, LABEL)                                              \
  {"Presets/" FOLDER "/", ".DRp", "LOAD " UPPER " SUB-PRESET", "SAVE " UPPER " SUB-PRESET", \
   "Drumweave " LABEL " Preset (.DRp)", 19, 198, list(k)}
#define DW_ROW_KIND(kind, k, FOLDER, EXT, WHAT, UPPER, LABEL)                                    \
  {"Presets/" FOLDER "/", EXT, "LOAD " UPPER " " WHAT " SUB-PRESET",                             \
   "SAVE " UPPER " " WHAT " SUB-PRESET", "Drumweave " LABEL " Row Preset (" EXT ")", 380,         \
   static_cast<int16_t>(300 + 35 * (k)), list(kind)}

}  // namespace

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
  return kind >= 0 && kind < kUsedSubPresetKinds ? &SubPreset_Table[kind] : nullptr;
}

int QX_SubPresetEntryCount(const QX_SubPresetKind& kind) {
  int n = 0;
  while (kind.list && n < kMaxSubPresetEntries && kind.list[n] != kSubPresetListEnd) ++n;
  return n;
}

int QX_SubPresetFileSize(const QX_SubPresetKind& kind) {
  int size = 8;
  for (int i = 0; i < QX_SubPresetEntryCount(kind); ++i)
    size += (kind.list[i] & kSubPresetTextEntry) ? qx::kTextSlotSize : 4;
  return size;
}
