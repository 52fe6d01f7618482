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

// [any-thread] A regular file opened for reads at given offsets, refused at once like
// readFilePrefix refuses anything else. Closed with the object.
class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile() { close(); }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // False when the path is not a regular file or cannot be opened.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return fd >= 0; }
  // The file's length when it was opened.
  uint64_t size() const { return length; }
  // Reads exactly count bytes from offset; false on an error or a short read.
  bool readAt(uint64_t offset, void* into, size_t count);

 private:
  int fd = -1;
  uint64_t length = 0;
};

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
