// Whole-file reads with a size limit, and saves that never destroy the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace qx {

// Reads at most maxBytes of a file; false when it cannot be opened.
bool readFilePrefix(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

struct Bytes {
  const void* data;
  size_t size;
};

// Writes the pieces to a temporary file in the same folder, checks its size and renames
// it over path, so that a failed save leaves the old file as it was.
bool writeFileSafely(const std::string& path, std::initializer_list<Bytes> pieces);

}  // namespace qx
