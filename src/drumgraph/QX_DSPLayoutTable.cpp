// The drum graph's DSP layout table, generated at compile time from per-drum, per-channel
// and per-step rules.
#include "QX_DrumGraph.h"
#include "QX_EngineConstants.h"
#include "QX_ModuleBase.h"

namespace {

constexpr int kDrums = 8;  // Kick, Snare, Clap, Tom, Perc1, Perc2, HiHat, Cymbal
constexpr int kChannels = 8;
constexpr int kSteps = 64;
constexpr int kVoices = 16;
constexpr int kRecordCount = 404;
constexpr int kNoTag = -1;

// Not constexpr: evaluating a call to it stops the compile, so a descriptor that does not
// fit its fields never makes it into the table.
void descriptorOutOfRange() {}

constexpr void require(bool ok) {
  if (!ok) descriptorOutOfRange();
}

// Appends records and their descriptors in table order; unused descriptors end the list.
class LayoutWriter {
 public:
  QX_DSPLayoutRecord records[kRecordCount]{};
  int count = 0;

  constexpr LayoutWriter& module(int type) {
    require(type >= qx::kFirstModuleType && type <= qx::kLastModuleType);
    return open(type);
  }
  constexpr LayoutWriter& tag(int pin, int tag) {
    require(tag >= 0 && tag < qx::kTagCount);
    return input(pin, 0, tag);
  }
  constexpr LayoutWriter& fixed(int pin, int entry) {
    require(entry >= 0 && entry < 256);
    return input(pin, 0, qx::kFirstFixedValueSource + entry);
  }
  constexpr LayoutWriter& from(int pin, int sourceType, int sourceOut) {
    require(sourceType >= qx::kFirstModuleType && sourceType <= qx::kLastModuleType);
    require(sourceOut >= 0 && sourceOut < QX_ModuleBase::kOutputPins);
    return input(pin, sourceOut, sourceType);
  }
  // A GUI-link slot with flag 0.
  constexpr LayoutWriter& slot(int s, int tag) {
    require(s >= 0 && s < QX_ModuleBase::kGuiLinkSlots && tag >= 0 && tag < qx::kTagCount);
    return add(qx::kFirstGuiLinkPin + s, 0, tag);
  }
  constexpr LayoutWriter& group(int voices) {
    require(voices >= 1 && voices <= qx::kMaxVoices);
    open(qx::kLayoutVoiceGroup);
    return add(voices, 0, 0);  // the voice count is the first descriptor's byte 0
  }
  constexpr LayoutWriter& groupEnd() { return open(qx::kLayoutGroupEnd); }
  constexpr LayoutWriter& end() { return open(qx::kLayoutEnd); }

 private:
  int used = 0;

  constexpr LayoutWriter& open(int type) {
    QX_DSPLayoutRecord& r = records[count++];  // past the end: not a constant expression
    r.type = static_cast<int16_t>(type);
    for (QX_DSPLink& d : r.links) d = {qx::kLinksEnd, 0, 0};
    used = 0;
    return *this;
  }
  constexpr LayoutWriter& input(int pin, int sourcePin, int source) {
    require(pin >= 0 && pin < QX_ModuleBase::kInputPins);
    return add(pin, sourcePin, source);
  }
  constexpr LayoutWriter& add(int inPin, int sourcePin, int source) {
    records[count - 1].links[used++] = {static_cast<uint8_t>(inPin),
                                        static_cast<uint8_t>(sourcePin),
                                        static_cast<int16_t>(source)};
    return *this;
  }
};

// ---- Records outside the drum blocks, in table order -------------------------------------

constexpr void fixedToVolt(LayoutWriter& w) {
  constexpr int entries[] = {0, 5, 10, 1, 134, 6, 130, 3, 2, 128, 11, 67, 107, 154, 15, 50, 152};
  w.module(6005);
  for (int p = 0; p < int(sizeof(entries) / sizeof(entries[0])); ++p) w.fixed(p, entries[p]);
}

constexpr void fixedToNumber(LayoutWriter& w) {
  constexpr int entriesFrom26[] = {154, 155, 134, 57, 146, 147, 148, 149, 129,
                                   150, 128, 55,  93,  130, 133, 59,  156};
  w.module(6008);
  for (int p = 0; p <= 25; ++p) w.fixed(p, p);
  for (int i = 0; i < int(sizeof(entriesFrom26) / sizeof(entriesFrom26[0])); ++i)
    w.fixed(26 + i, entriesFrom26[i]);
}

constexpr void midiAdder(LayoutWriter& w, int k) { w.module(6725 + k).from(19, 6008, 1); }

constexpr void hostClock(LayoutWriter& w) {
  w.module(6715).from(1, 6008, 1).tag(0, 2109).tag(4, 2110);
  for (int j = 0; j < kChannels; ++j) w.tag(10 + j, 398 + 198 * j);
  w.tag(18, 204);
  for (int p = 20; p <= 29; ++p) w.from(p, 6008, 2);
}

constexpr void notesSeparator(LayoutWriter& w) {
  w.module(6766).tag(0, 2317).tag(1, 2115).tag(2, 2165).tag(4, 2114).from(9, 6715, 18);
  for (int j = 0; j < kChannels; ++j) w.tag(10 + j, 190 + j);
  for (int i = 0; i < 6; ++i) w.tag(20 + i, 198 + i);
  w.tag(27, 2167).tag(28, 2168).tag(29, 2148);
  for (int i = 0; i < 16; ++i) w.tag(30 + i, 2132 + i);
  w.slot(0, 2384);
}

constexpr void floatAdder(LayoutWriter& w) {
  w.module(6099);
  for (int j = 0; j < kChannels; ++j) w.tag(j, 54 + j);
}

constexpr void multiAxB_C_6032(LayoutWriter& w) {
  w.module(6032);
  for (int j = 0; j < kChannels; ++j)
    w.tag(j, 2321).tag(20 + j, 174 + j).tag(40 + j, 401 + 198 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(10 + j, 1820 + 40 * j).tag(30 + j, 1819 + 40 * j);
}

constexpr void multiAxB_C_6034(LayoutWriter& w) {
  w.module(6034);
  for (int j = 0; j < kChannels; ++j) w.tag(j, 2166).tag(40 + j, 1791 + 40 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(10 + j, 45).tag(30 + j, 2177 + j);
}

constexpr void stepCounter(LayoutWriter& w, int k) {
  w.module(6353 + k).tag(1, 397 + 198 * k).from(6, 6715, 0).from(7, 6715, 10 + k).tag(9, 2109);
  w.tag(8, 2157 + k).from(3, 6008, 1 + k);
  if (k < 2) w.from(4, 6766, 39);
  else w.tag(4, 2165);
  w.from(29, 6008, 2).from(30, 6766, 9).slot(0, 2360 + k);
}

// One row reader per step row of drum k: the counter's step selects one of 64 tags.
constexpr void stepRow(LayoutWriter& w, int type, int k, int firstTag) {
  w.module(type).from(0, 6353 + k, 0);
  for (int s = 0; s < kSteps; ++s) w.tag(9 + s, firstTag + 198 * k + s);
}

constexpr void stepRows(LayoutWriter& w, int k) {
  stepRow(w, 6073 + 3 * k, k, 205);  // pattern
  stepRow(w, 6074 + 3 * k, k, 333);  // accent
  stepRow(w, 6075 + 3 * k, k, 269);  // flam
}

constexpr void flowLogic(LayoutWriter& w) {
  w.module(6783);
  for (int j = 0; j < kChannels; ++j) w.tag(j, 91 + 7 * j);
  for (int j = 0; j < kChannels; ++j) w.from(10 + j, 6074 + 3 * j, 0);
  for (int j = 0; j < kChannels; ++j) w.from(20 + j, 6353 + j, 1);
  w.from(29, 6715, 1);
  for (int j = 0; j < kChannels; ++j) w.tag(30 + j, 398 + 198 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(40 + j, 89 + 7 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(50 + j, 92 + 7 * j);
  for (int j = 0; j < kChannels; ++j) w.from(60 + j, 6032, j);
  for (int j = 0; j < kChannels; ++j) w.tag(70 + j, 2149 + j);
}

constexpr void glide6016(LayoutWriter& w) {
  w.module(6016);
  for (int j = 0; j < kChannels; ++j) w.from(j, 6032, j);
  for (int j = 0; j < kChannels; ++j) w.from(10 + j, 6783, 10 + j);
  for (int j = 0; j < kChannels; ++j) w.tag(20 + j, 90 + 7 * j);
  for (int j = 0; j < kChannels; ++j) w.from(30 + j, 6783, 20 + j);
  for (int j = 0; j < kChannels; ++j) w.tag(40 + j, 88 + 7 * j);
}

// The two oscillator banks share their clock inputs and the order of their eight
// per-channel pin pairs.
constexpr int kOscPairPins[kChannels] = {17, 18, 27, 28, 37, 38, 47, 48};

constexpr void oscBankHead(LayoutWriter& w, int type) {
  w.module(type).from(0, 6005, 3).from(1, 6715, 0).from(2, 6005, 0).from(5, 6008, 2);
}

constexpr void osc6560(LayoutWriter& w) {
  oscBankHead(w, 6560);
  for (int j = 0; j < kChannels; ++j) w.from(29 + j, 6016, j);
  for (int j = 0; j < kChannels; ++j) w.from(39 + j, 6016, 10 + j);
  for (int j = 0; j < kChannels; ++j) w.from(49 + j, 6016, 20 + j);
  for (int j = 0; j < kChannels; ++j) w.from(kOscPairPins[j], 6783, j);
  w.from(58, 6008, 10);
}

constexpr void oscAdder(LayoutWriter& w, int k) {
  w.module(6109 + k).from(0, 6560, k).from(1, 6016, 30 + k);
}

constexpr void multiAxB_plusC_xD(LayoutWriter& w, int type, int firstTagD) {
  w.module(type);
  for (int j = 0; j < kChannels; ++j)
    w.tag(j, 2320).tag(10 + j, 182 + j).tag(20 + j, 402 + 198 * j).tag(30 + j, firstTagD + 3 * j);
}

constexpr void accent(LayoutWriter& w) {
  w.module(6784);
  for (int row = 0; row < 4; ++row)
    for (int j = 0; j < kChannels; ++j) w.tag(10 * row + j, 142 + row + 4 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(40 + j, 399 + 198 * j);
  for (int j = 0; j < kChannels; ++j) w.from(50 + j, 6074 + 3 * j, 0);
}

constexpr void multi6039(LayoutWriter& w) {
  w.module(6039);
  for (int j = 0; j < kChannels; ++j)
    w.tag(j, 21 + j).from(10 + j, 6034, 10 + j).from(30 + j, 6766, 8);
}

constexpr void glide6018(LayoutWriter& w) {
  w.module(6018);
  for (int j = 0; j < kChannels; ++j) w.from(j, 6039, j);
  for (int j = 0; j < kChannels; ++j) w.tag(10 + j, 29 + j);
  for (int j = 0; j < kChannels; ++j) w.tag(20 + j, 1818 + 40 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(30 + j, 1828 + 40 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(40 + j, 1827 + 40 * j);
}

constexpr void midiTrigger(LayoutWriter& w, int k) {
  w.module(6767 + k).from(0, 6073 + 3 * k, 0).from(1, 6784, k).from(2, 6784, 20 + k);
  w.from(3, 6037, k).from(4, 6038, k).tag(5, 86 + 7 * k).from(6, 6109 + k, 0);
  w.from(7, 6075 + 3 * k, 0).tag(8, 400 + 198 * k).tag(9, 2112).tag(10, 2113).from(11, 6715, 1);
  w.tag(12, 398 + 198 * k).from(29, 6353 + k, 0);
  w.tag(30, 2185 + k).tag(31, 2193 + k).tag(32, 2201 + k).tag(34, 2209 + k);
}

constexpr void midiSwitch(LayoutWriter& w, int k) {
  w.module(6775 + k).from(0, 6766, k).from(1, 6767 + k, 0).from(2, 6766, 20 + k);
  w.tag(3, 190 + k).from(4, 6766, 30 + k).from(5, 6784, 30 + k).tag(9, 46 + k).tag(10, 54 + k);
  w.from(11, 6099, 0).tag(14, 2169 + k).tag(19, 1792 + 40 * k).tag(20, 87 + 7 * k);
  w.from(21, 6109 + k, 0).from(22, 6784, 10 + k).from(23, 6032, k);
  w.tag(29, 1809 + 40 * k).tag(30, 1811 + 40 * k).tag(32, 1808 + 40 * k).tag(33, 2117 + 2 * k);
  w.tag(39, 1818 + 40 * k).slot(0, 2352 + k);
}

constexpr void glide6017(LayoutWriter& w) {
  w.module(6017);
  for (int j = 0; j < kChannels; ++j) w.from(j, 6032, 10 + j);
  for (int j = 0; j < kChannels; ++j) w.tag(10 + j, 1821 + 40 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(20 + j, 1801 + 40 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(30 + j, 1822 + 40 * j);
  for (int j = 0; j < kChannels; ++j) w.tag(40 + j, 1826 + 40 * j);
}

constexpr void osc6561(LayoutWriter& w) {
  oscBankHead(w, 6561);
  for (int j = 0; j < kChannels; ++j) w.from(29 + j, 6005, 2);
  for (int j = 0; j < kChannels; ++j) w.from(39 + j, 6017, j);
  for (int j = 0; j < kChannels; ++j) w.from(49 + j, 6017, 10 + j);
  for (int j = 0; j < kChannels; ++j) w.from(kOscPairPins[j], 6775 + j, 2);
}

constexpr void choice(LayoutWriter& w, int type, int firstGlideOut) {
  w.module(type);
  for (int j = 0; j < kChannels; ++j) w.from(j, 6017, firstGlideOut + j);
  for (int j = 0; j < kChannels; ++j) w.from(10 + j, 6008, j);
  for (int j = 0; j < kChannels; ++j) w.from(29 + j, 6561, j);
}

// Drum k's element loader: tag k holds the element file path.
constexpr void elementInfo(LayoutWriter& w, int k) { w.module(6482 + k).tag(0, k).slot(1, k); }

// A block of per-drum tags: pin (firstPin + j) <- tag (firstTag + 40 j).
constexpr void drumTags(LayoutWriter& w, int firstPin, int firstTag) {
  for (int j = 0; j < kChannels; ++j) w.tag(firstPin + j, firstTag + 40 * j);
}

constexpr void glide6021(LayoutWriter& w) {
  w.module(6021);
  drumTags(w, 0, 1789);
  drumTags(w, 10, 1804);
  drumTags(w, 20, 1799);
  drumTags(w, 30, 1803);
}

constexpr void glide6023(LayoutWriter& w) {
  w.module(6023);
  drumTags(w, 0, 1825);
  drumTags(w, 10, 1796);
  drumTags(w, 20, 1807);
}

constexpr void glide6022(LayoutWriter& w) {
  w.module(6022).from(61, 6008, 2);
  drumTags(w, 0, 1824);
  drumTags(w, 10, 1794);
  drumTags(w, 20, 1805);
}

constexpr void glide6020(LayoutWriter& w) {
  w.module(6020);
  drumTags(w, 0, 1817);
  w.from(59, 6008, 2);
}

// ---- Drum k's voice: 23 module records; the allocator is type 6812 + k -----------------

// Optional tag on an input (kNoTag: none).
constexpr void optionalTag(LayoutWriter& w, int pin, int tag) {
  if (tag != kNoTag) w.tag(pin, tag);
}

constexpr void playRateF(LayoutWriter& w, int k, int type, int tag) {
  w.module(type).from(0, 6812 + k, 1).from(3, 6034, k);
  optionalTag(w, 4, tag);
}

// The six players read drum k's element and play its sample `sample`.
constexpr void samplePlayer(LayoutWriter& w, int k, int type, int sample, int rate, int tag) {
  w.module(type).from(0, 6482 + k, 0).from(1, 6008, sample).from(2, 6812 + k, 0).from(3, rate, 0);
  optionalTag(w, 6, tag);
}

constexpr void voiceFilter(LayoutWriter& w, int k, int type, int input, int cutoffOut, int tag) {
  w.module(type).from(0, input, 0).from(2, 6022, cutoffOut).from(3, 6023, cutoffOut);
  w.from(4, 6005, 0).tag(5, tag).from(6, 6008, 0).from(7, 6008, 0).from(8, 6008, 0);
  w.from(11, 6812 + k, 0);
}

constexpr void voiceVelocityAndLayers(LayoutWriter& w, int k) {
  const int alloc = 6812 + k, t = 40 * k;
  w.module(6052 + k).from(0, alloc, 2);
  w.module(6060 + k).from(0, alloc, 2).tag(9, 1810 + t);
  playRateF(w, k, 6507 + 3 * k, kNoTag);
  samplePlayer(w, k, 6432 + 6 * k, 0, 6507 + 3 * k, kNoTag);
  playRateF(w, k, 6508 + 3 * k, 1790 + t);
  samplePlayer(w, k, 6433 + 6 * k, 1, 6508 + 3 * k, kNoTag);
  w.module(6253 + k).from(0, 6432 + 6 * k, 0).from(1, 6433 + 6 * k, 0).from(2, 6021, k);
  playRateF(w, k, 6509 + 3 * k, 1793 + t);
  samplePlayer(w, k, 6434 + 6 * k, 2, 6509 + 3 * k, 1799 + t);
}

constexpr void voiceNoiseAndClick(LayoutWriter& w, int k) {
  const int alloc = 6812 + k, t = 40 * k;
  voiceFilter(w, k, 6643 + 2 * k, 6434 + 6 * k, 10 + k, 1795 + t);
  w.module(6385 + 2 * k).from(0, 6643 + 2 * k, 0).from(2, 6021, 20 + k).from(3, alloc, 0);
  w.tag(4, 1797 + t).tag(6, 1798 + t);
  w.module(6497 + k).from(0, 6220, k).from(3, alloc, 1).from(4, 6034, k).tag(5, 1800 + t);
  samplePlayer(w, k, 6435 + 6 * k, 3, 6497 + k, 1803 + t);
  w.module(6384 + 2 * k).from(0, 6435 + 6 * k, 0).from(2, 6021, 30 + k).from(3, alloc, 0);
  w.tag(6, 1802 + t);
  samplePlayer(w, k, 6436 + 6 * k, 4, 6507 + 3 * k, 1810 + t);
  samplePlayer(w, k, 6437 + 6 * k, 5, 6507 + 3 * k, 1810 + t);
  w.module(6261 + k).from(0, 6436 + 6 * k, 0).from(1, 6437 + 6 * k, 0).from(2, 6021, 10 + k);
  voiceFilter(w, k, 6644 + 2 * k, 6261 + k, 20 + k, 1806 + t);
}

constexpr void voiceEnvelopesAndOutput(LayoutWriter& w, int k) {
  const int alloc = 6812 + k, sw = 6775 + k;
  w.module(6117 + k).from(0, 6253 + k, 0).from(1, 6384 + 2 * k, 0).from(2, 6385 + 2 * k, 0);
  w.module(6400 + k).from(0, 6117 + k, 0).from(2, 6052 + k, 0).from(3, alloc, 0);
  w.from(5, 6008, 20).from(6, sw, 1);
  w.module(6408 + k).from(0, 6644 + 2 * k, 0).from(2, 6060 + k, 0).from(3, alloc, 0);
  w.from(4, sw, 11).from(5, sw, 10).from(6, sw, 9).from(19, 6400 + k, 0);
  w.module(6125 + k).from(0, 6400 + k, 0).from(1, 6408 + k, 0).tag(21, 2116 + 2 * k);
  w.from(41, 6008, 0);
  w.module(6669 + k).from(29, 6408 + k, 0).from(0, 6125 + k, 0).from(2, 6133 + k, 0);
  w.from(3, 6023, k).from(4, 6005, 0).tag(5, 1823 + 40 * k).from(6, 6008, 0).from(7, 6008, 0);
  w.from(11, alloc, 0);
}

// ---- Drum k's block: 29 records from its voice-filter adder to its level --------------

constexpr void drumBlock(LayoutWriter& w, int k) {
  w.module(6133 + k).from(0, 6022, k).from(1, 6221, k).from(56, 6775 + k, 3);
  w.from(59, 6008, 0).from(60, 6008, 11);
  w.module(6812 + k).from(0, 6775 + k, 0);
  for (int j = 0; j < kChannels; ++j) w.from(50 + j, 6775 + j, 20 + k);
  w.from(31, 6725 + k, 1);
  w.group(kVoices);
  voiceVelocityAndLayers(w, k);
  voiceNoiseAndClick(w, k);
  voiceEnvelopesAndOutput(w, k);
  w.groupEnd();
  w.module(6786 + k).from(0, 6669 + k, 0).from(1, 6408 + k, 0);
  w.module(6167 + k).from(0, 6222, k).from(1, 6005, 2).from(2, 6786 + k, 0);
}

// ---- Drum k's channel strip and the outputs ------------------------------------------

constexpr void channelStrip(LayoutWriter& w, int k) {
  const int t = 40 * k, sw = 6775 + k;
  w.module(6540 + k).from(0, 6167 + k, 0).from(9, sw, 19);
  w.module(6321 + k).from(0, 6540 + k, 0);
  w.module(6333 + k).from(0, 6321 + k, 0).tag(1, 1814 + t).tag(2, 1812 + t).tag(3, 1813 + t);
  w.from(19, sw, 19);
  w.module(6311 + k).from(0, 6333 + k, 0);
  w.module(6343 + k).from(0, 6311 + k, 0).from(1, 6020, k).tag(2, 1815 + t).tag(4, 1816 + t);
  w.from(9, sw, 19);
  w.module(6271 + k).from(0, 6167 + k, 0).from(1, 6167 + k, 0).from(2, 6018, 20 + k);
  w.from(4, 6343 + k, 0).from(19, 6008, 2);
}

constexpr void saturation(LayoutWriter& w, int k) {
  w.module(6297 + k).from(0, 6271 + k, 0).from(2, 6018, 30 + k).from(3, 6018, 40 + k);
  w.from(9, 6008, 2);
}

constexpr void channelAdder(LayoutWriter& w, int k) {
  w.module(6141 + k).from(0, 6297 + k, 0).from(1, 6786 + k, 1).tag(21, 2116 + 2 * k);
  w.from(41, 6008, 10);
}

constexpr void oscLevel(LayoutWriter& w, int k) {
  w.module(6179 + k).from(0, 6109 + k, 0).from(1, 6016, 40 + k).from(2, 6018, 10 + k);
  w.from(19, 6008, 36).from(20, 6008, 5);
}

// Each display shows four channels: adders firstDrum..firstDrum+3.
constexpr void waveDisplay(LayoutWriter& w, int type, int firstDrum, int firstSlotTag) {
  w.module(type);
  for (int i = 0; i < 4; ++i) w.from(i, 6141 + firstDrum + i, 0);
  w.from(9, 6008, 0).from(14, 6008, 6);
  for (int i = 0; i < 4; ++i) w.tag(19 + i, 21 + firstDrum + i).tag(29 + i, 2177 + firstDrum + i);
  for (int i = 0; i < 4; ++i) w.slot(1 + i, firstSlotTag + i);
}

constexpr void output(LayoutWriter& w) {
  w.module(6284);
  for (int j = 0; j < kChannels; ++j)
    w.from(j, 6141 + j, 0).from(10 + j, 6179 + j, 0).from(20 + j, 6018, j).tag(30 + j, 37 + j);
  w.from(63, 6008, 8);
}

// ---- The whole table ----------------------------------------------------------------

template <class Family>
constexpr void perDrum(LayoutWriter& w, Family family) {
  for (int k = 0; k < kDrums; ++k) family(w, k);
}

constexpr void controlSection(LayoutWriter& w) {
  fixedToVolt(w);
  fixedToNumber(w);
  perDrum(w, midiAdder);
  hostClock(w);
  notesSeparator(w);
  floatAdder(w);
  multiAxB_C_6032(w);
  multiAxB_C_6034(w);
  perDrum(w, stepCounter);
  perDrum(w, stepRows);
  flowLogic(w);
  glide6016(w);
  osc6560(w);
  perDrum(w, oscAdder);
  multiAxB_plusC_xD(w, 6037, 63);
  multiAxB_plusC_xD(w, 6038, 62);
  accent(w);
  multi6039(w);
  glide6018(w);
  perDrum(w, midiTrigger);
  perDrum(w, midiSwitch);
  glide6017(w);
  osc6561(w);
  choice(w, 6220, 20);
  choice(w, 6222, 30);
  choice(w, 6221, 40);
  perDrum(w, elementInfo);
  glide6021(w);
  glide6023(w);
  glide6022(w);
}

constexpr void mixSection(LayoutWriter& w) {
  glide6020(w);
  perDrum(w, channelStrip);
  perDrum(w, saturation);
  perDrum(w, channelAdder);
  perDrum(w, oscLevel);
  waveDisplay(w, 6740, 0, 2516);
  waveDisplay(w, 6741, 4, 2520);
  output(w);
}

constexpr LayoutWriter drumGraph() {
  LayoutWriter w;
  controlSection(w);
  perDrum(w, drumBlock);
  mixSection(w);
  w.end();
  return w;
}

constexpr LayoutWriter kLayout = drumGraph();

constexpr bool groupsInPlace() {
  for (int k = 0; k < kDrums; ++k) {
    const QX_DSPLayoutRecord& start = kLayout.records[97 + 29 * k];
    if (start.type != qx::kLayoutVoiceGroup || start.links[0].inPin != kVoices) return false;
    if (kLayout.records[121 + 29 * k].type != qx::kLayoutGroupEnd) return false;
  }
  return true;
}

static_assert(kLayout.count == kRecordCount);
static_assert(kLayout.records[kRecordCount - 1].type == qx::kLayoutEnd);
static_assert(kLayout.records[kRecordCount - 2].type == 6284);  // the output module
static_assert(groupsInPlace());

}  // namespace

constinit const QX_DSPLayoutRecord (&VSTDSP_Layout)[kRecordCount] = kLayout.records;
const int VSTDSP_LayoutCount = kRecordCount;
