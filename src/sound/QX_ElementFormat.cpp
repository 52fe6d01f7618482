/*
 * Converts the element file's header and directory entries between bytes and records, and judges
 * them against the file's size. Multi-byte values go through readWord and writeWord, which handle
 * one byte at a time, so neither the machine's byte order nor the pointer's alignment matters. The
 * checks do no reading: a caller passes the parsed header to checkHeader first, then each entry to
 * checkEntry.
 */
#include "QX_ElementFormat.h"

namespace qx::element {

uint32_t readWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void writeWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

Header readHeader(const uint8_t* bytes) {
  const uint32_t w0 = readWord(bytes), w1 = readWord(bytes + 4), w2 = readWord(bytes + 8);
  Header h;
  h.flag = w0 & kHeaderFlag;
  h.magicMatches = (w0 & kMagicMask) == kMagic;
  h.versionMatches = (w1 ^ w2) == kVersion;
  // Word 1 is word 0 XOR n, flag bit included, so the flag cancels out. With n = 3 the two words
  // differ only in bits 0 and 1.
  h.entryCount = w0 ^ w1;
  return h;
}

void writeHeader(uint8_t* bytes, uint32_t entryCount, uint32_t flag) {
  const uint32_t w0 = kMagic | (flag & kHeaderFlag);
  const uint32_t w1 = w0 ^ entryCount;
  writeWord(bytes, w0);
  writeWord(bytes + 4, w1);
  writeWord(bytes + 8, w1 ^ kVersion);
  for (size_t i = 12; i < kHeaderSize; ++i) bytes[i] = 0;
}

DirectoryEntry readEntry(const uint8_t* p) {
  DirectoryEntry e;
  e.frames = static_cast<int32_t>(readWord(p));
  e.sampleRate = readWord(p + 4);
  e.format = readWord(p + 8);
  e.unused = readWord(p + 12);
  e.remainder = static_cast<uint64_t>(readWord(p + 16)) | static_cast<uint64_t>(readWord(p + 20)) << 32;
  return e;
}

void writeEntry(uint8_t* p, const DirectoryEntry& e) {
  writeWord(p, static_cast<uint32_t>(e.frames));
  writeWord(p + 4, e.sampleRate);
  writeWord(p + 8, e.format);
  writeWord(p + 12, e.unused);
  writeWord(p + 16, static_cast<uint32_t>(e.remainder));
  writeWord(p + 20, static_cast<uint32_t>(e.remainder >> 32));
}

const char* verdictName(Verdict v) {
  switch (v) {
    case Verdict::kAccepted: return "accepted";
    case Verdict::kUnreadable: return "unreadable";
    case Verdict::kWrongMagic: return "wrong magic";
    case Verdict::kWrongVersion: return "wrong version";
    case Verdict::kTooManyEntries: return "more than 4,096 entries";
    case Verdict::kTruncated: return "shorter than its directory and heads";
    case Verdict::kNegativeFrames: return "a negative frame count";
    case Verdict::kDataPastEnd: return "data past the file's end";
  }
  return "?";
}

Verdict checkHeader(const Header& h, uint64_t fileSize) {
  if (!h.magicMatches) return Verdict::kWrongMagic;
  if (!h.versionMatches) return Verdict::kWrongVersion;
  if (h.entryCount > kMaxEntries) return Verdict::kTooManyEntries;
  // Two entries need at least 26,268 + 2 x 65,560 = 157,388 bytes.
  if (fileSize < minimumFileSize(h.entryCount)) return Verdict::kTruncated;
  return Verdict::kAccepted;
}

Verdict checkEntry(const DirectoryEntry& e, uint64_t fileSize) {
  if (e.frames < 0) return Verdict::kNegativeFrames;
  const uint64_t bytes = e.dataBytes();
  // Data of up to 65,536 bytes lies wholly in the entry's head, which the minimum file size
  // already covers, so its remainder offset is not examined.
  if (bytes > kHeadSize) {
    const uint64_t rest = bytes - kHeadSize;
    // Testing the offset first keeps the unsigned subtraction after it from wrapping.
    if (e.remainderOffset() > fileSize || rest > fileSize - e.remainderOffset()) return Verdict::kDataPastEnd;
  }
  return Verdict::kAccepted;
}

}  // namespace qx::element
