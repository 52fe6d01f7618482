// Whole-file reads with a size limit, and saves that never destroy the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace qx {

// [any-thread] Reads at most maxBytes of a regular file; false when it cannot be opened
// or read. Anything else (FIFO, folder, socket, device, also behind a link) is refused
// at once, without waiting for a writer and without opening a device.
bool readFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

struct Bytes {
  const void* data;
  size_t size;
};

// [any-thread] Writes the pieces to a temporary file in the same folder, checks its size
// and renames it over path, so that a failed save leaves the old file as it was and no
// temporary file behind.
// - A new file gets 0666 less the umask; a replaced file keeps its permission bits (and
//   its owner when the process may give it).
// - An existing target that is not a regular file, or that the user may not write (or
//   whose mode grants writing to nobody, which even the superuser respects), is refused.
// - A symbolic link is saved through to its final target when that lies inside the
//   content root, and the link stays as it is; a link to anywhere else is refused.
bool writeFileSafely(const std::string& path, std::initializer_list<Bytes> pieces);

}  // namespace qx
