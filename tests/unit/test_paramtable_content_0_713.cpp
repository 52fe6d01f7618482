// The parameter and panel table's records 0..713: the background, the top bar, the eight
// drum panels with their hard panels, the mixer panel and the MIDI panel. The expected
// records are written out by hand, per drum from the Kick's with the drum word replaced
// in names and tooltips only; every record of the range is pinned to its index.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QX_LayoutRecord.h"
#include "QX_ParamTagTables.h"
#include "QX_TagMap.h"

using namespace qx::paramtable;

namespace {

// Inclusive: the range holds 714 records, so loops over it run with <= and the coverage vector at
// the end has kLastRecord + 1 slots.
constexpr int kLastRecord = 713;
constexpr int kDrums = 8;
// Position is the drum index k that the tests use for records, tags and columns, from 0 for the
// Kick to 7 for the Cymbal. withWord takes its replacement from here, so a changed order would
// pair a drum's tag with another drum's name.
const char* const kWords[kDrums] = {"Kick", "Snare", "Clap", "Tom", "Perc1", "Perc2", "HiHat", "Cymbal"};

// An image the content leaves unnamed (link records): not compared.
const char kUnnamed[] = "<unnamed>";

// One-letter flag names keep a row on one line. A row whose flags are plain 0 demands that neither
// bit be set, since the whole flag word is compared.
constexpr uint32_t G = kLayoutGlobal;
constexpr uint32_t D = kLayoutCentreDetent;

// One expected record. Command records' texts are not compared: nothing reads them.
struct Want {
  // Rows fill these fields by position and may stop early. {9, kLayoutNotifyLink, 2531, 0, 62,
  // 2525} sets aux to 62 and x to 2525, then leaves y at 0, the image uncompared and the four
  // range values at 0. A field inserted in the middle would shift the values of the rows below.
  int index;
  int type;
  int tag;
  uint32_t flags = 0;
  int aux = -1;
  int x = 0, y = 0;
  // The default is recognised by its address, which leaves nullptr free to mean that the record's
  // image must itself be null.
  const char* image = kUnnamed;
  float dispMin = 0, dispMax = 0, dspMin = 0, dspMax = 0;
  // For records that are not commands, null and "" are different expectations: null demands a null
  // pointer in the table, "" demands an empty string.
  const char* name = nullptr;
  const char* text = nullptr;
  const char* tooltip = nullptr;
};

// The first call derives the tables from the layout and later calls return the same object, so the
// tests share one derivation and must not change it. The struct is built on the heap and the
// static pointer keeps it until the program ends.
const QX_ParamTables& tables() {
  static const std::unique_ptr<QX_ParamTables> t = [] {
    auto p = std::make_unique<QX_ParamTables>();
    QX_DeriveParamTables(VSTGUI_Layout, *p);
    return p;
  }();
  return *t;
}

// Two null pointers count as equal and a null differs from any string, the empty one included.
// strcmp is reached just when both pointers are set, as it may not be given a null.
bool sameText(const char* a, const char* b) { return a && b ? std::strcmp(a, b) == 0 : a == b; }
// Quotes go around real text and not around the null case, so a failure message tells a missing
// pointer from a string that reads null, and an empty string shows up as a pair of quotes.
std::string shown(const char* s) {
  if (!s) return "null";
  std::string out(1, '"');
  out.append(s).push_back('"');
  return out;
}

void expectText(const char* field, const char* actual, const char* wanted) {
  EXPECT_TRUE(sameText(actual, wanted)) << field << " " << shown(actual) << ", expected " << shown(wanted);
}

// Compares one record with its expected row. The ASSERT on the index leaves just this function,
// and the other checks are EXPECTs, so a caller's loop goes on to its next row and one run reports
// the faults of several records.
void expectRecord(const Want& w, const std::string& what) {
  // Must stay ahead of the reference below: a table shorter than the range would otherwise be read
  // past its end.
  ASSERT_LT(w.index, VSTGUI_LayoutLength) << what;
  const GUI_Layout_Rec& r = VSTGUI_Layout[w.index];
  SCOPED_TRACE(what + ", record " + std::to_string(w.index));
  EXPECT_EQ(r.type, w.type);
  EXPECT_EQ(r.tag(), w.tag);
  EXPECT_EQ(r.flags(), w.flags);
  EXPECT_EQ(r.aux, w.aux);
  EXPECT_EQ(r.x, w.x);
  EXPECT_EQ(r.y, w.y);
  // A font record's image field holds a font reference. EXPECT_EQ on two char pointers compares
  // addresses, so an equal text stored elsewhere would not pass; bitmap names go through
  // expectText and are compared by content.
  if (w.type == kLayoutFont) {
    EXPECT_EQ(r.image, w.image) << "font reference";
  } else if (w.image != kUnnamed) {
    expectText("image", r.image, w.image);
  }
  // Exact comparison without tolerance. It works because the rows are float values too: 0.1f,
  // -0.25f or 3.6f must be written with the suffix or converted from the same literal to give the
  // same bits.
  EXPECT_EQ(r.dispMin, w.dispMin);
  EXPECT_EQ(r.dispMax, w.dispMax);
  EXPECT_EQ(r.dspMin, w.dspMin);
  EXPECT_EQ(r.dspMax, w.dspMax);
  // For command kinds a row can leave the three texts out; the nulls it then holds are not taken
  // as an expectation.
  if (!isCommandType(w.type)) {
    expectText("name", r.name, w.name);
    expectText("text", r.text, w.text);
    expectText("tooltip", r.tooltip, w.tooltip);
  }
  // The engine finds a control's record through its tag.
  if (w.index > 0 && isControlType(w.type)) {
    // The lookup has one slot a tag, so this also fails when another record has taken the tag.
    // Record 0 is left out above: it bears tag 0, as does the Kick's element entry at record 27.
    EXPECT_EQ(tables().ParamLinktoLayout[w.tag], w.index) << "tag lookup";
  }
}

// Gives the Kick's text for drum k, with each "Kick" in it replaced: "Paste to Kick" becomes
// "Paste to Cymbal" for k = 7. A text without the word, such as "Hard Panel", comes back
// unchanged.
std::string withWord(const char* kickText, int k) {
  std::string s = kickText;
  // The search resumes behind the word just put in. Resuming at the same place would loop for ever
  // with k = 0, where "Kick" is replaced by "Kick".
  for (size_t at = s.find("Kick"); at != std::string::npos; at = s.find("Kick", at + std::strlen(kWords[k])))
    s.replace(at, 4, kWords[k]);
  return s;
}

// --- Top level ---------------------------------------------------------------------------

const char kMenuTooltip[] =
    "Preset and Bank Options\n\n*NOTE: When Saving Files:\nClicking a file from the Popup list will\n"
    "overwrite that file WITHOUT WARNING*";

// Records 0 to 23; the Kick's panel starts at 24. Command rows reuse the position fields: in a
// notify link the tag is the source control, x the target's tag and aux the code sent, so record 9
// joins 2531 to 2525 with code 62.
const Want kTopLevel[] = {
    {0, 0, 0, 0, 1, 0, 0, "BGD.png", 0, 0, 0, 0, "", "", ""},
    {1, kLayoutAnimSettings, 0, 0, 0, 0, 0, nullptr, 0.1f},
    {2, kLayoutFont, 0, 0, -1, 0, 0, kNormalFontVeryBig},
    {3, kLayoutTextStyle, 0, 0, 3, 247, 23, ""},
    {4, 56, 2319, 0, -1, 20, 597, nullptr, 0, 10, 0, 10, "GlobalNm", "", "Parameter Name"},
    {5, kLayoutTextStyle, 0, 0, 3, 82, 23, ""},
    {6, 55, 2318, 0, -1, 267, 597, nullptr, 0, 10, 0, 10, "Global#", "", "Parameter Value"},
    {7, 146, 2525, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, "", "", ""},
    {8, 27, 2531, G, -1, 664, 603, "PrgD.png", 0, 1, 0, 1, "Preset Down", "", "Preset Down"},
    {9, kLayoutNotifyLink, 2531, 0, 62, 2525},
    {10, 27, 2530, G, -1, 684, 603, "PrgU.png", 0, 1, 0, 1, "Preset Up", "", "Preset Up"},
    {11, kLayoutNotifyLink, 2530, 0, 61, 2525},
    {12, kLayoutTextStyle, 0, 0, 3, 249, 23, ""},
    {13, 91, 2535, G, -1, 699, 597, "", 0, 128, 0, 128, "Preset Name", "",
     "Preset Selection\nRight Click To Change Preset Name"},
    {14, kLayoutNotifyLink, 2535, 0, 60, 2525},
    {15, 28, 2534, G, -1, 548, 601, "switch_menu.png", 0, 1, 0, 1, "", "", kMenuTooltip},
    {16, kLayoutNotifyLink, 2534, 0, 59, 2525},
    {17, 28, 2532, G, -1, 612, 601, "LB.png", 0, 1, 0, 1, "", "", "Load Bank"},
    {18, kLayoutNotifyLink, 2532, 0, 50, 2525},
    {19, 28, 2533, G, -1, 634, 601, "LP.png", 0, 1, 0, 1, "", "", "Load Single Preset"},
    {20, kLayoutNotifyLink, 2533, 0, 55, 2525},
    {21, kLayoutKnobFrames, 0, 0, -1, 31, 0, ""},
    {22, 0, 2320, 0, -1, -2050, 0, "knob_sm.png", 0, 100, -10, 10, "Bend", "", "Bend"},
    {23, 0, 2321, 0, 1, -2100, 0, "knob_sm.png", 0, 100, 0, 10, "Mod", "", "Mod"},
};

TEST(Content0To713, TopLevelRecords) {
  for (const Want& w : kTopLevel) expectRecord(w, "top level");
}

// --- Drum panels ---------------------------------------------------------------------------

// A field that moves with the drum: base + step k.
struct PerDrum {
  // A single value in braces leaves the step at 0 and stays the same for the eight drums. {2329,
  // 2} gives 2329 for the Kick, 2331 for the Snare and 2343 for the Cymbal.
  int base;
  int step = 0;
  int of(int k) const { return base + step * k; }
};

// A record of drum panel k at record 24 + 71k + i; names and tooltips for the Kick.
struct DrumRecord {
  // Offset inside the panel's 71 records, not a record number; drumRecord turns it into one. The
  // type is a PerDrum as well because the element entry at offset 3 has a type of its own for each
  // drum, 66 for the Kick up to 73 for the Cymbal.
  int i;
  PerDrum type, tag;
  uint32_t flags;
  PerDrum aux, x;
  int y;
  const char* image = kUnnamed;
  float dispMin = 0, dispMax = 0, dspMin = 0, dspMax = 0;
  const char* name = nullptr;
  const char* text = nullptr;
  const char* tooltip = nullptr;
};

// The panels follow one another without a gap: the Kick's fills 24 to 94 and the Cymbal's 521 to
// 591, right before the mixer panel at 592.
int drumRecord(int k, int i) { return 24 + 71 * k + i; }

const char kSaveTooltip[] =
    "Save Kick Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\nwill overwrite that file WITHOUT WARNING*";

// These 31 offsets are the ones kSoundRecords does not use; with its 40 they make up the 71 of a
// panel. The copy, paste, load and save tags step by 4 because the four buttons of one drum lie
// together: 2385 to 2388 for the Kick, 2389 to 2392 for the Snare.
const DrumRecord kDrumRecords[] = {
    {0, {kLayoutPanel}, {0, 1}, 0, {-1}, {20}, 49, "drum_panel.png"},
    {1, {kLayoutFont}, {0}, 0, {-1}, {0}, 0},
    {2, {kLayoutTextStyle}, {0}, 0, {3}, {153}, 22, ""},
    {3, {66, 1}, {0, 1}, 0, {145}, {45}, 8, "", 0, 1, 0, 1, "KickFile", "---",
     "Kick Element File\nLeft Click to Choose File\nRight Click to Clear File"},
    {4, {27}, {2329, 2}, G, {-1}, {12}, 13, "PrgD.png", 0, 1, 0, 1, "Next Element", "", "Next Element"},
    {5, {27}, {2328, 2}, G, {-1}, {31}, 13, "PrgU.png", 0, 1, 0, 1, "Prev  Element", "", "Previous Element"},
    {6, {kLayoutNotifyLink}, {2329, 2}, 0, {150}, {0, 1}, 0},
    {7, {kLayoutNotifyLink}, {2328, 2}, 0, {151}, {0, 1}, 0},
    {8, {27}, {2387, 4}, G, {-1}, {140}, 169, "switch_copy.png", 0, 10, 0, 10, "Copy Kick", "", "Copy Kick Settings"},
    {9, {27}, {2388, 4}, G, {-1}, {199}, 169, "switch_paste.png", 0, 10, 0, 10, "Paste to Kick", "", "Paste to Kick"},
    {10, {kLayoutNotifyLink}, {2387, 4}, 0, {220, 1}, {2525}, 0},
    {11, {kLayoutNotifyLink}, {2388, 4}, 0, {320, 1}, {2525}, 0},
    {12, {kLayoutNotifyLink}, {2387, 4}, 0, {240, 1}, {2525}, 0},
    {13, {kLayoutNotifyLink}, {2388, 4}, 0, {340, 1}, {2525}, 0},
    {14, {27}, {2385, 4}, G, {-1}, {9}, 169, "switch_load.png", 0, 10, 0, 10, "Load Kick", "", "Load Kick Sub-Preset"},
    {15, {kLayoutNotifyLink}, {2385, 4}, 0, {70, 1}, {2525}, 0},
    {16, {27}, {2386, 4}, G, {-1}, {68}, 169, "switch_save.png", 0, 10, 0, 10, "Save Kick", "", kSaveTooltip},
    {17, {kLayoutNotifyLink}, {2386, 4}, 0, {80, 1}, {2525}, 0},
    {18, {kLayoutKnobFrames}, {0}, 0, {-1}, {50}, 0, ""},
    {21, {26}, {2116, 2}, 0, {-1}, {554}, 8, "AirBut.png", 0, 10, 0, 10, "Kick AirDirect", "",
     "Kick Air Direct Routing"},
    {22, {26}, {2117, 2}, 0, {-1}, {606}, 46, "AirGate.png", 0, 10, 0, 10, "Kick Hard Gate", "",
     "Kick Hard Gate Mode"},
    {23, {kLayoutKnobFrames}, {0}, 0, {-1}, {31}, 0, ""},
    {33, {kLayoutAnimSettings}, {1}, 0, {0}, {0}, 0, nullptr, 1},
    {45, {kLayoutAnimSettings}, {1}, 0, {0}, {0}, 0, nullptr, 1},
    {58, {kLayoutAnimSettings}, {0}, 0, {0}, {0}, 0, nullptr, 1},
    {65, {kLayoutPanel}, {40, 1}, 0, {-1}, {487}, 88, "hard_panel.png"},
    {66, {kLayoutEndPanel}, {0}, 0, {0}, {0}, 0, ""},
    {67, {31}, {2344, 1}, 0, {-1}, {-3000}, -4000, "switch_kick.png", 0, 10, 0, 10, "", "", "Hard Panel"},
    {68, {kLayoutExclusivePanels}, {2344, 1}, 0, {40, 1}, {-1}, -1, ""},
    {69, {kLayoutNotifyLink}, {2117, 2}, 0, {0}, {2344, 1}, 0},
    {70, {kLayoutEndPanel}, {0}, 0, {0}, {0}, 0, ""},
};

// The drum sound block, member n at tag 1789 + 40k + n, and where the panel places it.
struct SoundRecord {
  // n fixes the tag and i the record, and the two orders differ: member 6 stands at offset 34
  // while member 7 stands at 29. For the Snare's member 5 the tag is 1789 + 40 + 5 = 1834 and the
  // record 24 + 71 + 28 = 123.
  int n, i, x, y;
  const char* image;
  const char* name;
  int type;
  uint32_t flags;
  float dispMin, dispMax, dspMin, dspMax;
  const char* tooltip;
  // Rows without an option list leave this out and thereby expect an empty string, not a null
  // pointer.
  const char* text = "";
};

// The comma after the last entry belongs to the text and adds no option: the derived count for
// this list is 6, to match the range 0 to 5.
const char kFilters[] = "OFF,LPF,HPF,BPF,Notch,Peak,";

// The first pair of numbers is the displayed range, the second the one handed to the sound code:
// Kick Tune shows -3 to 3 for -0.25 to 0.25. Rows of type 2 and 3 must also be listed with curve 2
// or 3 in ValueCurvesAndOptionCounts, and rows of type 41 with their option count.
const SoundRecord kSoundRecords[] = {
    {0, 19, 17, 44, "hslider_med.png", "Kick LoFi", 0, 0, -100, 100, -5, 5, "Kick LoFi Mix"},
    {1, 24, 156, 42, "knob_sm.png", "Kick Tune", 0, D, -3, 3, -0.25f, 0.25f, "Kick LoFi Tune"},
    {2, 25, 18, 96, "knob_sm.png", "Kick Pitch", 0, 0, -12, 12, -1, 1, "Kick Main Pitch"},
    {3, 26, 156, 96, "knob_sm.png", "Kick Decay", 3, 0, 10, 2000, 10, 2000, "Kick Main Decay"},
    {4, 27, 216, 42, "knob_sm.png", "Kick Hit Tune", 0, D, -12, 12, -1, 1, "Kick Hit Tune"},
    {5, 28, 272, 42, "knob_sm.png", "Kick Hit Cut", 2, 0, 20, 15000, 20, 15000, "Kick Hit Cut"},
    {6, 34, 261, 75, "filt_types.png", "Kick Hit Filter", 41, 0, 0, 5, 0, 5, "Kick Hit Filter", kFilters},
    {7, 29, 326, 42, "knob_sm.png", "Kick Hit Res", 0, 0, 0, 100, 0, 9, "Kick Hit Resonance"},
    {8, 30, 216, 96, "knob_sm.png", "Kick Hit Attack", 0, 0, 0, 10, 0, 10, "Kick Hit Attack"},
    {9, 31, 272, 96, "knob_sm.png", "Kick Hit Decay", 0, 0, 50, 1000, 50, 1000, "Kick Hit Decay"},
    {10, 32, 326, 96, "knob_sm_orange.png", "Kick Hit Level", 0, 0, 0, 100, 0, 10, "Kick Hit Level"},
    {11, 35, 387, 42, "knob_sm.png", "Kick Body Tune", 0, 0, -12, 0, -1, 0, "Kick Body Tune"},
    {12, 36, 441, 42, "knob_sm.png", "Kick Body Bend", 0, 0, 0, 100, 0, 3.6f, "Kick Body Bend"},
    {13, 37, 387, 96, "knob_sm.png", "Kick Body Decay", 0, 0, 50, 1000, 50, 1000, "Kick Body Decay"},
    {14, 38, 441, 96, "knob_sm_orange.png", "Kick Body Level", 0, 0, 0, 100, 0, 10, "Kick Body Level"},
    {15, 20, 497, 44, "hslider_med.png", "Kick Rvb-Noise", 0, 0, -100, 100, -5, 5, "Kick Air Reverb-Noise Mix"},
    {16, 39, 502, 91, "knob_sm.png", "Kick Air Cut", 2, 0, 20, 15000, 20, 15000, "Kick Air Cut"},
    {17, 46, 492, 124, "filt_types.png", "Kick Air Filter", 41, 0, 0, 5, 0, 5, "Kick Air Filter", kFilters},
    {18, 40, 561, 91, "knob_sm.png", "Kick Air Res", 0, 0, 0, 100, 0, 9.8f, "Kick Air Resonance"},
    {19, 41, 502, 144, "knob_sm.png", "Kick Air Attack", 0, 0, 0, 700, 0, 700, "Kick Air Attack"},
    {20, 42, 561, 144, "knob_sm.png", "Kick Air Decay", 3, 0, 250, 3000, 250, 3000, "Kick Air Decay"},
    {21, 43, 621, 144, "knob_sm_orange.png", "Kick Air Level", 3, 0, 0, 100, 0, 1, "Kick Air Level"},
    {22, 44, 621, 91, "knob_sm.png", "Kick Gate", 0, 0, 0, 100, 0, 10, "Kick Gate %"},
    {23, 49, 792, 42, "knob_sm.png", "Kick Comp Knee", 0, 0, 0, 100, 0, 50, "Kick Compressor Knee"},
    {24, 48, 736, 42, "knob_sm.png", "Kick Comp Ratio", 3, 0, 1.5f, 20, 1.5f, 20, "Kick Compressor Ratio"},
    {25, 47, 680, 42, "knob_sm.png", "Kick Comp Thresh (dB)", 0, 0, -40, 0, -40, 0, "Kick Compressor Threshold (dB)"},
    {26, 50, 848, 42, "knob_sm.png", "Kick Comp Atk", 3, 0, 0, 100, 0, 100, "Kick Compressor Attack (ms)"},
    {27, 51, 904, 42, "knob_sm.png", "Kick Comp Rel", 3, 0, 0, 1000, 0, 1000, "Kick Compressor Release (ms)"},
    {28, 52, 960, 42, "knob_sm.png", "Kick Comp Gain", 0, 0, 0, 12, 0, 12, "Kick Compressor Gain (dB)"},
    {29, 53, 1016, 42, "knob_sm.png", "Kick Comp Mix", 0, 0, -100, 100, -5, 5, "Kick Compressor Dry/Wet Mix %"},
    {30, 54, 746, 111, "lfohfo_opt.png", "Kick Bend", 26, 0, 0, 1, 10, 10000, "Kick Bend Mode", "LFO,HFO,"},
    {31, 55, 680, 144, "knob_sm.png", "Kick Bend Rate", 0, 0, 0.75f, 3, 0.75f, 3, "Kick Bend Rate"},
    {32, 56, 729, 144, "knob_sm.png", "Kick Bend Phase", 0, 0, 25, 75, 2.5f, 7.5f, "Kick Bend Phase"},
    {33, 57, 778, 144, "knob_sm.png", "Kick AM", 0, 0, 0, 100, 0, 20, "Kick Amplitude Modulation"},
    {34, 59, 910, 112, "filt_types2.png", "Kick Filter", 41, 0, 0, 8, 0, 8, "Kick Filter",
     "OFF,LPF,HPF,BPF,Notch,Peak,LPF2,HPF2,BPF2,"},
    {35, 60, 833, 143, "knob_sm.png", "Kick Filter Cut", 2, 0, 20, 15000, 20, 15000, "Kick Filter Cutoff"},
    {36, 61, 876, 143, "knob_sm.png", "Kick Filter Res", 0, 0, 0, 100, 0, 9.8f, "Kick Filter Resonance"},
    {37, 62, 919, 143, "knob_sm.png", "Kick Filter Bend", 0, 0, 0, 100, 0, 10, "Kick Filter Bend"},
    {38, 63, 969, 143, "knob_sm.png", "Kick Sat", 0, 0, 0, 100, 0, 10, "Kick Saturation"},
    {39, 64, 1014, 143, "knob_sm.png", "Kick Drv", 0, 0, 0, 100, 10, 80, "Kick Drive"},
};

// Texts that differ between drums beyond the drum word, by record.
const struct {
  // An absolute record number, so an entry applies to one drum alone: 24 + 67 = 91 is the Kick's,
  // 219 the Clap's and 290 the Tom's.
  int index;
  const char* tooltip;
} kTooltipExceptions[] = {
    {24 + 67, "Kick Hard Panel"},
    {24 + 71 * 2 + 53, "Clap Compressor Dry/Wet Mix &"},
    {24 + 71 * 3 + 53, "Tom Compressor Dry/Wet Mix &"},
};

// An exception wins over the template and is returned as written, without word replacement, so its
// text must already name its own drum.
std::string drumTooltip(int index, const char* kickText, int k) {
  for (const auto& e : kTooltipExceptions)
    if (e.index == index) return e.tooltip;
  return withWord(kickText, k);
}

// Turns a Kick template into drum k's expectation. Want stores bare pointers, so the two local
// strings must outlive the expectRecord call; that is why the comparison is made here and the
// filled row is not returned.
void expectDrumRecord(Want w, int k, const char* name, const char* text, const char* tooltip) {
  const std::string drumName = name ? withWord(name, k) : "";
  const std::string drumTip = tooltip ? drumTooltip(w.index, tooltip, k) : "";
  w.name = name ? drumName.c_str() : nullptr;
  w.text = text;  // option lists keep every drum's word
  w.tooltip = tooltip ? drumTip.c_str() : nullptr;
  expectRecord(w, kWords[k]);
}

TEST(Content0To713, DrumPanelRecordsOfEveryDrum) {
  for (int k = 0; k < kDrums; ++k)
    for (const DrumRecord& d : kDrumRecords) {
      // Filled by position up to dspMax. The three texts stay null here and are set by
      // expectDrumRecord once the drum's word is in place.
      Want w{drumRecord(k, d.i), d.type.of(k), d.tag.of(k), d.flags, d.aux.of(k), d.x.of(k), d.y, d.image,
             d.dispMin, d.dispMax, d.dspMin, d.dspMax};
      // The template row gives no image for the font record, and expectRecord compares a font's
      // image in any case. Without this line it would be compared with the address of kUnnamed and
      // fail.
      if (d.type.base == kLayoutFont) w.image = kNormalFontVeryBig;
      expectDrumRecord(w, k, d.name, d.text, d.tooltip);
    }
}

TEST(Content0To713, DrumSoundBlockOfEveryDrum) {
  // Eight blocks of 40 tags with no space between them: the Kick's starts at 1789 and the Cymbal's
  // ends at 1789 + 280 + 39 = 2108.
  for (int k = 0; k < kDrums; ++k)
    for (const SoundRecord& s : kSoundRecords)
      expectDrumRecord({drumRecord(k, s.i), s.type, 1789 + 40 * k + s.n, s.flags, -1, s.x, s.y, s.image, s.dispMin,
                        s.dispMax, s.dspMin, s.dspMax},
                       k, s.name, s.text, s.tooltip);
}

// Written out for the last drum, so that a fault shared by the test's word replacement
// and the table's cannot pass.
TEST(Content0To713, CymbalRecordsAsWritten) {
  // These rows bypass withWord, drumRecord and the exception list. They can be worked out by hand:
  // the compressor threshold is offset 47 and member 25, so record 521 + 47 = 568 and tag 1789 +
  // 280 + 25 = 2094.
  const Want cases[] = {
      {524, 73, 7, 0, 145, 45, 8, "", 0, 1, 0, 1, "CymbalFile", "---",
       "Cymbal Element File\nLeft Click to Choose File\nRight Click to Clear File"},
      {530, 27, 2416, G, -1, 199, 169, "switch_paste.png", 0, 10, 0, 10, "Paste to Cymbal", "", "Paste to Cymbal"},
      {537, 27, 2414, G, -1, 68, 169, "switch_save.png", 0, 10, 0, 10, "Save Cymbal", "",
       "Save Cymbal Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\nwill overwrite that file WITHOUT WARNING*"},
      {568, 0, 2094, 0, -1, 680, 42, "knob_sm.png", -40, 0, -40, 0, "Cymbal Comp Thresh (dB)", "",
       "Cymbal Compressor Threshold (dB)"},
      {574, 0, 2098, 0, -1, 1016, 42, "knob_sm.png", -100, 100, -5, 5, "Cymbal Comp Mix", "",
       "Cymbal Compressor Dry/Wet Mix %"},
      {588, 31, 2351, 0, -1, -3000, -4000, "switch_kick.png", 0, 10, 0, 10, "", "", "Hard Panel"},
      {612, 26, 2184, 0, -1, 503, -18, "boost_led.png", 0, 6, 10, 20, "Cymbal Boost", "", "Boosts Cymbal Level"},
      {659, 0, 181, 0, -1, 519, 58, "num_slider.png", 0, 100, 0, 10, "Wheel Cymbal Flow", "",
       "Modwheel to Cymbal Flow"},
  };
  for (const Want& w : cases) expectRecord(w, "Cymbal");
}

// The element entries own the text slots of their drums.
TEST(Content0To713, ElementEntriesOwnTheirDrumsTextSlots) {
  // Tags 0 to 7 belong to the element entries at offset 3 of the drum panels. A slot that differs
  // from k would tie one drum's file text to another drum.
  for (int k = 0; k < kDrums; ++k) EXPECT_EQ(tables().ParamIndexTable[k], k) << kWords[k];
}

// --- Mixer and MIDI panels -----------------------------------------------------------------

// Eight records, one a drum, at first + k with tag + k.
struct ColumnRecord {
  // Record and tag both advance by one a drum: Kick Level is record 597 with tag 21, Cymbal Level
  // record 604 with tag 28.
  int first, type, tag;
  uint32_t flags;
  int aux;
  // Written out because the columns are not evenly spaced: the level sliders at 34, 106, 180 and
  // 253 lie 72, 74 and 73 apart, which a base and step could not give.
  int x[kDrums];
  int y;
  const char* image;
  float dispMin, dispMax, dspMin, dspMax;
  const char* name;
  const char* text;
  const char* tooltip;
};

// Nine entries for the nine values -1 to 7, so the dashes line up with -1 and the Kick with 0. It
// is passed as the text, which expectDrumRecord does not adapt, so the eight drums share this one
// list.
const char kChokes[] = "- - -,Kick,Snare,Clap,Tom,Perc1,Perc2,HiHat,Cymbal,";

// Single records between these runs, such as 613, 622 and 631, stand in kPanelRecords. The row at
// 614 passes null texts, which expectDrumRecord keeps as null.
const ColumnRecord kColumnRecords[] = {
    {597, 0, 21, 0, -1, {34, 106, 180, 253, 326, 399, 472, 545}, 10, "vslider_med.png", 0, 100, 0, 10, "Kick Level",
     "", "Kick Level"},
    {605, 26, 2177, 0, -1, {-8, 64, 138, 211, 284, 357, 430, 503}, -18, "boost_led.png", 0, 6, 10, 20, "Kick Boost",
     "", "Boosts Kick Level"},
    {614, 99, 2516, 0, 255, {16, 88, 162, 235, 308, 381, 454, 527}, 11, "PkBar.png", -30, 0, -30, 0, nullptr, nullptr,
     nullptr},
    {623, 0, 29, D, -1, {16, 87, 161, 234, 308, 381, 454, 527}, 111, "num_slider_pan.png", -100, 100, -5, 5,
     "Kick Pan", "", "Kick Pan"},
    {632, 41, 37, 0, -1, {16, 87, 161, 234, 308, 381, 454, 527}, 167, "out_opt.png", 0, 7, 0, 7, "Kick Out",
     "1,2,3,4,5,6,7,8,", "Kick Output Channel"},
    {641, 41, 2169, 0, -1, {16, 87, 161, 234, 308, 381, 454, 527}, 138, "choke_opt.png", -1, 7, -1, 7, "Kick Choke",
     kChokes, "Kick Choke Target"},
    {652, 0, 174, 0, -1, {8, 81, 155, 227, 300, 373, 446, 519}, 58, "num_slider.png", 0, 100, 0, 10,
     "Wheel Kick Flow", "", "Modwheel to Kick Flow"},
    {661, 0, 182, 0, -1, {8, 81, 155, 227, 300, 373, 446, 519}, 108, "num_slider.png", 0, 100, 0, 10,
     "Bend Kick Fract", "", "PitchBend to Kick Fracture"},
    {669, 26, 190, 0, -1, {5, 77, 150, 224, 296, 369, 442, 515}, 159, "switch_fill.png", 0, 10, 0, 10, "Kick Fill",
     "", "Kick Fill"},
};

TEST(Content0To713, MixerAndMidiColumnsOfEveryDrum) {
  for (const ColumnRecord& c : kColumnRecords)
    for (int k = 0; k < kDrums; ++k)
      expectDrumRecord({c.first + k, c.type, c.tag + k, c.flags, c.aux, c.x[k], c.y, c.image, c.dispMin, c.dispMax,
                        c.dspMin, c.dspMax},
                       k, c.name, c.text, c.tooltip);
}

const char kSaveFillTooltip[] =
    "Save Fill Section Sub-Preset\n\n*NOTE: Clicking a file on the Popup list\nwill overwrite that file WITHOUT "
    "WARNING*";

// Fills the gaps that the columns leave, up to the range's end. Records 687 to 702 are absent
// because the fill velocity test builds them.
const Want kPanelRecords[] = {
    {592, kLayoutPanel, 8, 0, -1, 20, 49, "mixer_panel.png"},
    {593, kLayoutKnobFrames, 0, 0, -1, 31, 0, ""},
    {594, 3, 45, 0, -1, 603, 23, "knob_lg.png", 0, 100, 0, 40, "Main Volume", "", "Main Volume"},
    {595, 0, 2166, D, -1, 683, 23, "knob_lg.png", -12, 12, -1, 1, "Master Pitch", "", "Master Pitch Shift (semi)"},
    {596, kLayoutKnobFrames, 0, 0, -1, 50, 0, ""},
    {613, kLayoutAnimSettings, 0, 0, 0, -100, 100, nullptr, 0.1f},
    {622, kLayoutKnobFrames, 0, 0, -1, 201, 0, ""},
    {631, kLayoutAnimSettings, 1, 0, 0, 0, 0, nullptr, 1},
    {640, kLayoutAnimSettings, 0, 0, 0, 0, 0, nullptr, 1},
    {649, kLayoutEndPanel, 0, 0, 0, 0, 0, ""},
    {650, kLayoutPanel, 9, 0, -1, 20, 49, "midi_panel.png"},
    {651, kLayoutKnobFrames, 0, 0, -1, 101, 0, ""},
    {660, kLayoutKnobFrames, 0, 0, -1, 101, 0, ""},
    {677, kLayoutAnimSettings, 3, 0, 0, 0, 0, nullptr, 1},
    {678, 41, 2167, 0, -1, 883, 168, "flow_rate_opt.png", 1, 16, 1, 16, "Fill Length",
     "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,", "Fill Sequence Length"},
    {679, 26, 2168, 0, -1, 700, 73, "switch_pitchloop.png", 0, 10, 0, 10, "Fill Loop", "", "Fill Pitch Looping"},
    {680, 26, 203, 0, -1, 700, 132, "switch_sustain.png", 0, 10, 0, 10, "Fill Sustain", "", "Fill Sustain"},
    {681, kLayoutKnobFrames, 0, 0, -1, 31, 0, ""},
    {682, 3, 198, 0, -1, 777, 44, "knob_sm.png", 0, 10, 0, 10, "Fill Pitch Sweep (s)", "", "Fill Pitch Sweep (s)"},
    {683, 3, 199, 0, -1, 839, 44, "knob_sm.png", 0, 10, 0, 10, "Fill Pitch Curve (s)", "", "Fill Pitch Curve (s)"},
    {684, 0, 200, 0, -1, 901, 44, "knob_sm.png", 0, 24, 0, 240, "Fill Pitch Height (semi)", "",
     "Fill Pitch Height (semi)"},
    {685, 3, 201, 0, -1, 777, 103, "knob_sm.png", 0, 10, 0, 10, "Fill Amp Sweep (s)", "", "Fill Amp Sweep (s)"},
    {686, 3, 202, 0, -1, 839, 103, "knob_sm.png", 0, 10, 0, 10, "Fill Amp Curve (s)", "", "Fill Amp Curve (s)"},
    {703, kLayoutTextStyle, 0, 0, 0, 164, 66, nullptr},
    // The fill velocity editor: 16 columns (low byte), style bit 14, the text box's size.
    {704, 132, 2384, 0, 0x4010, 884, 96, "", 0, 100, 0, 100, "Fill Vel Seq", "", nullptr},
    {705, kLayoutMultiLevLinks, 2132, 0, 0, 0, 0, nullptr},
    {706, 0, 2148, 0, -1, 839, 156, "knob_sm.png", 0, 100, 0, 10, "Fill Amp Height %", "", "Fill Amp Height / Level"},
    {707, 27, 2419, G, -1, 944, 168, "switch_load2.png", 0, 1, 0, 1, "", "", "Load Fill Section Sub-Preset"},
    {708, kLayoutNotifyLink, 2419, 0, 90, 2525},
    {709, 27, 2420, G, -1, 997, 168, "switch_save2.png", 0, 1, 0, 1, "", "", kSaveFillTooltip},
    {710, kLayoutNotifyLink, 2420, 0, 95, 2525},
    {711, kLayoutAnimSettings, 0, 0, 0, 0, 0, nullptr, 1},
    {712, 41, 204, 0, -1, 984, 50, "fill_spd_opt.png", 6, 14, 6, 14, "Fill Speed",
     "1/4,1/8.,1/4T,1/8,1/16.,1/8T,1/16,1/16T,1/32,", "Fill Speed"},
    {713, kLayoutEndPanel, 0, 0, 0, 0, 0, ""},
};

TEST(Content0To713, MixerAndMidiPanelRecords) {
  for (const Want& w : kPanelRecords) expectRecord(w, "mixer and MIDI panels");
}

// Off-screen; the ninth lies where the first does.
const int kFillVelocityX[16] = {-773, -762, -751, -740, -729, -718, -707, -696,
                                -773, -1762, -1751, -1740, -1729, -1718, -1707, -1696};
// The sixteen knobs take records 687 to 702, between Fill Amp Curve at 686 and the text style
// record at 703.
constexpr int kFirstFillVelocity = 687;

TEST(Content0To713, FillVelocityKnobsAreTheLevelEditorsColumns) {
  // Steps count from 1 because the names do, so record, tag and x position subtract one: step 16
  // is record 702 with tag 2147, just below Fill Amp Height's 2148.
  for (int step = 1; step <= 16; ++step) {
    // Both strings must be named variables: the row keeps only their character pointers and is
    // read until expectRecord returns.
    const std::string name = "Fill Vel " + std::to_string(step);
    const std::string tooltip = "Fill Velocity Step " + std::to_string(step);
    expectRecord({kFirstFillVelocity + step - 1, 0, 2132 + step - 1, 0, -1, kFillVelocityX[step - 1], 227, "Knob.png",
                  0, 100, 0, 10, name.c_str(), "", tooltip.c_str()},
                 "fill velocity");
  }
  // The column count the editor reads from its aux covers exactly the sixteen knobs.
  EXPECT_EQ(VSTGUI_Layout[704].aux & 0xFF, 16);
}

// --- Derived per-tag values ------------------------------------------------------------------

TEST(Content0To713, ValueCurvesAndOptionCounts) {
  // In wanted the first number is a full tag; in kSound it is a member number that still needs the
  // drum's base.
  struct Derived {
    int tag, curve, options;
  };
  // The controls outside the drum blocks that are curved or have options. Fill Speed, tag 204, has
  // nine list entries for the values 6 to 14, hence 9.
  std::vector<Derived> wanted = {{45, 3, 0},   {198, 3, 0},  {199, 3, 0},  {201, 3, 0},
                                 {202, 3, 0},  {2167, 0, 16}, {204, 0, 9}};
  // Sound block members by member number.
  const Derived kSound[] = {{3, 3, 0},  {5, 2, 0},  {6, 0, 6},  {16, 2, 0}, {17, 0, 6}, {20, 3, 0},
                            {21, 3, 0}, {24, 3, 0}, {26, 3, 0}, {27, 3, 0}, {34, 0, 9}, {35, 2, 0}};
  for (int k = 0; k < kDrums; ++k) {
    // For the Snare, member 5 becomes tag 1834 with curve 2 and no options.
    for (const Derived& d : kSound) wanted.push_back({1789 + 40 * k + d.tag, d.curve, d.options});
    wanted.push_back({37 + k, 0, 8});    // Out
    wanted.push_back({2169 + k, 0, 9});  // Choke
  }
  // Taken after the special cases are complete and before the plain ones are added. A tag missing
  // here would also get the default row of 0 and 0, and the two rows would contradict each other.
  std::set<int> listed;
  for (const Derived& d : wanted) listed.insert(d.tag);
  // Every other control of the range is linear and has no options; the Bend toggle's
  // "LFO,HFO," names its states and quantises nothing.
  for (int i = 1; i <= kLastRecord; ++i) {
    const GUI_Layout_Rec& r = VSTGUI_Layout[i];
    // A curved control or option list newly added to the range fails through this default until it
    // has a row of its own above.
    if (isControlType(r.type) && !listed.count(r.tag())) wanted.push_back({r.tag(), 0, 0});
  }
  for (const Derived& d : wanted) {
    EXPECT_EQ(tables().GUI_Param_Contour[d.tag], d.curve) << "tag " << d.tag;
    EXPECT_EQ(tables().OptionCount[d.tag], d.options) << "tag " << d.tag;
  }
}

// --- The range as a whole --------------------------------------------------------------------

TEST(Content0To713, TheRangeNamesTheseBitmaps) {
  // The comparison is between whole sets, so a bitmap missing from the range fails as well as an
  // extra one. Names are case sensitive: "Knob.png" and "knob_sm.png" are separate entries.
  const std::set<std::string> wanted = {
      "BGD.png",          "PrgD.png",          "PrgU.png",           "switch_menu.png",  "LB.png",
      "LP.png",           "knob_sm.png",       "drum_panel.png",     "switch_copy.png",  "switch_paste.png",
      "switch_load.png",  "switch_save.png",   "hslider_med.png",    "AirBut.png",       "AirGate.png",
      "knob_sm_orange.png", "filt_types.png",  "lfohfo_opt.png",     "filt_types2.png",  "hard_panel.png",
      "switch_kick.png",  "mixer_panel.png",   "knob_lg.png",        "vslider_med.png",  "boost_led.png",
      "PkBar.png",        "num_slider_pan.png", "out_opt.png",       "choke_opt.png",    "midi_panel.png",
      "num_slider.png",   "switch_fill.png",   "flow_rate_opt.png",  "switch_pitchloop.png",
      "switch_sustain.png", "Knob.png",        "switch_load2.png",   "switch_save2.png", "fill_spd_opt.png",
  };
  std::set<std::string> named;
  for (int i = 0; i <= kLastRecord; ++i) {
    const GUI_Layout_Rec& r = VSTGUI_Layout[i];
    // Fonts are left out because their image is a reference and not a file name; the null test
    // must precede the look at the first character. Command records are included, which is how the
    // panel backgrounds get into the set.
    if (r.type != kLayoutFont && r.image && *r.image) named.insert(r.image);
  }
  EXPECT_EQ(named, wanted);
}

// The tables above pin every record of the range, each once.
TEST(Content0To713, TheCasesCoverEveryRecordOnce) {
  // The sum comes to 24 top level, 8 x 31 + 8 x 40 drum, 72 column, 34 panel and 16 velocity
  // records: 714. The Cymbal rows written out by hand are not added, as they repeat records
  // counted here.
  std::vector<int> indices;
  for (const Want& w : kTopLevel) indices.push_back(w.index);
  for (int k = 0; k < kDrums; ++k) {
    for (const DrumRecord& d : kDrumRecords) indices.push_back(drumRecord(k, d.i));
    for (const SoundRecord& s : kSoundRecords) indices.push_back(drumRecord(k, s.i));
  }
  for (const ColumnRecord& c : kColumnRecords)
    for (int k = 0; k < kDrums; ++k) indices.push_back(c.first + k);
  for (const Want& w : kPanelRecords) indices.push_back(w.index);
  for (int step = 0; step < 16; ++step) indices.push_back(kFirstFillVelocity + step);

  std::vector<int> seen(kLastRecord + 1, 0);
  for (int i : indices) {
    // Stops the test before the increment below could write outside the vector.
    ASSERT_TRUE(i >= 0 && i <= kLastRecord) << i;
    ++seen[i];
  }
  // A count of 0 is a record without a row, 2 or more a record claimed by several rows.
  for (int i = 0; i <= kLastRecord; ++i) EXPECT_EQ(seen[i], 1) << "record " << i;
}

}  // namespace
