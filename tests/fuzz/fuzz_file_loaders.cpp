// Files of any content for every loader: bank, preset, controller map and each kind of
// sub-preset. The first byte picks the loader, the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "QX_DSP_VST.h"
#include "fuzz_plugin.h"
#include "QX_Files.h"
#include "QX_SubPresetTable.h"

namespace {

// A private folder for the one file the loaders read; removed when the run ends.
std::string fileInPrivateFolder() {
  static std::string folder;
  char pattern[] = "/tmp/dw_fuzz_files_XXXXXX";
  if (!mkdtemp(pattern)) return {};
  folder = pattern;
  std::atexit([] {
    std::remove((folder + "/file").c_str());
    rmdir(folder.c_str());
  });
  return folder + "/file";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QX_DSP_VST* plugin = dwfuzz::makePlugin(0);
  static const std::string path = fileInPrivateFolder();
  if (size < 1) return 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  const int choice = data[0] % (3 + kUsedSubPresetKinds + 2);
  QX_DSP_VST_Program* bank = plugin->bank.records;
  if (choice == 0) LoadNewBank(path, bank, plugin);
  else if (choice == 1) LoadPreset(path, &bank[3], plugin);
  else if (choice == 2) LoadMidiCCMap(path, bank[0].midiControllerMap, plugin);
  else LoadSubPreset(choice - 3 - 1, path, bank[5].paramValues, plugin);  // kinds -1 .. 27
  return 0;
}
