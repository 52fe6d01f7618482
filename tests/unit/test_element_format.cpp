// The element file as the loader reads it: what is accepted, what is refused whole, and
// the padded sample blocks it makes, from files the kit's writer builds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "QX_ElementLoad.h"
#include "element_writer.h"

namespace el = qx::element;

namespace {

constexpr uint64_t kNoLimit = UINT64_MAX;

// A source over bytes that logs every read and may fail the read starting at one offset.
class LoggedSource : public el::Source {
 public:
  explicit LoggedSource(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
  uint64_t size() const override { return bytes.size(); }
  bool readAt(uint64_t offset, void* into, size_t count) override {
    // Logged before the failure check, so a read that is made to fail still appears in the log.
    reads.push_back({offset, count});
    // Only the start of a read is compared: a read that merely runs across failAt succeeds. The
    // default, UINT64_MAX, lies beyond any offset these files have.
    if (offset == failAt) return false;
    return el::MemorySource(bytes.data(), bytes.size()).readAt(offset, into, count);
  }
  struct Read {
    uint64_t offset;
    size_t count;
  };
  std::vector<uint8_t> bytes;
  std::vector<Read> reads;
  uint64_t failAt = UINT64_MAX;
};

// The element comes from the caller, so a test can load twice into the same one and see what the
// second load leaves of the first. By default neither the file budget nor the block limit takes
// effect.
el::Status load(el::Element& element, const std::vector<uint8_t>& file, uint64_t budget = kNoLimit,
                uint64_t limit = kNoLimit) {
  el::MemorySource source(file.data(), file.size());
  return element.load(source, budget, limit);
}

// Writes through data() with no bounds check, so the four bytes at the offset must already lie
// inside the file.
void putWord(std::vector<uint8_t>& file, uint64_t at, uint32_t v) { el::writeWord(file.data() + at, v); }
uint32_t wordAt(const std::vector<uint8_t>& file, uint64_t at) { return el::readWord(file.data() + at); }

el::DirectoryEntry entryOf(const std::vector<uint8_t>& file, uint32_t i) {
  return el::readEntry(file.data() + dwkit::entryOffset(i));
}
// entryOf hands out a decoded copy, so a change to an entry reaches the file only when it is
// written back here.
void setEntry(std::vector<uint8_t>& file, uint32_t i, const el::DirectoryEntry& e) {
  el::writeEntry(file.data() + dwkit::entryOffset(i), e);
}

// One entry of each kind: 200 frames of 16 bits are 400 bytes and fit the 65,536-byte head, while
// the 80,000 bytes of the second leave 14,464 for its remainder.
dwkit::ElementSpec twoEntries() {
  dwkit::ElementSpec spec;
  spec.entries.push_back(dwkit::sineEntry(1000.0, 200));
  spec.entries.push_back(dwkit::noiseEntry(40000, 3));  // 80,000 bytes: a remainder
  return spec;
}

// A sample block: 32 zeros, the data, 64 zeros.
void expectBlock(const uint8_t* block, const std::vector<uint8_t>& data) {
  // A fatal failure returns from this helper only, which keeps memcmp off a null block; the
  // calling test goes on.
  ASSERT_NE(block, nullptr);
  const std::vector<uint8_t> zeros(el::kTrailingZeros, 0);
  EXPECT_EQ(std::memcmp(block, zeros.data(), el::kLeadingZeros), 0) << "leading zeros";
  EXPECT_EQ(std::memcmp(el::kLeadingZeros + block, data.data(), data.size()), 0) << "data";
  EXPECT_EQ(std::memcmp(block + el::kLeadingZeros + data.size(), zeros.data(), el::kTrailingZeros), 0)
      << "trailing zeros";
}

}  // namespace

TEST(ElementFormat, AcceptedFileGivesPaddedBlocksTablesAndDirectory) {
  dwkit::ElementSpec spec = twoEntries();
  spec.entries[0].userByte = 0x5A;
  // The two tables get different fill bytes, so a loader that swapped them or read one from the
  // other's place would fail the comparisons below.
  spec.tableA.assign(el::kTableASize, 0x11);
  spec.tableB.assign(el::kTableBSize, 0x22);
  const std::vector<uint8_t> file = dwkit::elementImage(spec);
  el::Element element;
  ASSERT_EQ(load(element, file), el::kLoaded);
  EXPECT_EQ(element.entryCount, 2u);
  EXPECT_EQ(element.loadedCount, 2u);
  EXPECT_EQ(element.headerFlag, 0u);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    expectBlock(element.sampleTable[i], spec.entries[i].data);
    const el::DirectoryEntry& d = element.directory()[i];
    EXPECT_EQ(d.frames, spec.entries[i].frames);
    EXPECT_EQ(d.sampleRate, 44100u);
    EXPECT_EQ(d.channels(), 1);
    EXPECT_TRUE(d.is16Bit());
    EXPECT_NE(d.remainder, 0u) << "every playable entry, short ones too";
  }
  EXPECT_EQ(element.directory()[0].userByte(), 0x5A);
  // The slot after the last entry must be null, since the table has room for more entries than
  // this file holds.
  EXPECT_EQ(element.sampleTable[2], nullptr);
  EXPECT_EQ(std::vector<uint8_t>(element.tableA, element.tableA + el::kTableASize), spec.tableA);
  EXPECT_EQ(std::vector<uint8_t>(element.tableB, element.tableB + el::kTableBSize), spec.tableB);
}

TEST(ElementFormat, HeaderFlagBesideTheMagicAndTheEntryCountOfZero) {
  dwkit::ElementSpec spec = twoEntries();
  spec.headerFlag = el::kHeaderFlag;
  el::Element element;
  ASSERT_EQ(load(element, dwkit::elementImage(spec)), el::kLoaded);
  EXPECT_EQ(element.headerFlag, 0x80000000u);
  EXPECT_EQ(element.loadedCount, 2u);

  const std::vector<uint8_t> none = dwkit::elementImage(dwkit::ElementSpec{});
  EXPECT_EQ(none.size(), el::kDirectoryOffset);
  // The element still holds the two entries of the first load, so the zero counts below also show
  // that a new load replaces the old contents.
  ASSERT_EQ(load(element, none), el::kLoaded);
  EXPECT_EQ(element.entryCount, 0u);
  EXPECT_EQ(element.loadedCount, 0u);
}

// Everything the loader refuses is refused whole: no block stays allocated.
TEST(ElementFormat, RefusedWhole) {
  const std::vector<uint8_t> good = dwkit::elementImage(twoEntries());
  const uint64_t n = 2;
  // The header words are chained: the word at 4 is the magic word XOR the entry count, and the
  // word at 8 is the word at 4 XOR the version. A case that changes the count must therefore
  // rewrite both, or the version would no longer match. For n = 0xFFFFFFFF the XOR is a plain
  // complement, hence the ~.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> breakIt;
    // The verdict tells where a short file ends: a cut inside the directory or the heads is
    // kTruncated, while one in a remainder is kDataPastEnd, because there an entry's own offset
    // and size point past the end.
    el::Verdict verdict;
  } cases[] = {
      {"magic", [](auto& f) { putWord(f, 0, wordAt(f, 0) ^ 0x100); }, el::Verdict::kWrongMagic},
      {"version", [](auto& f) { putWord(f, 8, wordAt(f, 8) + 1); }, el::Verdict::kWrongVersion},
      {"4,097 entries",
       [](auto& f) { putWord(f, 4, wordAt(f, 0) ^ 4097), putWord(f, 8, (wordAt(f, 0) ^ 4097) ^ el::kVersion); },
       el::Verdict::kTooManyEntries},
      {"n = 0xFFFFFFFF",
       [](auto& f) { putWord(f, 4, ~wordAt(f, 0)), putWord(f, 8, ~wordAt(f, 0) ^ el::kVersion); },
       el::Verdict::kTooManyEntries},
      {"header cut", [](auto& f) { f.resize(20); }, el::Verdict::kUnreadable},
      {"directory cut", [](auto& f) { f.resize(el::kDirectoryOffset + 30); }, el::Verdict::kTruncated},
      {"heads cut", [=](auto& f) { f.resize(el::headOffset(n, 1) + 100); }, el::Verdict::kTruncated},
      {"remainder cut", [](auto& f) { f.resize(f.size() - 1); }, el::Verdict::kDataPastEnd},
      {"negative frames",
       [](auto& f) {
         auto e = entryOf(f, 0);
         e.frames = -5;
         setEntry(f, 0, e);
       },
       el::Verdict::kNegativeFrames},
      {"remainder offset past the end",
       [](auto& f) {
         auto e = entryOf(f, 1);
         // Entry 1 needs 14,464 bytes after its head, far more than this offset leaves before the
         // end of the file.
         e.remainder = f.size() - 10;
         setEntry(f, 1, e);
       },
       el::Verdict::kDataPastEnd},
      // 0x40000001 float frames: 4 bytes in 32-bit arithmetic, 4 GiB + 4 in truth.
      {"a size that wraps in 32 bits",
       [](auto& f) {
         auto e = entryOf(f, 0);
         e.frames = 0x40000001;
         // The float format is part of the case. At two bytes a frame the size would be
         // 0x80000002, which still fits 32 bits; at four it is 0x100000004, whose low 32 bits are
         // just 4.
         e.format = el::formatWord(1, false);
         setEntry(f, 0, e);
       },
       el::Verdict::kDataPastEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = good;
    c.breakIt(file);
    el::Element element;
    // A good load comes first so the refusal has blocks to give back; on a fresh element the
    // checks for zeros and nulls below would hold even if nothing were released.
    ASSERT_EQ(load(element, good), el::kLoaded);
    EXPECT_EQ(load(element, file), el::kFailed);
    EXPECT_EQ(element.verdict, c.verdict) << el::verdictName(element.verdict);
    EXPECT_EQ(element.loadedCount, 0u);
    EXPECT_EQ(element.blockBytes, 0u);
    // Fatal on purpose: one leftover block ends the test instead of printing a message for each
    // slot.
    for (uint8_t* block : element.sampleTable) ASSERT_EQ(block, nullptr);
  }
}

TEST(ElementFormat, BitThirtyOneNeverChangesTheMagicTest) {
  for (uint32_t flag : {0u, el::kHeaderFlag}) {
    dwkit::ElementSpec spec = twoEntries();
    spec.headerFlag = flag;
    std::vector<uint8_t> file = dwkit::elementImage(spec);
    EXPECT_TRUE(el::readHeader(file.data()).magicMatches);
    // The counterpart to the check above: ignoring the flag bit must not make the test so loose
    // that a wrong magic passes.
    putWord(file, 0, wordAt(file, 0) ^ 1);  // one bit of the magic itself
    EXPECT_FALSE(el::readHeader(file.data()).magicMatches);
  }
}

TEST(ElementFormat, AShortReadRefusesTheFileWhole) {
  const std::vector<uint8_t> file = dwkit::elementImage(twoEntries());
  LoggedSource source(file);
  // The file keeps its full size, so every size check passes and the failure shows up only in the
  // read itself. That is why the verdict is kUnreadable and not kTruncated or kDataPastEnd.
  source.failAt = entryOf(file, 1).remainderOffset();
  el::Element element;
  EXPECT_EQ(element.load(source, kNoLimit, kNoLimit), el::kFailed);
  EXPECT_EQ(element.verdict, el::Verdict::kUnreadable);
  EXPECT_EQ(element.sampleTable[0], nullptr) << "the entry read before is given back too";
  EXPECT_EQ(element.loadedCount, 0u);
}

// 65,536 data bytes fit a head; one 16-bit frame more needs its two bytes from the
// remainder offset (data bytes are whole samples, so 65,537 cannot occur).
TEST(ElementFormat, HeadAndRemainder) {
  for (size_t bytes : {size_t{65536}, size_t{65538}}) {
    SCOPED_TRACE(bytes);
    dwkit::ElementSpec spec;
    spec.entries.push_back(dwkit::patternEntry(bytes));
    const std::vector<uint8_t> file = dwkit::elementImage(spec);
    LoggedSource source(file);
    el::Element element;
    ASSERT_EQ(element.load(source, kNoLimit, kNoLimit), el::kLoaded);
    expectBlock(element.sampleTable[0], spec.entries[0].data);
    const uint64_t remainder = entryOf(file, 0).remainderOffset();
    int remainderReads = 0;
    for (const auto& r : source.reads) {
      if (r.offset != remainder) continue;
      ++remainderReads;
      // For 65,538 bytes this is a read of exactly 2 bytes; for 65,536 no read may start at this
      // offset, which the count below checks.
      EXPECT_EQ(r.count, bytes - el::kHeadSize);
    }
    EXPECT_EQ(remainderReads, bytes > el::kHeadSize ? 1 : 0);
    // The heads of all entries come in one read.
    int headReads = 0;
    for (const auto& r : source.reads) headReads += r.offset == el::headOffset(1, 0);
    EXPECT_EQ(headReads, 1);
  }
}

// Entries whose blocks would pass the limit stay unloaded; later ones that fit load.
TEST(ElementFormat, EntriesPastTheLimitStayNullWhileLaterSmallOnesLoad) {
  dwkit::ElementSpec spec;
  spec.entries.push_back(dwkit::patternEntry(150000));
  spec.entries.push_back(dwkit::patternEntry(100000));
  spec.entries.push_back(dwkit::patternEntry(1000));
  spec.entries.push_back(dwkit::patternEntry(60000));
  el::Element element;
  ASSERT_EQ(load(element, dwkit::elementImage(spec), kNoLimit, 200000), el::kLoaded);
  EXPECT_NE(element.sampleTable[0], nullptr);
  // With its 96 bytes of zeros this block would bring the total to 150,096 + 100,096 = 250,192. It
  // is skipped without ending the load, and its size is not added to the running total.
  EXPECT_EQ(element.sampleTable[1], nullptr);
  expectBlock(element.sampleTable[2], spec.entries[2].data);
  EXPECT_EQ(element.sampleTable[3], nullptr) << "150,096 + 1,096 + 60,096 passes 200,000";
  EXPECT_EQ(element.entryCount, 4u);
  // Loaded entries need not be the first ones: slots 0 and 2 are filled here. Code that walks the
  // table must go up to entryCount and test for null, not stop at loadedCount.
  EXPECT_EQ(element.loadedCount, 2u);
  EXPECT_EQ(element.blockBytes, 150096u + 1096u);
}

TEST(ElementFormat, AFileLargerThanTheBudgetLoadsNothing) {
  const std::vector<uint8_t> file = dwkit::elementImage(twoEntries());
  el::Element element;
  // The budget is compared with the size of the whole file and is inclusive: one byte less refuses
  // it with a status of its own, the exact size loads.
  EXPECT_EQ(load(element, file, file.size() - 1), el::kOverBudget);
  EXPECT_EQ(element.loadedCount, 0u);
  EXPECT_EQ(element.sampleTable[0], nullptr);
  EXPECT_EQ(load(element, file, file.size()), el::kLoaded);
}

// Empty entries (no frames, or a zero remainder field) are read like any other; what
// the players make of them is theirs.
TEST(ElementFormat, StereoFloatAndEmptyEntries) {
  dwkit::ElementSpec spec;
  // Four samples in two channels make two frames of 8 bytes, hence the 16 data bytes expected
  // below.
  spec.entries.push_back(dwkit::entryFloat({0.5f, -0.5f, 0.25f, -0.25f}, 2, 48000));
  dwkit::Entry empty = dwkit::constantEntry(0.1f, 10, true);
  // The entry keeps its ten frames; the flag makes the writer store a zero remainder field, the
  // first of the two ways to be empty. The default Entry below, with no frames, is the second.
  empty.empty = true;
  spec.entries.push_back(empty);
  spec.entries.push_back(dwkit::Entry{});
  const std::vector<uint8_t> file = dwkit::elementImage(spec);
  el::Element element;
  ASSERT_EQ(load(element, file), el::kLoaded);
  const el::DirectoryEntry& stereo = element.directory()[0];
  EXPECT_EQ(stereo.channels(), 2);
  EXPECT_FALSE(stereo.is16Bit());
  EXPECT_EQ(stereo.sampleRate, 48000u);
  EXPECT_EQ(stereo.dataBytes(), 16u);
  expectBlock(element.sampleTable[0], spec.entries[0].data);
  EXPECT_EQ(element.directory()[1].remainder, 0u);
  EXPECT_EQ(element.directory()[2].frames, 0);
  // Both empty entries count as loaded, so loadedCount does not tell how many entries have
  // something to play.
  EXPECT_EQ(element.loadedCount, 3u);
}
