/*
 * Encodes float samples as stored entries, assembles entries into the bytes of one element file
 * and puts such bytes on disk. The makers that start from samples go through one encoder, while
 * the byte pattern fills its data directly. The image is built in a zeroed buffer that holds
 * header, tables, directory and heads, and data beyond a head is appended at its end while a
 * running offset keeps step. No state is shared between calls; each stage works on the result of
 * the one before.
 */
#include "element_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace dwkit {

namespace el = qx::element;

namespace {

void put16(std::vector<uint8_t>& out, float v) {
  // Clamping first keeps the product within 16 bits, as 1.0 gives 32767 and -1.0 gives -32767.
  // lround takes halves away from zero, so 0.5 gives 16384.
  const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  const auto u = static_cast<uint16_t>(static_cast<int16_t>(s));
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

void putFloat(std::vector<uint8_t>& out, float v) {
  // The bits are copied, not converted; shifting them out from the lowest byte gives the same
  // order on every host.
  uint32_t u;
  std::memcpy(&u, &v, 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

Entry fromSamples(const std::vector<float>& samples, int channels, uint32_t rate, bool sixteenBit) {
  Entry e;
  e.channels = channels;
  e.sampleRate = rate;
  e.sixteenBit = sixteenBit;
  // A frame holds one sample for each channel, so six samples in two channels are three frames.
  // channels must not be zero.
  e.frames = static_cast<int32_t>(samples.size() / static_cast<size_t>(channels));
  for (float v : samples) sixteenBit ? put16(e.data, v) : putFloat(e.data, v);
  return e;
}

// xorshift32: the same noise on every machine.
float noiseSample(uint32_t& state) {
  // The caller owns the state and must start it at a non-zero value, since zero would repeat for
  // ever.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

}  // namespace

Entry entry16(const std::vector<float>& samples, int channels, uint32_t rate) {
  return fromSamples(samples, channels, rate, true);
}

Entry entryFloat(const std::vector<float>& samples, int channels, uint32_t rate) {
  return fromSamples(samples, channels, rate, false);
}

Entry constantEntry(float value, int frames, bool sixteenBit, int channels, uint32_t rate) {
  return fromSamples(std::vector<float>(static_cast<size_t>(frames) * channels, value), channels, rate, sixteenBit);
}

Entry clickEntry(int frames, int at, bool sixteenBit) {
  std::vector<float> s(static_cast<size_t>(frames), 0.0f);
  // at must lie in 0..frames-1.
  s[static_cast<size_t>(at)] = sixteenBit ? 0.5f : 1.0f;
  return fromSamples(s, 1, 44100, sixteenBit);
}

Entry sineEntry(double hz, int frames, uint32_t rate, bool sixteenBit) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / rate));
  return fromSamples(s, 1, rate, sixteenBit);
}

Entry noiseEntry(int frames, uint32_t seed, bool sixteenBit) {
  uint32_t state = seed ? seed : 1;
  std::vector<float> s(static_cast<size_t>(frames));
  for (float& v : s) v = 0.5f * noiseSample(state);
  return fromSamples(s, 1, 44100, sixteenBit);
}

Entry patternEntry(size_t bytes) {
  Entry e;
  e.frames = static_cast<int32_t>(bytes / 2);
  e.data.resize(bytes);
  // Without the last term the pattern would repeat every 256 bytes and a block read from the wrong
  // 64 KiB could pass unnoticed. With it, byte 0 is 7 and byte 65536 is 8.
  for (size_t i = 0; i < bytes; ++i) e.data[i] = static_cast<uint8_t>(i * 31 + 7 + (i >> 16));
  return e;
}

std::vector<uint8_t> elementImage(const ElementSpec& spec) {
  const auto n = static_cast<uint32_t>(spec.entries.size());
  std::vector<uint8_t> file(el::minimumFileSize(n), 0);
  el::writeHeader(file.data(), n, spec.headerFlag);
  // A table shorter than its field leaves zeros behind it; a longer one is cut.
  std::copy_n(spec.tableA.begin(), std::min(spec.tableA.size(), el::kTableASize), file.begin() + el::kTableAOffset);
  std::copy_n(spec.tableB.begin(), std::min(spec.tableB.size(), el::kTableBSize), file.begin() + el::kTableBOffset);
  // The offset where the data after the last head begins. It has to equal the file's size before
  // each insertion below, so both grow by the same amount.
  uint64_t rest = el::headOffset(n, n);
  for (uint32_t i = 0; i < n; ++i) {
    const Entry& e = spec.entries[i];
    el::DirectoryEntry d{};
    d.frames = e.frames;
    d.sampleRate = e.sampleRate;
    d.format = el::formatWord(e.channels, e.sixteenBit, e.userByte);
    // Every playable entry gets a non-zero field, short ones too.
    d.remainder = e.empty ? 0 : rest;
    el::writeEntry(file.data() + entryOffset(i), d);
    // Short data leaves the rest of its head zero from the buffer's first fill.
    const size_t head = std::min(e.data.size(), el::kHeadSize);
    std::copy_n(e.data.begin(), head, file.begin() + static_cast<std::ptrdiff_t>(el::headOffset(n, i)));
    if (e.data.size() > el::kHeadSize) {
      file.insert(file.end(), e.data.begin() + el::kHeadSize, e.data.end());
      rest += e.data.size() - el::kHeadSize;
    }
  }
  return file;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers those as
    // well as the flush. The enclosing block closes the file before the rename.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (!ec) return true;
  // This call overwrites ec, but the result is already settled as false.
  std::filesystem::remove(temp, ec);
  return false;
}

}  // namespace dwkit
