// The record a drum's element loader publishes to every sample player of the drum. It
// lives inside the loader, so its address never changes; what it points at stays valid
// until the loader sends a null descriptor again and the players have taken it.
#pragma once

#include <cstdint>

#include "QX_ElementFormat.h"

struct QX_ElementDescriptor {
  uint16_t entryCount = 0;    // the file's n, truncated to 16 bits
  uint16_t loadedCount = 0;   // sample blocks allocated
  uint32_t headerFlag = 0;    // bit 31 of header word 0 (0 or 0x80000000)
  uint8_t* const* sampleTable = nullptr;  // 4,096 slots: entry i's block, or null
  void* reserved = nullptr;
  const char* path = nullptr;             // the re-rooted path that was loaded
  void* headBuffer = nullptr;             // null once a load has finished
  const qx::element::DirectoryEntry* directory = nullptr;  // entryCount entries
};

namespace qx::element {
// Where a player finds an entry's first frame: past the leading zeros of its block.
inline const uint8_t* entryData(const uint8_t* block) { return block + kLeadingZeros; }
}  // namespace qx::element
