// The factory bank generator: program designs in, the bank resource out (a 160-byte
// header laid out like a .fxb bank file's, then the 128 program records).
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bank_design.h"
#include "kit_list.h"

namespace {

static_assert(std::endian::native == std::endian::little,
              "program records are stored in little-endian order, the machine's own");

constexpr size_t kHeaderSize = 160;

void putBigEndian(std::vector<char>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

void putFourCC(std::vector<char>& out, size_t at, const char* id) {
  for (int i = 0; i < 4; ++i) out[at + i] = id[i];
}

// The header fields follow the published bank file format; the plug-in reads none of them.
std::vector<char> header() {
  std::vector<char> h(kHeaderSize, 0);
  putFourCC(h, 0, "CcnK");
  putBigEndian(h, 4, static_cast<uint32_t>(kHeaderSize - 8 + qx::kBankSize));
  putFourCC(h, 8, "FBCh");
  putBigEndian(h, 12, 1);  // format version
  putFourCC(h, 16, "DrWv");
  putBigEndian(h, 20, static_cast<uint32_t>(qx::kPluginVendorVersion));
  putBigEndian(h, 24, qx::kProgramCount);
  // Bytes 28..155 are reserved and stay zero.
  putBigEndian(h, 156, static_cast<uint32_t>(qx::kBankSize));
  return h;
}

// Written beside the target and renamed over it, so a failed run leaves no partial bank.
bool write(const std::filesystem::path& target, const std::vector<QX_DSP_VST_Program>& bank) {
  const std::filesystem::path temp = target.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const auto h = header();
    out.write(h.data(), static_cast<std::streamsize>(h.size()));
    out.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(qx::kBankSize));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <program designs folder> <kit list> <output bank>\n", argv[0]);
    return 2;
  }
  std::vector<QX_DSP_VST_Program> bank;
  std::vector<std::string> errors;
  std::vector<std::string> elementPaths;
  for (const dwkit::KitElement& e : dwkit::readKitList(argv[2], errors)) elementPaths.push_back(e.storedPath());
  if (errors.empty()) dwbank::buildBank(argv[1], elementPaths, bank, errors);
  if (!errors.empty()) {
    for (const auto& e : errors) std::fprintf(stderr, "%s/%s\n", argv[1], e.c_str());
    std::fprintf(stderr, "factory bank: %zu error(s); nothing written\n", errors.size());
    return 1;
  }
  if (!write(argv[3], bank)) {
    std::fprintf(stderr, "factory bank: cannot write %s\n", argv[3]);
    return 2;
  }
  return 0;
}
