// The element file (.ins): a drum's set of samples. Its layout, the records the loader
// keeps of it and the checks that a file must pass before anything is allocated for it.
// Little-endian throughout, read field by field whatever the machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx::element {

// "DrWv" read as a little-endian word; bit 31 of header word 0 is a flag beside it.
inline constexpr uint32_t kMagic = 0x76577244;
inline constexpr uint32_t kMagicMask = 0x7FFFFFFF;
inline constexpr uint32_t kHeaderFlag = 0x80000000;
// Header word 1 XOR word 2 in every element file the system accepts.
inline constexpr uint32_t kVersion = 0x44570101;

inline constexpr size_t kHeaderSize = 24;
inline constexpr size_t kTableASize = 132;
inline constexpr size_t kTableBSize = 26112;
inline constexpr uint64_t kTableAOffset = kHeaderSize;
inline constexpr uint64_t kTableBOffset = kTableAOffset + kTableASize;
inline constexpr uint64_t kDirectoryOffset = kTableBOffset + kTableBSize;  // 26,268
inline constexpr size_t kEntrySize = 24;
inline constexpr size_t kHeadSize = 65536;  // the first bytes of every entry's data
inline constexpr uint32_t kMaxEntries = 4096;
// A sample block in memory: zeros before and after the data, so that interpolation may
// read neighbours of the first and last frames.
inline constexpr size_t kLeadingZeros = 32;
inline constexpr size_t kTrailingZeros = 64;
inline constexpr size_t kBlockPadding = kLeadingZeros + kTrailingZeros;

static_assert(kDirectoryOffset == 26268);

// One directory entry as the file holds it (and as the players read it).
struct DirectoryEntry {
  int32_t frames;       // 0 marks an empty entry
  uint32_t sampleRate;  // hertz
  uint32_t format;      // bits 0-15 channels, 16-23 width flag (non-zero: 16-bit), 24-31 user byte
  uint32_t unused;
  uint64_t remainder;   // bits 0-31: file offset of the data past its head; 0 overall: empty

  int channels() const { return static_cast<int>(format & 0xFFFF); }
  bool is16Bit() const { return ((format >> 16) & 0xFF) != 0; }
  int userByte() const { return static_cast<int>(format >> 24); }
  uint64_t remainderOffset() const { return remainder & 0xFFFFFFFF; }
  // Data bytes in 64 bits: a count of 32 bits would wrap and let a player read past its
  // block. Zero for a negative frame count, which no accepted file holds.
  uint64_t dataBytes() const {
    if (frames <= 0) return 0;
    return static_cast<uint64_t>(frames) * static_cast<uint64_t>(channels()) * (is16Bit() ? 2u : 4u);
  }
};
static_assert(sizeof(DirectoryEntry) == kEntrySize && offsetof(DirectoryEntry, remainder) == 16);

// Format word of an entry.
constexpr uint32_t formatWord(int channels, bool sixteenBit, int userByte = 0) {
  return (static_cast<uint32_t>(channels) & 0xFFFF) | (sixteenBit ? 0x10000u : 0u) |
         (static_cast<uint32_t>(userByte & 0xFF) << 24);
}

// The bytes a file with n entries has at least: header, tables, directory and heads.
constexpr uint64_t minimumFileSize(uint64_t n) { return kDirectoryOffset + (kEntrySize + kHeadSize) * n; }
constexpr uint64_t headOffset(uint64_t n, uint64_t entry) {
  return kDirectoryOffset + kEntrySize * n + kHeadSize * entry;
}

// What the 24-byte header says.
struct Header {
  uint32_t flag = 0;        // 0 or kHeaderFlag
  bool magicMatches = false;
  bool versionMatches = false;
  uint32_t entryCount = 0;  // word 0 XOR word 1
};
Header readHeader(const uint8_t* bytes);
// Writes a header of n entries (the generator's side).
void writeHeader(uint8_t* bytes, uint32_t entryCount, uint32_t flag = 0);

uint32_t readWord(const uint8_t* p);
void writeWord(uint8_t* p, uint32_t v);
DirectoryEntry readEntry(const uint8_t* p);
void writeEntry(uint8_t* p, const DirectoryEntry& e);

// Why a file is refused whole (or not).
enum class Verdict {
  kAccepted,
  kUnreadable,       // not a regular file, or a read came up short
  kWrongMagic,
  kWrongVersion,
  kTooManyEntries,   // more than the 4,096 slots of the sample table
  kTruncated,        // shorter than its directory and heads
  kNegativeFrames,
  kDataPastEnd,      // an entry's remainder lies (partly) beyond the file's end
};
const char* verdictName(Verdict v);

// Checks the header against a file of fileSize bytes; on acceptance entryCount is n.
Verdict checkHeader(const Header& h, uint64_t fileSize);
// Checks one directory entry of an accepted header against the file's size.
Verdict checkEntry(const DirectoryEntry& e, uint64_t fileSize);

}  // namespace qx::element
