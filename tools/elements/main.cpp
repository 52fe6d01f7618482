// The kit generator: synthesizes every element of the kit list into
// <content root>/Elements/<folder>/<name>.ins and checks each file with the loader's own
// parser. With --wav FOLDER it also writes every layer as a WAV file to listen to.
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "QX_ElementLoad.h"
#include "drum_synth.h"
#include "element_writer.h"
#include "kit_list.h"

namespace {

namespace fs = std::filesystem;
namespace el = qx::element;

// Indexed by Role, so the order must follow that enum.
const char* const kRoleNames[dwkit::kRoleCount] = {"main", "lofi", "transient", "body", "tail", "noise"};

dwkit::ElementSpec specOf(const dwkit::Layers& layers) {
  dwkit::ElementSpec spec;
  // Entries are pushed in Role order, which makes an entry's index in the file its role.
  for (const std::vector<float>& layer : layers.layer) spec.entries.push_back(dwkit::entry16(layer));
  return spec;
}

// The file as the plug-in reads it: accepted whole, every entry loaded.
bool checked(const std::vector<uint8_t>& file, std::string& why) {
  el::MemorySource source(file.data(), file.size());
  el::Element element;
  const el::Status status = element.load(source, UINT64_MAX, UINT64_MAX);
  if (status != el::kLoaded) {
    why = el::verdictName(element.verdict);
    return false;
  }
  // Both counts are compared, because an accepted file could still hold an entry that was not
  // loaded.
  if (element.entryCount != dwkit::kRoleCount || element.loadedCount != dwkit::kRoleCount) {
    why = "not six loaded entries";
    return false;
  }
  return true;
}

bool writeWav(const fs::path& path, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = dwkit::kSynthRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const auto written = sf_write_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
  // sf_write_float returns the number of samples written, so a short write, as on a full disk,
  // counts as a failure.
  return written == static_cast<sf_count_t>(samples.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--wav")) {
    std::fprintf(stderr, "usage: %s <kit list> <content root> [--wav FOLDER]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> errors;
  const std::vector<dwkit::KitElement> kit = dwkit::readKitList(argv[1], errors);
  // Every problem in the list is printed before the run stops, so they can be mended together; no
  // element is written from a faulty list.
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!errors.empty()) return 1;
  const fs::path root = argv[2];
  const fs::path wavs = argc == 5 ? fs::path(argv[4]) : fs::path();
  for (const dwkit::KitElement& element : kit) {
    std::string why;
    dwkit::Layers layers;
    if (!dwkit::synthesize(element, layers, why)) {
      std::fprintf(stderr, "%s: %s\n", element.name.c_str(), why.c_str());
      return 1;
    }
    const std::vector<uint8_t> file = dwkit::elementImage(specOf(layers));
    // The image is parsed in memory before anything reaches the disk, so a refused one does not
    // replace an existing file. Elements written earlier in the loop stay.
    if (!checked(file, why)) {
      std::fprintf(stderr, "%s: the written element is refused: %s\n", element.name.c_str(), why.c_str());
      return 1;
    }
    // The name contains its folder, so "Kick/Deep" ends up as Elements/Kick/Deep.ins.
    const fs::path target = root / "Elements" / (element.name + ".ins");
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, writeFile() fails to open its
    // file and reports that.
    fs::create_directories(target.parent_path(), ec);
    if (!dwkit::writeFile(target.string(), file)) {
      std::fprintf(stderr, "cannot write %s\n", target.c_str());
      return 1;
    }
    if (wavs.empty()) continue;
    fs::create_directories(wavs, ec);
    for (int role = 0; role < dwkit::kRoleCount; ++role) {
      std::string leaf = element.name + "_" + kRoleNames[role] + ".wav";
      // Slashes become underscores, so all WAV files share one folder: "Kick/Deep" gives
      // Kick_Deep_main.wav.
      for (char& c : leaf) c = c == '/' ? '_' : c;
      // A failed WAV is reported but does not end the run or change the exit status.
      if (!writeWav(wavs / leaf, layers.layer[role])) std::fprintf(stderr, "cannot write %s\n", leaf.c_str());
    }
  }
  return 0;
}
