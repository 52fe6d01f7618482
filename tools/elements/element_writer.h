// Writing element files: the kit generator's writer, and the maker of the test fixtures
// (entries whose samples make an expected output obvious, and files to break on purpose).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QX_ElementFormat.h"

namespace dwkit {

struct Entry {
  int32_t frames = 0;
  uint32_t sampleRate = 44100;
  int channels = 1;
  bool sixteenBit = true;
  int userByte = 0;
  bool empty = false;         // written with a zero remainder field: never played
  std::vector<uint8_t> data;  // the sample data as stored, interleaved and little-endian
};

struct ElementSpec {
  std::vector<Entry> entries;
  uint32_t headerFlag = 0;  // 0 or 0x80000000
  std::vector<uint8_t> tableA = std::vector<uint8_t>(qx::element::kTableASize, 0);
  std::vector<uint8_t> tableB = std::vector<uint8_t>(qx::element::kTableBSize, 0);
};

// Entries from samples in -1..1 (interleaved for two channels).
Entry entry16(const std::vector<float>& samples, int channels = 1, uint32_t rate = 44100);
Entry entryFloat(const std::vector<float>& samples, int channels = 1, uint32_t rate = 44100);
// Every sample the same value.
Entry constantEntry(float value, int frames, bool sixteenBit, int channels = 1, uint32_t rate = 44100);
// Zeros with one sample of 1.0 (0.5 in 16-bit, 16384) at frame `at`.
Entry clickEntry(int frames, int at, bool sixteenBit);
// A sine of frequency hz at amplitude 0.5.
Entry sineEntry(double hz, int frames, uint32_t rate = 44100, bool sixteenBit = true);
// Deterministic white noise at amplitude 0.5.
Entry noiseEntry(int frames, uint32_t seed, bool sixteenBit = true);
// A 16-bit mono entry of exactly `bytes` data bytes (even) of a byte pattern.
Entry patternEntry(size_t bytes);

// The whole file: header, tables, directory, heads, then every entry's data past its
// head, in entry order.
std::vector<uint8_t> elementImage(const ElementSpec& spec);
// Where the directory entry of entry i lies in a file.
constexpr uint64_t entryOffset(uint32_t i) { return qx::element::kDirectoryOffset + qx::element::kEntrySize * i; }

// Writes a file beside the target and renames it over it; false when it cannot.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace dwkit
