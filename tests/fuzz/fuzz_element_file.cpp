// Element files of any content, read as the loader's thread reads them: whatever the
// bytes, every count and offset is checked before use, and an accepted file's blocks hold
// exactly its data between their zeros.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QX_ElementDescriptor.h"
#include "QX_ElementLoad.h"

namespace el = qx::element;

namespace {

// The bytes entry i holds in the file: its head, then its remainder.
bool sameAsFile(const uint8_t* file, size_t size, uint32_t n, uint32_t i, const el::DirectoryEntry& d,
                const uint8_t* block) {
  const uint64_t bytes = d.dataBytes();
  const uint64_t head = bytes < el::kHeadSize ? bytes : el::kHeadSize;
  const uint64_t headAt = el::headOffset(n, i);
  if (headAt + head > size || std::memcmp(el::entryData(block), file + headAt, head) != 0) return false;
  if (bytes > el::kHeadSize) {
    const uint64_t rest = bytes - el::kHeadSize;
    if (d.remainderOffset() + rest > size) return false;
    if (std::memcmp(el::entryData(block) + el::kHeadSize, file + d.remainderOffset(), rest) != 0) return false;
  }
  for (size_t z = 0; z < el::kLeadingZeros; ++z)
    if (block[z]) return false;
  for (size_t z = 0; z < el::kTrailingZeros; ++z)
    if (el::entryData(block)[bytes + z]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static el::Element* element = new el::Element;
  if (size == 0) return 0;
  el::MemorySource source(data, size);
  // A limit of a few times the input keeps one input's blocks small; the last byte's low
  // bit makes the budget one byte short of the file now and then.
  const uint64_t limit = 4 * static_cast<uint64_t>(size) + 4096;
  const uint64_t budget = (data[size - 1] & 1) ? size - 1 : size;
  const el::Status status = element->load(source, budget, limit);
  if (status != el::kLoaded) {
    for (uint8_t* block : element->sampleTable)
      if (block) std::abort();  // refused whole
    return 0;
  }
  if (element->entryCount > el::kMaxEntries || element->loadedCount > element->entryCount) std::abort();
  for (uint32_t i = 0; i < element->entryCount; ++i) {
    const uint8_t* block = element->sampleTable[i];
    if (block && !sameAsFile(data, size, element->entryCount, i, element->directory()[i], block)) std::abort();
  }
  return 0;
}
