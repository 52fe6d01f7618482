// The drum graph's layout table as data: record order, descriptors, the graph's sizes and
// the rules the builder relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "QX_DrumGraph.h"
#include "QX_DSPLayoutCheck.h"
#include "QX_EngineConstants.h"
#include "test_modules.h"

namespace {

// Counts all table entries, not just modules: 387 module records, eight group starts, eight group
// ends and the closing record of type 6833.
constexpr int kRecords = 404;
constexpr int kDrums = 8;
constexpr int kVoices = 16;
constexpr int kModulesPerVoice = 23;

// A drum's block is 29 records long: two modules before the group, the start marker, 23 voice
// modules, the end marker and two modules after it. The group of drum 7 therefore starts at 97 +
// 29 * 7 = 300 and ends at 324.
int groupStart(int k) { return 97 + 29 * k; }
int groupEnd(int k) { return 121 + 29 * k; }
// A descriptor's kind is read from two fields, and the input pin comes first. In a GUI slot the
// source is also a tag number, so the three tests below rule out slots before they look at the
// source; otherwise a slot would count as a tag input too.
bool isGuiSlot(const QX_DSPLink& d) { return d.inPin >= qx::kFirstGuiLinkPin; }
bool isTag(const QX_DSPLink& d) { return !isGuiSlot(d) && d.source < qx::kFirstFixedValueSource; }
// The source number is split into three consecutive ranges, tags, fixed values and modules, so a
// descriptor that is not a GUI slot matches exactly one of these tests.
bool isFixed(const QX_DSPLink& d) {
  return !isGuiSlot(d) && d.source >= qx::kFirstFixedValueSource &&
         d.source < qx::kFirstModuleSource;
}
bool isModuleSource(const QX_DSPLink& d) {
  return !isGuiSlot(d) && d.source >= qx::kFirstModuleSource;
}

// Copies the descriptors in front of the end mark. A list without a mark yields the whole array,
// which the check on clean list ends then reports. Not meant for group markers, whose first link
// holds a voice count instead of a pin.
std::vector<QX_DSPLink> descriptorsOf(const QX_DSPLayoutRecord& r) {
  std::vector<QX_DSPLink> out;
  for (const QX_DSPLink& d : r.links) {
    if (d.inPin == qx::kLinksEnd) break;
    out.push_back(d);
  }
  return out;
}

// Calls visit(record index, drum whose voice group holds the record or -1, descriptor)
// for every descriptor of every module record.
void forEachDescriptor(const std::function<void(int, int, const QX_DSPLink&)>& visit) {
  // Groups are numbered in order of appearance, so the first start marker opens drum 0. The number
  // goes back to -1 at the end marker, which is why the collector behind a group is visited as
  // lying outside it. Markers and the closing record have no descriptors to visit.
  int drum = -1, groupsSeen = 0;
  for (int r = 0; r < kRecords; ++r) {
    const QX_DSPLayoutRecord& rec = VSTDSP_Layout[r];
    if (rec.type == qx::kLayoutVoiceGroup) drum = groupsSeen++;
    else if (rec.type == qx::kLayoutGroupEnd) drum = -1;
    else if (rec.type < qx::kLayoutVoiceGroup)
      for (const QX_DSPLink& d : descriptorsOf(rec)) visit(r, drum, d);
  }
}

// Returns the first match, or -1 if there is none. For module types the first match is the only
// one, because no module type id occurs twice; for a group marker it would find drum 0's.
int recordOfType(int type) {
  for (int r = 0; r < kRecords; ++r)
    if (VSTDSP_Layout[r].type == type) return r;
  return -1;
}

// ---- Record order ---------------------------------------------------------------------

// A run of records: `count` records from `firstRecord` every `recordStep`, with type ids
// from `firstType` every `typeStep`.
struct RecordRun {
  // For example, {95, 8, 29, 6133, 1} stands for records 95, 124, 153 and so on up to 298, with
  // types 6133 to 6140. A type step of 0 repeats one id, as the group markers need.
  int firstRecord, count, recordStep, firstType, typeStep;
};

// Runs with a step above 1 interleave. Those from 95, 96, 97, 121, 122 and 123 step by 29 and
// frame the drum blocks, leaving 23 records open in each for the voice modules listed below. Those
// from 328 to 333 step by 6, so a drum's six strip modules stand together: drum 0 has 328 to 333,
// drum 1 has 334 to 339.
const RecordRun kRecordOrder[] = {
    {0, 1, 1, 6005, 0},    {1, 1, 1, 6008, 0},    {2, 8, 1, 6725, 1},    {10, 1, 1, 6715, 0},
    {11, 1, 1, 6766, 0},   {12, 1, 1, 6099, 0},   {13, 1, 1, 6032, 0},   {14, 1, 1, 6034, 0},
    {15, 8, 1, 6353, 1},   {23, 24, 1, 6073, 1},  {47, 1, 1, 6783, 0},   {48, 1, 1, 6016, 0},
    {49, 1, 1, 6560, 0},   {50, 8, 1, 6109, 1},   {58, 1, 1, 6037, 0},   {59, 1, 1, 6038, 0},
    {60, 1, 1, 6784, 0},   {61, 1, 1, 6039, 0},   {62, 1, 1, 6018, 0},   {63, 8, 1, 6767, 1},
    {71, 8, 1, 6775, 1},   {79, 1, 1, 6017, 0},   {80, 1, 1, 6561, 0},   {81, 1, 1, 6220, 0},
    {82, 1, 1, 6222, 0},   {83, 1, 1, 6221, 0},   {84, 8, 1, 6482, 1},   {92, 1, 1, 6021, 0},
    {93, 1, 1, 6023, 0},   {94, 1, 1, 6022, 0},   {95, 8, 29, 6133, 1},  {96, 8, 29, 6812, 1},
    {97, 8, 29, 6830, 0},  {121, 8, 29, 6831, 0}, {122, 8, 29, 6786, 1}, {123, 8, 29, 6167, 1},
    {327, 1, 1, 6020, 0},  {328, 8, 6, 6540, 1},  {329, 8, 6, 6321, 1},  {330, 8, 6, 6333, 1},
    {331, 8, 6, 6311, 1},  {332, 8, 6, 6343, 1},  {333, 8, 6, 6271, 1},  {376, 8, 1, 6297, 1},
    {384, 8, 1, 6141, 1},  {392, 8, 1, 6179, 1},  {400, 1, 1, 6740, 0},  {401, 1, 1, 6741, 0},
    {402, 1, 1, 6284, 0},  {403, 1, 1, 6833, 0},
};

// Module m of drum k's voice has type id base + k * perDrum.
struct VoiceType {
  // perDrum is the number of voice positions that share one run of ids. Six positions use the run
  // from 6432, so drum 0 has 6432 to 6437 and drum 1 goes on at 6438; position 3 of drum 7 is 6432
  // + 7 * 6 = 6474.
  int base, perDrum;
};
const VoiceType kVoiceTypes[kModulesPerVoice] = {
    {6052, 1}, {6060, 1}, {6507, 3}, {6432, 6}, {6508, 3}, {6433, 6}, {6253, 1}, {6509, 3},
    {6434, 6}, {6643, 2}, {6385, 2}, {6497, 1}, {6435, 6}, {6384, 2}, {6436, 6}, {6437, 6},
    {6261, 1}, {6644, 2}, {6117, 1}, {6400, 1}, {6408, 1}, {6125, 1}, {6669, 1},
};

std::vector<int> expectedRecordTypes() {
  // -1 marks a record that no list names. The caller checks for it, so a gap in the lists is told
  // apart from a wrong type in the table.
  std::vector<int> types(kRecords, -1);
  auto place = [&](int r, int type) {
    // Runs and voice modules must not overlap. A clash is reported here and the later entry then
    // overwrites the earlier one, so the type comparison may fail for that record as well.
    EXPECT_EQ(types[r], -1) << "record " << r << " listed twice";
    types[r] = type;
  };
  for (const RecordRun& run : kRecordOrder)
    for (int i = 0; i < run.count; ++i)
      place(run.firstRecord + i * run.recordStep, run.firstType + i * run.typeStep);
  // Voice modules start one record after the group marker, at 98 for drum 0; module 22 of drum 0
  // lands on 120, just before the end marker at 121.
  for (int k = 0; k < kDrums; ++k)
    for (int m = 0; m < kModulesPerVoice; ++m)
      place(98 + 29 * k + m, kVoiceTypes[m].base + k * kVoiceTypes[m].perDrum);
  return types;
}

TEST(DrumLayoutTable, RecordsComeInTheirOrder) {
  // Has to hold before the loop, which indexes the table up to kRecords without a bound check. The
  // other tests run that far as well.
  ASSERT_EQ(VSTDSP_LayoutCount, kRecords);
  const std::vector<int> expected = expectedRecordTypes();
  for (int r = 0; r < kRecords; ++r) {
    ASSERT_NE(expected[r], -1) << "record " << r << " is not listed";
    EXPECT_EQ(VSTDSP_Layout[r].type, expected[r]) << "record " << r;
  }
}

TEST(DrumLayoutTable, EightVoiceGroupsOfSixteenVoicesAndNoReferences) {
  std::vector<int> groupRecords;
  for (int r = 0; r < kRecords; ++r) {
    const int type = VSTDSP_Layout[r].type;
    EXPECT_NE(type, qx::kLayoutReference) << "record " << r;
    if (type == qx::kLayoutVoiceGroup || type == qx::kLayoutGroupEnd) groupRecords.push_back(r);
  }
  // Guards the indexing below, which reads the list as alternating start and end markers: entries
  // 0 and 1 belong to drum 0, entries 14 and 15 to drum 7.
  ASSERT_EQ(groupRecords.size(), 2u * kDrums);
  for (int k = 0; k < kDrums; ++k) {
    EXPECT_EQ(groupRecords[2 * k], groupStart(k));
    EXPECT_EQ(groupRecords[2 * k + 1], groupEnd(k));
    // In a group's start record the first link is no connection: its input pin field holds the
    // number of voices to build.
    EXPECT_EQ(VSTDSP_Layout[groupStart(k)].links[0].inPin, kVoices) << "drum " << k;
  }
}

TEST(DrumLayoutTable, EveryModuleRecordHasItsOwnTypeId) {
  std::set<int> seen;
  int moduleRecords = 0;
  for (int r = 0; r < kRecords; ++r) {
    const int type = VSTDSP_Layout[r].type;
    // Markers are left out because their ids repeat by design, once for each of the eight groups.
    if (type >= qx::kLayoutVoiceGroup) continue;
    ++moduleRecords;
    EXPECT_TRUE(seen.insert(type).second) << "type " << type << " at record " << r;
  }
  // 95 records before the drums, 8 * 27 in the drum blocks without their markers, 1 + 48 + 24 for
  // the strips and what follows them, and the last 3 make 387.
  EXPECT_EQ(moduleRecords, 387);
}

// A descriptor list ends at its first 255, and nothing follows it.
TEST(DrumLayoutTable, DescriptorListsEndCleanly) {
  for (int r = 0; r < kRecords; ++r) {
    const QX_DSPLayoutRecord& rec = VSTDSP_Layout[r];
    if (rec.type >= qx::kLayoutVoiceGroup) continue;
    const size_t used = descriptorsOf(rec).size();
    // At least one slot must remain for the end mark. Stopping here also keeps the fill check
    // below from passing on a full list simply because it has nothing to look at.
    ASSERT_LT(used, 80u) << "record " << r;
    for (size_t i = used; i < 80; ++i)
      EXPECT_EQ(rec.links[i].inPin, qx::kLinksEnd) << "record " << r << " slot " << i;
  }
}

// ---- Descriptors ----------------------------------------------------------------------

QX_DSPLink tag(int pin, int n) { return dwtest::tagLink(pin, n); }
// The argument is an index into the fixed values, not the source number stored in the descriptor;
// the source range's base comes on top of it.
QX_DSPLink fixed(int pin, int entry) { return dwtest::fixedLink(pin, entry); }
// The receiving pin comes first, then the sending module's type id and its output, so from(19,
// 6008, 1) reads output 1 of 6008 into pin 19.
QX_DSPLink from(int pin, int type, int out) { return dwtest::moduleLink(pin, type, out); }
// The first argument is the slot number rather than an input pin, and the second is the tag. The
// trailing 0 is the flag that the GUI link test expects on each slot in the table.
QX_DSPLink slot(int s, int n) { return dwtest::guiLink(s, n, 0); }

// Descriptor `position` of the record of `type`; `last` marks the record's final one.
struct DescriptorCase {
  int type;
  // Counts descriptors from 0 in list order and is not the pin: position 10 of type 6715 is the
  // link into pin 17.
  int position;
  QX_DSPLink want;
  // Also fixes the length of the list. With last set at position 9, the record must have exactly
  // ten descriptors, so an added or dropped link is noticed even if its own position is not
  // listed.
  bool last = false;
};
constexpr bool kLast = true;

// A selection, not the full table: for modules built per drum it mostly gives the first and the
// last drum, and for long runs the two ends. Type 6073, for instance, lists positions 1 and 64,
// which take tags 205 and 268 into pins 9 and 72. Tag ranges do not always rise with the type id:
// 6074 starts at 333 and 6075 at 269. Positions left out are not compared, so a change there can
// pass this table.
const DescriptorCase kDescriptors[] = {
    // constant sources
    {6005, 0, fixed(0, 0)}, {6005, 4, fixed(4, 134)}, {6005, 16, fixed(16, 152), kLast},
    {6008, 0, fixed(0, 0)}, {6008, 25, fixed(25, 25)}, {6008, 26, fixed(26, 154)},
    {6008, 42, fixed(42, 156), kLast},
    // note input and clock
    {6725, 0, from(19, 6008, 1), kLast}, {6732, 0, from(19, 6008, 1), kLast},
    {6715, 0, from(1, 6008, 1)}, {6715, 1, tag(0, 2109)}, {6715, 2, tag(4, 2110)},
    {6715, 3, tag(10, 398)}, {6715, 10, tag(17, 1784)}, {6715, 11, tag(18, 204)},
    {6715, 12, from(20, 6008, 2)}, {6715, 21, from(29, 6008, 2), kLast},
    {6766, 0, tag(0, 2317)}, {6766, 4, from(9, 6715, 18)}, {6766, 5, tag(10, 190)},
    {6766, 12, tag(17, 197)}, {6766, 13, tag(20, 198)}, {6766, 18, tag(25, 203)},
    {6766, 19, tag(27, 2167)}, {6766, 21, tag(29, 2148)}, {6766, 22, tag(30, 2132)},
    {6766, 37, tag(45, 2147)}, {6766, 38, slot(0, 2384), kLast},
    {6099, 0, tag(0, 54)}, {6099, 7, tag(7, 61), kLast},
    {6032, 0, tag(0, 2321)}, {6032, 1, tag(20, 174)}, {6032, 2, tag(40, 401)},
    {6032, 23, tag(47, 1787)}, {6032, 24, tag(10, 1820)}, {6032, 25, tag(30, 1819)},
    {6032, 39, tag(37, 2099), kLast},
    {6034, 0, tag(0, 2166)}, {6034, 1, tag(40, 1791)}, {6034, 15, tag(47, 2071)},
    {6034, 16, tag(10, 45)}, {6034, 17, tag(30, 2177)}, {6034, 31, tag(37, 2184), kLast},
    // sequencer
    {6353, 0, tag(1, 397)}, {6353, 2, from(7, 6715, 10)}, {6353, 5, from(3, 6008, 1)},
    {6353, 6, from(4, 6766, 39)}, {6353, 9, slot(0, 2360), kLast},
    {6354, 6, from(4, 6766, 39)}, {6355, 6, tag(4, 2165)},
    {6360, 0, tag(1, 1783)}, {6360, 1, from(6, 6715, 0)}, {6360, 2, from(7, 6715, 17)},
    {6360, 3, tag(9, 2109)}, {6360, 4, tag(8, 2164)}, {6360, 5, from(3, 6008, 8)},
    {6360, 6, tag(4, 2165)}, {6360, 7, from(29, 6008, 2)}, {6360, 8, from(30, 6766, 9)},
    {6360, 9, slot(0, 2367), kLast},
    {6073, 0, from(0, 6353, 0)}, {6073, 1, tag(9, 205)}, {6073, 64, tag(72, 268), kLast},
    {6074, 1, tag(9, 333)}, {6074, 64, tag(72, 396), kLast},
    {6075, 1, tag(9, 269)}, {6075, 64, tag(72, 332), kLast},
    {6094, 0, from(0, 6360, 0)}, {6094, 1, tag(9, 1591)}, {6094, 64, tag(72, 1654)},
    {6095, 64, tag(72, 1782)}, {6096, 64, tag(72, 1718), kLast},
    {6783, 0, tag(0, 91)}, {6783, 7, tag(7, 140)}, {6783, 8, from(10, 6074, 0)},
    {6783, 15, from(17, 6095, 0)}, {6783, 16, from(20, 6353, 1)}, {6783, 23, from(27, 6360, 1)},
    {6783, 24, from(29, 6715, 1)}, {6783, 25, tag(30, 398)}, {6783, 32, tag(37, 1784)},
    {6783, 33, tag(40, 89)}, {6783, 40, tag(47, 138)}, {6783, 41, tag(50, 92)},
    {6783, 48, tag(57, 141)}, {6783, 49, from(60, 6032, 0)}, {6783, 56, from(67, 6032, 7)},
    {6783, 57, tag(70, 2149)}, {6783, 64, tag(77, 2156), kLast},
    {6016, 0, from(0, 6032, 0)}, {6016, 8, from(10, 6783, 10)}, {6016, 16, tag(20, 90)},
    {6016, 23, tag(27, 139)}, {6016, 24, from(30, 6783, 20)}, {6016, 32, tag(40, 88)},
    {6016, 39, tag(47, 137), kLast},
    {6560, 0, from(0, 6005, 3)}, {6560, 1, from(1, 6715, 0)}, {6560, 2, from(2, 6005, 0)},
    {6560, 3, from(5, 6008, 2)}, {6560, 4, from(29, 6016, 0)}, {6560, 11, from(36, 6016, 7)},
    {6560, 12, from(39, 6016, 10)}, {6560, 27, from(56, 6016, 27)},
    {6560, 28, from(17, 6783, 0)}, {6560, 29, from(18, 6783, 1)}, {6560, 30, from(27, 6783, 2)},
    {6560, 35, from(48, 6783, 7)}, {6560, 36, from(58, 6008, 10), kLast},
    {6109, 0, from(0, 6560, 0)}, {6109, 1, from(1, 6016, 30), kLast},
    {6116, 0, from(0, 6560, 7)}, {6116, 1, from(1, 6016, 37), kLast},
    {6037, 0, tag(0, 2320)}, {6037, 1, tag(10, 182)}, {6037, 2, tag(20, 402)},
    {6037, 3, tag(30, 63)}, {6037, 29, tag(17, 189)}, {6037, 30, tag(27, 1788)},
    {6037, 31, tag(37, 84), kLast},
    {6038, 3, tag(30, 62)}, {6038, 31, tag(37, 83), kLast},
    {6784, 0, tag(0, 142)}, {6784, 7, tag(7, 170)}, {6784, 8, tag(10, 143)},
    {6784, 16, tag(20, 144)}, {6784, 24, tag(30, 145)}, {6784, 31, tag(37, 173)},
    {6784, 32, tag(40, 399)}, {6784, 39, tag(47, 1785)}, {6784, 40, from(50, 6074, 0)},
    {6784, 47, from(57, 6095, 0), kLast},
    {6039, 0, tag(0, 21)}, {6039, 1, from(10, 6034, 10)}, {6039, 2, from(30, 6766, 8)},
    {6039, 21, tag(7, 28)}, {6039, 22, from(17, 6034, 17)}, {6039, 23, from(37, 6766, 8), kLast},
    {6018, 0, from(0, 6039, 0)}, {6018, 8, tag(10, 29)}, {6018, 16, tag(20, 1818)},
    {6018, 24, tag(30, 1828)}, {6018, 32, tag(40, 1827)}, {6018, 39, tag(47, 2107), kLast},
    // triggers and switches
    {6767, 0, from(0, 6073, 0)}, {6767, 1, from(1, 6784, 0)}, {6767, 2, from(2, 6784, 20)},
    {6767, 3, from(3, 6037, 0)}, {6767, 4, from(4, 6038, 0)}, {6767, 5, tag(5, 86)},
    {6767, 6, from(6, 6109, 0)}, {6767, 7, from(7, 6075, 0)}, {6767, 8, tag(8, 400)},
    {6767, 9, tag(9, 2112)}, {6767, 10, tag(10, 2113)}, {6767, 11, from(11, 6715, 1)},
    {6767, 12, tag(12, 398)}, {6767, 13, from(29, 6353, 0)}, {6767, 14, tag(30, 2185)},
    {6767, 15, tag(31, 2193)}, {6767, 16, tag(32, 2201)}, {6767, 17, tag(34, 2209), kLast},
    {6774, 0, from(0, 6094, 0)}, {6774, 2, from(2, 6784, 27)}, {6774, 5, tag(5, 135)},
    {6774, 7, from(7, 6096, 0)}, {6774, 8, tag(8, 1786)}, {6774, 12, tag(12, 1784)},
    {6774, 17, tag(34, 2216), kLast},
    {6775, 0, from(0, 6766, 0)}, {6775, 1, from(1, 6767, 0)}, {6775, 2, from(2, 6766, 20)},
    {6775, 3, tag(3, 190)}, {6775, 4, from(4, 6766, 30)}, {6775, 5, from(5, 6784, 30)},
    {6775, 6, tag(9, 46)}, {6775, 7, tag(10, 54)}, {6775, 8, from(11, 6099, 0)},
    {6775, 9, tag(14, 2169)}, {6775, 10, tag(19, 1792)}, {6775, 11, tag(20, 87)},
    {6775, 12, from(21, 6109, 0)}, {6775, 13, from(22, 6784, 10)}, {6775, 14, from(23, 6032, 0)},
    {6775, 15, tag(29, 1809)}, {6775, 16, tag(30, 1811)}, {6775, 17, tag(32, 1808)},
    {6775, 18, tag(33, 2117)}, {6775, 19, tag(39, 1818)}, {6775, 20, slot(0, 2352), kLast},
    {6782, 1, from(1, 6774, 0)}, {6782, 10, tag(19, 2072)}, {6782, 11, tag(20, 136)},
    {6782, 18, tag(33, 2131)}, {6782, 19, tag(39, 2098)}, {6782, 20, slot(0, 2359), kLast},
    {6017, 0, from(0, 6032, 10)}, {6017, 7, from(7, 6032, 17)}, {6017, 8, tag(10, 1821)},
    {6017, 16, tag(20, 1801)}, {6017, 24, tag(30, 1822)}, {6017, 32, tag(40, 1826)},
    {6017, 39, tag(47, 2106), kLast},
    {6561, 0, from(0, 6005, 3)}, {6561, 4, from(29, 6005, 2)}, {6561, 11, from(36, 6005, 2)},
    {6561, 12, from(39, 6017, 0)}, {6561, 20, from(49, 6017, 10)},
    {6561, 28, from(17, 6775, 2)}, {6561, 35, from(48, 6782, 2), kLast},
    {6220, 0, from(0, 6017, 20)}, {6220, 8, from(10, 6008, 0)}, {6220, 15, from(17, 6008, 7)},
    {6220, 16, from(29, 6561, 0)}, {6220, 23, from(36, 6561, 7), kLast},
    {6222, 0, from(0, 6017, 30)}, {6221, 7, from(7, 6017, 47)},
    {6482, 0, tag(0, 0)}, {6482, 1, slot(1, 0), kLast},
    {6489, 0, tag(0, 7)}, {6489, 1, slot(1, 7), kLast},
    {6021, 0, tag(0, 1789)}, {6021, 8, tag(10, 1804)}, {6021, 16, tag(20, 1799)},
    {6021, 24, tag(30, 1803)}, {6021, 31, tag(37, 2083), kLast},
    {6023, 0, tag(0, 1825)}, {6023, 8, tag(10, 1796)}, {6023, 16, tag(20, 1807)},
    {6023, 23, tag(27, 2087), kLast},
    {6022, 0, from(61, 6008, 2)}, {6022, 1, tag(0, 1824)}, {6022, 9, tag(10, 1794)},
    {6022, 17, tag(20, 1805)}, {6022, 24, tag(27, 2085), kLast},
    // drum blocks
    {6133, 0, from(0, 6022, 0)}, {6133, 1, from(1, 6221, 0)}, {6133, 2, from(56, 6775, 3)},
    {6133, 3, from(59, 6008, 0)}, {6133, 4, from(60, 6008, 11), kLast},
    {6140, 0, from(0, 6022, 7)}, {6140, 2, from(56, 6782, 3)},
    {6812, 0, from(0, 6775, 0)}, {6812, 1, from(50, 6775, 20)}, {6812, 8, from(57, 6782, 20)},
    {6812, 9, from(31, 6725, 1), kLast},
    {6819, 1, from(50, 6775, 27)}, {6819, 8, from(57, 6782, 27)},
    {6819, 9, from(31, 6732, 1), kLast},
    {6786, 0, from(0, 6669, 0)}, {6786, 1, from(1, 6408, 0), kLast},
    {6793, 0, from(0, 6676, 0)}, {6793, 1, from(1, 6415, 0), kLast},
    {6167, 0, from(0, 6222, 0)}, {6167, 1, from(1, 6005, 2)}, {6167, 2, from(2, 6786, 0), kLast},
    {6174, 0, from(0, 6222, 7)}, {6174, 2, from(2, 6793, 0), kLast},
    // drum 0's voice
    {6052, 0, from(0, 6812, 2), kLast},
    {6060, 0, from(0, 6812, 2)}, {6060, 1, tag(9, 1810), kLast},
    {6507, 0, from(0, 6812, 1)}, {6507, 1, from(3, 6034, 0), kLast},
    {6432, 0, from(0, 6482, 0)}, {6432, 1, from(1, 6008, 0)}, {6432, 2, from(2, 6812, 0)},
    {6432, 3, from(3, 6507, 0), kLast},
    {6508, 2, tag(4, 1790), kLast},
    {6433, 1, from(1, 6008, 1)}, {6433, 3, from(3, 6508, 0), kLast},
    {6253, 0, from(0, 6432, 0)}, {6253, 1, from(1, 6433, 0)}, {6253, 2, from(2, 6021, 0), kLast},
    {6509, 2, tag(4, 1793), kLast},
    {6434, 1, from(1, 6008, 2)}, {6434, 3, from(3, 6509, 0)}, {6434, 4, tag(6, 1799), kLast},
    {6643, 0, from(0, 6434, 0)}, {6643, 1, from(2, 6022, 10)}, {6643, 2, from(3, 6023, 10)},
    {6643, 3, from(4, 6005, 0)}, {6643, 4, tag(5, 1795)}, {6643, 5, from(6, 6008, 0)},
    {6643, 7, from(8, 6008, 0)}, {6643, 8, from(11, 6812, 0), kLast},
    {6385, 0, from(0, 6643, 0)}, {6385, 1, from(2, 6021, 20)}, {6385, 2, from(3, 6812, 0)},
    {6385, 3, tag(4, 1797)}, {6385, 4, tag(6, 1798), kLast},
    {6497, 0, from(0, 6220, 0)}, {6497, 1, from(3, 6812, 1)}, {6497, 2, from(4, 6034, 0)},
    {6497, 3, tag(5, 1800), kLast},
    {6435, 1, from(1, 6008, 3)}, {6435, 3, from(3, 6497, 0)}, {6435, 4, tag(6, 1803), kLast},
    {6384, 0, from(0, 6435, 0)}, {6384, 1, from(2, 6021, 30)}, {6384, 3, tag(6, 1802), kLast},
    {6436, 1, from(1, 6008, 4)}, {6436, 3, from(3, 6507, 0)}, {6436, 4, tag(6, 1810), kLast},
    {6437, 1, from(1, 6008, 5)}, {6437, 3, from(3, 6507, 0)}, {6437, 4, tag(6, 1810), kLast},
    {6261, 0, from(0, 6436, 0)}, {6261, 1, from(1, 6437, 0)}, {6261, 2, from(2, 6021, 10), kLast},
    {6644, 0, from(0, 6261, 0)}, {6644, 1, from(2, 6022, 20)}, {6644, 2, from(3, 6023, 20)},
    {6644, 4, tag(5, 1806)}, {6644, 8, from(11, 6812, 0), kLast},
    {6117, 0, from(0, 6253, 0)}, {6117, 1, from(1, 6384, 0)}, {6117, 2, from(2, 6385, 0), kLast},
    {6400, 0, from(0, 6117, 0)}, {6400, 1, from(2, 6052, 0)}, {6400, 2, from(3, 6812, 0)},
    {6400, 3, from(5, 6008, 20)}, {6400, 4, from(6, 6775, 1), kLast},
    {6408, 0, from(0, 6644, 0)}, {6408, 1, from(2, 6060, 0)}, {6408, 3, from(4, 6775, 11)},
    {6408, 4, from(5, 6775, 10)}, {6408, 5, from(6, 6775, 9)}, {6408, 6, from(19, 6400, 0), kLast},
    {6125, 0, from(0, 6400, 0)}, {6125, 1, from(1, 6408, 0)}, {6125, 2, tag(21, 2116)},
    {6125, 3, from(41, 6008, 0), kLast},
    {6669, 0, from(29, 6408, 0)}, {6669, 1, from(0, 6125, 0)}, {6669, 2, from(2, 6133, 0)},
    {6669, 3, from(3, 6023, 0)}, {6669, 4, from(4, 6005, 0)}, {6669, 5, tag(5, 1823)},
    {6669, 6, from(6, 6008, 0)}, {6669, 7, from(7, 6008, 0)}, {6669, 8, from(11, 6812, 0), kLast},
    // drum 7's voice
    {6059, 0, from(0, 6819, 2), kLast}, {6067, 1, tag(9, 2090), kLast},
    {6530, 0, from(0, 6819, 1)}, {6530, 1, from(3, 6034, 7)}, {6530, 2, tag(4, 2073), kLast},
    {6474, 0, from(0, 6489, 0)}, {6474, 3, from(3, 6528, 0), kLast},
    {6479, 1, from(1, 6008, 5)}, {6479, 2, from(2, 6819, 0)}, {6479, 3, from(3, 6528, 0)},
    {6479, 4, tag(6, 2090), kLast},
    {6657, 0, from(0, 6476, 0)}, {6657, 1, from(2, 6022, 17)}, {6657, 4, tag(5, 2075)},
    {6658, 0, from(0, 6268, 0)}, {6658, 2, from(3, 6023, 27)}, {6658, 4, tag(5, 2086)},
    {6399, 0, from(0, 6657, 0)}, {6399, 1, from(2, 6021, 27)}, {6399, 4, tag(6, 2078), kLast},
    {6398, 0, from(0, 6477, 0)}, {6398, 1, from(2, 6021, 37)}, {6398, 3, tag(6, 2082), kLast},
    {6504, 0, from(0, 6220, 7)}, {6504, 3, tag(5, 2080), kLast},
    {6124, 1, from(1, 6398, 0)}, {6124, 2, from(2, 6399, 0), kLast},
    {6407, 1, from(2, 6059, 0)}, {6407, 4, from(6, 6782, 1), kLast},
    {6415, 3, from(4, 6782, 11)}, {6415, 6, from(19, 6407, 0), kLast},
    {6132, 2, tag(21, 2130)},
    {6676, 0, from(29, 6415, 0)}, {6676, 1, from(0, 6132, 0)}, {6676, 2, from(2, 6140, 0)},
    {6676, 3, from(3, 6023, 7)}, {6676, 5, tag(5, 2103)}, {6676, 8, from(11, 6819, 0), kLast},
    // channel strips and outputs
    {6020, 0, tag(0, 1817)}, {6020, 7, tag(7, 2097)}, {6020, 8, from(59, 6008, 2), kLast},
    {6540, 0, from(0, 6167, 0)}, {6540, 1, from(9, 6775, 19), kLast},
    {6547, 0, from(0, 6174, 0)}, {6547, 1, from(9, 6782, 19), kLast},
    {6321, 0, from(0, 6540, 0), kLast}, {6328, 0, from(0, 6547, 0), kLast},
    {6333, 0, from(0, 6321, 0)}, {6333, 1, tag(1, 1814)}, {6333, 2, tag(2, 1812)},
    {6333, 3, tag(3, 1813)}, {6333, 4, from(19, 6775, 19), kLast},
    {6340, 1, tag(1, 2094)}, {6340, 4, from(19, 6782, 19), kLast},
    {6311, 0, from(0, 6333, 0), kLast}, {6318, 0, from(0, 6340, 0), kLast},
    {6343, 0, from(0, 6311, 0)}, {6343, 1, from(1, 6020, 0)}, {6343, 2, tag(2, 1815)},
    {6343, 3, tag(4, 1816)}, {6343, 4, from(9, 6775, 19), kLast},
    {6350, 1, from(1, 6020, 7)}, {6350, 3, tag(4, 2096)},
    {6271, 0, from(0, 6167, 0)}, {6271, 1, from(1, 6167, 0)}, {6271, 2, from(2, 6018, 20)},
    {6271, 3, from(4, 6343, 0)}, {6271, 4, from(19, 6008, 2), kLast},
    {6278, 2, from(2, 6018, 27)}, {6278, 3, from(4, 6350, 0)},
    {6297, 0, from(0, 6271, 0)}, {6297, 1, from(2, 6018, 30)}, {6297, 2, from(3, 6018, 40)},
    {6297, 3, from(9, 6008, 2), kLast}, {6304, 2, from(3, 6018, 47)},
    {6141, 0, from(0, 6297, 0)}, {6141, 1, from(1, 6786, 1)}, {6141, 2, tag(21, 2116)},
    {6141, 3, from(41, 6008, 10), kLast},
    {6148, 1, from(1, 6793, 1)}, {6148, 2, tag(21, 2130)},
    {6179, 0, from(0, 6109, 0)}, {6179, 1, from(1, 6016, 40)}, {6179, 2, from(2, 6018, 10)},
    {6179, 3, from(19, 6008, 36)}, {6179, 4, from(20, 6008, 5), kLast},
    {6186, 1, from(1, 6016, 47)}, {6186, 2, from(2, 6018, 17)},
    {6740, 0, from(0, 6141, 0)}, {6740, 3, from(3, 6144, 0)}, {6740, 4, from(9, 6008, 0)},
    {6740, 5, from(14, 6008, 6)}, {6740, 6, tag(19, 21)}, {6740, 7, tag(29, 2177)},
    {6740, 12, tag(22, 24)}, {6740, 13, tag(32, 2180)}, {6740, 14, slot(1, 2516)},
    {6740, 17, slot(4, 2519), kLast},
    {6741, 0, from(0, 6145, 0)}, {6741, 3, from(3, 6148, 0)}, {6741, 6, tag(19, 25)},
    {6741, 7, tag(29, 2181)}, {6741, 13, tag(32, 2184)}, {6741, 14, slot(1, 2520)},
    {6741, 17, slot(4, 2523), kLast},
    {6284, 0, from(0, 6141, 0)}, {6284, 1, from(10, 6179, 0)}, {6284, 2, from(20, 6018, 0)},
    {6284, 3, tag(30, 37)}, {6284, 28, from(7, 6148, 0)}, {6284, 29, from(17, 6186, 0)},
    {6284, 30, from(27, 6018, 7)}, {6284, 31, tag(37, 44)}, {6284, 32, from(63, 6008, 8), kLast},
};

TEST(DrumLayoutTable, DescriptorsAsListed) {
  for (const DescriptorCase& c : kDescriptors) {
    // Looked up by type rather than by record index, so these cases stay valid when records move;
    // the order has its own test.
    const int r = recordOfType(c.type);
    ASSERT_GE(r, 0) << "type " << c.type;
    const std::vector<QX_DSPLink> d = descriptorsOf(VSTDSP_Layout[r]);
    // Stops before the access below when the list is shorter than the case expects.
    ASSERT_LT(c.position, int(d.size())) << "type " << c.type << " position " << c.position;
    const QX_DSPLink& got = d[c.position];
    const std::string where =
        "type " + std::to_string(c.type) + " position " + std::to_string(c.position);
    EXPECT_EQ(got.inPin, c.want.inPin) << where;
    EXPECT_EQ(got.sourcePin, c.want.sourcePin) << where;
    EXPECT_EQ(got.source, c.want.source) << where;
    if (c.last) {
      EXPECT_EQ(int(d.size()), c.position + 1) << where;
    }
  }
}

// ---- Whole-table facts ----------------------------------------------------------------

TEST(DrumLayoutTable, LargestPinsAndTags) {
  // Each maximum is taken over the descriptors where the field has that meaning. A source pin
  // counts for module sources only, since for tags and fixed values it names no module output.
  int maxInPin = 0, maxSourcePin = 0, maxInputTag = 0;
  forEachDescriptor([&](int, int, const QX_DSPLink& d) {
    // Slots must be skipped: their pin numbers start at kFirstGuiLinkPin, and their tags go up to
    // 2523, so they would hide both the largest real pin and the largest input tag.
    if (isGuiSlot(d)) return;
    maxInPin = std::max(maxInPin, int(d.inPin));
    if (isModuleSource(d)) maxSourcePin = std::max(maxSourcePin, int(d.sourcePin));
    if (isTag(d)) maxInputTag = std::max(maxInputTag, int(d.source));
  });
  // Pin 77 is the last input of type 6783, output 47 is read for instance from 6017 by 6221, and
  // tag 2321 feeds pin 0 of 6032.
  EXPECT_EQ(maxInPin, 77);
  EXPECT_EQ(maxSourcePin, 47);
  EXPECT_EQ(maxInputTag, 2321);
}

TEST(DrumLayoutTable, GuiLinksAndFixedEntries) {
  int guiLinks = 0;
  std::set<int> entries;
  forEachDescriptor([&](int r, int, const QX_DSPLink& d) {
    if (isGuiSlot(d)) {
      ++guiLinks;
      EXPECT_EQ(d.sourcePin, 0) << "flag at record " << r;
    } else if (isFixed(d)) {
      // The base is taken off to get back the index that fixed() takes, so the listed numbers can
      // be compared with the descriptor cases.
      entries.insert(d.source - qx::kFirstFixedValueSource);
    }
  });
  // One slot for each drum in the families from 6353, 6482 and 6775 gives 24, type 6766 adds one,
  // and 6740 and 6741 add four each.
  EXPECT_EQ(guiLinks, 33);
  // Together with 0 to 25, added below, these are all the entries in use. Sets are compared, so
  // the test fails when an entry is newly used as well as when the last use of one goes away, but
  // not when only the number of uses changes.
  std::set<int> listed = {50, 55, 57, 59, 67, 93, 107, 128, 129, 130, 133, 134,
                          146, 147, 148, 149, 150, 152, 154, 155, 156};
  for (int e = 0; e <= 25; ++e) listed.insert(e);
  EXPECT_EQ(entries, listed);
}

// Tags 0..7 hold the element file paths: each reaches its drum's element loader only.
TEST(DrumLayoutTable, ElementPathTagsFeedOneInputAndOneSlot) {
  // Inputs and slots are gathered apart because the same tag number appears in both: tag 0 goes
  // into pin 0 of type 6482 and also has slot 1 of that record.
  std::map<int, std::vector<std::pair<int, int>>> inputs, slots;  // tag -> (type, pin)
  forEachDescriptor([&](int r, int, const QX_DSPLink& d) {
    if (d.source > 7 || (!isGuiSlot(d) && !isTag(d))) return;
    (isGuiSlot(d) ? slots : inputs)[d.source].push_back({VSTDSP_Layout[r].type, d.inPin});
  });
  for (int k = 0; k < kDrums; ++k) {
    // Comparing the whole list proves the single use: a second reader of the path tag anywhere in
    // the table would add an entry and fail.
    EXPECT_EQ(inputs[k], (std::vector<std::pair<int, int>>{{6482 + k, 0}})) << "tag " << k;
    ASSERT_EQ(slots[k].size(), 1u) << "tag " << k;
    EXPECT_EQ(slots[k][0].first, 6482 + k);
  }
}

// A voice allocator feeds only its own voice group, and a collector gathers only from
// its own drum's group.
TEST(DrumLayoutTable, VoiceSourcesStayWithTheirDrum) {
  // Two passes are needed, because the strips and collectors name their sources by type id alone.
  // The first pass notes which drum each voice type belongs to, which is unambiguous as no type id
  // is used twice; the second checks the links.
  std::map<int, int> drumOfVoiceType;
  forEachDescriptor([&](int r, int drum, const QX_DSPLink&) {
    if (drum >= 0) drumOfVoiceType[VSTDSP_Layout[r].type] = drum;
  });
  forEachDescriptor([&](int r, int drum, const QX_DSPLink& d) {
    if (!isModuleSource(d)) return;
    const int type = VSTDSP_Layout[r].type;
    // Outside the groups drum is -1, which would ask for type 6811. No record has that type, so an
    // allocator linked to a module outside the voice groups fails here too.
    if (qx::isAllocatorType(d.source)) {
      EXPECT_EQ(d.source, 6812 + drum) << "record " << r;
    }
    if (qx::isCollectorType(type)) {
      // The collectors run from 6786 for drum 0 to 6793 for drum 7. at() throws for a source that
      // is not a voice module, so such a link ends the test instead of passing as drum 0.
      EXPECT_EQ(drumOfVoiceType.at(d.source), type - 6786) << "record " << r;
    }
  });
}

// Each tag descriptor gives one link: outside the groups directly, inside a group once,
// for voice 0, as a fan-out to all voices.
TEST(DrumLayoutTable, TagLinksOfTheBuild) {
  // Counts descriptors in the table and does not multiply by the voices: a tag read inside a group
  // adds 1 here, although it serves 16 voices.
  int tagLinks = 0, hostMidiLinks = 0;
  forEachDescriptor([&](int, int, const QX_DSPLink& d) {
    if (!isTag(d)) return;
    ++tagLinks;
    // Tag 2317 is the host's MIDI input and may have one reader only, pin 0 of type 6766; a second
    // one would receive each message as well.
    if (d.source == 2317) ++hostMidiLinks;
  });
  EXPECT_EQ(tagLinks, 2374);
  EXPECT_EQ(hostMidiLinks, 1);
}

// ---- The table against the module classes ----------------------------------------------

enum class Kind { kModule, kAllocator };

// The module classes by type-id range and how many modules of each the graph builds.
struct ClassRange {
  // Both ends are included, and the ranges neither overlap nor fall. An overlap would count a type
  // twice in the totals further down.
  int first, last;
  // Counts modules, not records. The range 6051 to 6067 holds the 16 voice types 6052 to 6067,
  // each built for 16 voices, which gives 256. The range 6108 to 6148 mixes both sorts: 24 single
  // modules and 16 voice types make 24 + 256 = 280. A 0 marks a class that the table does not use.
  int built;
  Kind kind = Kind::kModule;
};
const ClassRange kClasses[] = {
    {6004, 6005, 1},   {6007, 6008, 1},   {6012, 6013, 0},   {6015, 6023, 7},
    {6025, 6029, 0},   {6031, 6034, 2},   {6036, 6039, 3},   {6051, 6067, 256},
    {6069, 6070, 0},   {6072, 6096, 24},  {6098, 6100, 1},   {6108, 6148, 280},
    {6158, 6158, 0},   {6166, 6174, 8},   {6178, 6186, 8},   {6192, 6192, 0},
    {6198, 6198, 0},   {6219, 6222, 3},   {6237, 6239, 0},   {6241, 6245, 0},
    {6252, 6268, 256}, {6270, 6278, 8},   {6283, 6284, 1},   {6296, 6304, 8},
    {6310, 6318, 8},   {6320, 6328, 8},   {6332, 6340, 8},   {6342, 6350, 8},
    {6352, 6360, 8},   {6383, 6415, 512}, {6417, 6417, 0},   {6431, 6479, 768},
    {6481, 6489, 8},   {6493, 6494, 0},   {6496, 6504, 128}, {6506, 6530, 384},
    {6539, 6547, 8},   {6559, 6561, 2},   {6563, 6564, 0},   {6642, 6666, 256},
    {6668, 6676, 128}, {6714, 6715, 1},   {6723, 6732, 8},   {6734, 6734, 0},
    {6738, 6741, 2},   {6746, 6746, 0},   {6747, 6763, 0},   {6765, 6765, 0},
    {6766, 6766, 1},   {6767, 6774, 8},   {6775, 6782, 8},   {6783, 6783, 1},
    {6784, 6784, 1},   {6785, 6801, 8},   {6804, 6805, 0, Kind::kAllocator},
    {6811, 6827, 8, Kind::kAllocator},
};

// Matches the factory's function signature but drops the allocator and the last argument, as the
// test classes take only the engine and the group value.
template <class M>
QX_ModuleBase* make(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator*, int) {
  return new M(engine, inVoiceGroup);
}

// Turns the ranges into a factory table made of two test classes, one for allocators and one for
// everything else. What gets examined is therefore the layout with its ids and links, without
// running real signal processing.
std::vector<QX_ModuleType> classTypes() {
  std::vector<QX_ModuleType> types;
  for (const ClassRange& c : kClasses)
    types.push_back({c.first, c.last,
                     c.kind == Kind::kAllocator ? make<dwtest::TestAllocator>
                                                : make<dwtest::Idle>});
  return types;
}

TEST(DrumLayoutTable, PassesTheLayoutCheckWithEveryClass) {
  // Must outlive the factory, which keeps a bare pointer to this vector's storage; passing
  // classTypes().data() directly would leave it dangling.
  const std::vector<QX_ModuleType> types = classTypes();
  const QX_ModuleFactory factory{types.data(), int(types.size())};
  int modules = 0;
  EXPECT_TRUE(QX_CheckDSPLayout({VSTDSP_Layout, VSTDSP_LayoutCount}, factory, &modules));
  // The 184 voice records are built 16 times and the other 203 module records once: 2944 + 203 =
  // 3147.
  EXPECT_EQ(modules, 3147);
}

TEST(DrumLayoutTable, ModulesBuiltPerClass) {
  std::map<int, int> builtByType;  // a group's records are built once per voice
  bool inGroup = false;
  for (int r = 0; r < kRecords; ++r) {
    const int type = VSTDSP_Layout[r].type;
    // Start and end markers switch the multiplier for the records between them and are not counted
    // themselves. This works without a stack because groups do not nest: each start is followed by
    // its own end.
    if (type == qx::kLayoutVoiceGroup || type == qx::kLayoutGroupEnd)
      inGroup = type == qx::kLayoutVoiceGroup;
    else if (type < qx::kLayoutVoiceGroup)
      builtByType[type] += inGroup ? kVoices : 1;
  }
  int total = 0;
  for (const ClassRange& c : kClasses) {
    int built = 0;
    // count() is asked first so that ids without a record add 0 and leave no empty entry in the
    // map.
    for (int t = c.first; t <= c.last; ++t) built += builtByType.count(t) ? builtByType[t] : 0;
    EXPECT_EQ(built, c.built) << "class of " << c.first << "-" << c.last;
    total += built;
  }
  // Closes the gap the per-class checks leave: a type in the table that falls into none of the
  // ranges would be missing from this sum. It is the same total that the layout check reports.
  EXPECT_EQ(total, 3147);
}

}  // namespace
