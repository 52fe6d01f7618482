/*
 * Loads an element file into zero-padded sample blocks, within a memory limit. load works in
 * stages: header, tables, directory, entry checks, budget, heads and then blocks, so no sample
 * block is allocated for a file that fails a check. refuse drops the blocks and keeps the reason
 * in verdict. The new directory and entry count are stored last, once the blocks are filled.
 */
#include "QX_ElementLoad.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qx::element {

bool MemorySource::readAt(uint64_t offset, void* into, size_t count) {
  // Comparing count with what is left after offset avoids the sum offset + count, which could
  // wrap.
  if (offset > length || count > length - offset) return false;
  std::memcpy(into, data + offset, count);
  return true;
}

Element::Element() : sampleTable{} {
  std::memset(tableA, 0, sizeof tableA);
  std::memset(tableB, 0xFF, sizeof tableB);
}

Element::~Element() { freeSamples(); }

void Element::freeSamples() {
  for (uint8_t*& block : sampleTable) {
    // free accepts null, so empty slots need no test; clearing the slot keeps a later call from
    // freeing the block twice.
    std::free(block);
    block = nullptr;
  }
  loadedCount = 0;
  blockBytes = 0;
}

Status Element::refuse(Verdict why) {
  freeSamples();
  verdict = why;
  return kFailed;
}

bool Element::readDirectory(Source& source, uint32_t n, std::unique_ptr<DirectoryEntry[]>& into) {
  const size_t bytes = size_t{n} * kEntrySize;
  std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1]);
  into.reset(new (std::nothrow) DirectoryEntry[n > 0 ? n : 1]);
  // A failed allocation and a short read both give false, which load reports as unreadable.
  if (!raw || !into || !source.readAt(kDirectoryOffset, raw.get(), bytes)) return false;
  for (uint32_t i = 0; i < n; ++i) into[i] = readEntry(raw.get() + size_t{i} * kEntrySize);
  return true;
}

// Each entry in order takes a block of its data and the padding while the blocks stay
// below the limit; one that does not fit adds nothing, so later smaller ones still may.
bool Element::fillBlocks(Source& source, uint32_t n, const DirectoryEntry* dir, const uint8_t* heads,
                         uint64_t limit) {
  uint64_t total = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t bytes = dir[i].dataBytes();
    const uint64_t block = bytes + kBlockPadding;
    // With a limit of 1,000, data of 600, 300 and 100 bytes makes blocks of 696, 396 and 196: the
    // second would reach 1,092 and is skipped, the third brings the total to 892.
    if (total + block >= limit) continue;
    total += block;  // counted even when the allocation fails
    // calloc supplies the zeros around the data. An entry without frames still gets a block, of 96
    // zero bytes.
    auto* p = static_cast<uint8_t*>(std::calloc(block, 1));
    if (!p) continue;
    sampleTable[i] = p;
    ++loadedCount;
    blockBytes += block;
    const uint64_t fromHead = bytes < kHeadSize ? bytes : kHeadSize;
    std::memcpy(p + kLeadingZeros, heads + size_t{i} * kHeadSize, fromHead);
    // Data of 100,000 bytes takes 65,536 from the heads and reads the other 34,464 here. On a
    // failed read the blocks made so far stay in the table until load's refuse frees them.
    if (bytes > kHeadSize &&
        !source.readAt(dir[i].remainderOffset(), p + kLeadingZeros + kHeadSize, bytes - kHeadSize))
      return false;
  }
  return true;
}

Status Element::load(Source& source, uint64_t budget, uint64_t limit) {
  freeSamples();
  verdict = Verdict::kAccepted;
  const uint64_t fileSize = source.size();
  uint8_t bytes[kHeaderSize];
  if (fileSize < kHeaderSize || !source.readAt(0, bytes, kHeaderSize)) return refuse(Verdict::kUnreadable);
  const Header header = readHeader(bytes);
  headerFlag = header.flag;
  if (const Verdict v = checkHeader(header, fileSize); v != Verdict::kAccepted) return refuse(v);
  const uint32_t n = header.entryCount;
  if (!source.readAt(kTableAOffset, tableA, kTableASize) || !source.readAt(kTableBOffset, tableB, kTableBSize))
    return refuse(Verdict::kUnreadable);

  std::unique_ptr<DirectoryEntry[]> dir;
  if (!readDirectory(source, n, dir)) return refuse(Verdict::kUnreadable);
  for (uint32_t i = 0; i < n; ++i)
    if (const Verdict v = checkEntry(dir[i], fileSize); v != Verdict::kAccepted) return refuse(v);
  // The budget is held against the size of the whole file, not of the blocks. The verdict stays
  // accepted here, because the file itself passed its checks.
  if (budget < fileSize) {
    freeSamples();
    return kOverBudget;
  }

  // The heads of all entries in one read; bounded by the file size checked above.
  const size_t headBytes = size_t{n} * kHeadSize;
  std::unique_ptr<uint8_t[]> heads(new (std::nothrow) uint8_t[headBytes > 0 ? headBytes : 1]);
  if (!heads || !source.readAt(headOffset(n, 0), heads.get(), headBytes)) return refuse(Verdict::kUnreadable);
  if (!fillBlocks(source, n, dir.get(), heads.get(), limit)) return refuse(Verdict::kUnreadable);

  entries = std::move(dir);
  entryCount = n;
  return kLoaded;
}

}  // namespace qx::element
