// The kit list (resources/elements/kit.list): the elements of our drum kit with the
// settings their synthesis starts from. Read by the kit generator and, for the names, by
// the factory bank generator.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dwkit {

struct KitElement {
  std::string name;   // "<folder>/<name>", as under Elements/
  std::string voice;  // the synthesis recipe
  double pitch = 0, decay = 0, tone = 0;
  // The path a program stores for it.
  std::string storedPath() const { return "/Drumweave/Elements/" + name + ".ins"; }
};

inline constexpr const char* kFolders[] = {"Kick", "Snare", "Clap", "Tom", "Perc", "HiHat", "Cymbal"};

// Reads the list; every problem is added to errors as "kit.list:LINE: message".
inline std::vector<KitElement> readKitList(const std::string& path, std::vector<std::string>& errors) {
  std::vector<KitElement> kit;
  std::ifstream in(path);
  if (!in) {
    errors.push_back(path.substr(path.rfind('/') + 1) + ": cannot be read");
    return kit;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    KitElement e;
    if (!(words >> e.name)) continue;
    const auto fail = [&](const std::string& why) {
      errors.push_back("kit.list:" + std::to_string(number) + ": " + why);
    };
    std::string rest;
    if (!(words >> e.voice >> e.pitch >> e.decay >> e.tone) || (words >> rest)) {
      fail("expected <folder>/<name> <voice> <pitch> <decay> <tone>");
      continue;
    }
    const auto slash = e.name.find('/');
    bool known = false;
    for (const char* f : kFolders) known |= slash != std::string::npos && e.name.substr(0, slash) == f;
    const std::string leaf = slash == std::string::npos ? "" : e.name.substr(slash + 1);
    if (!known || leaf.empty() || leaf.find_first_not_of(
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") !=
                                      std::string::npos) {
      fail("\"" + e.name + "\" is not <folder>/<letters, digits, _ or ->");
      continue;
    }
    if (!(e.pitch > 0 && e.pitch < 20000 && e.decay > 0.01 && e.decay <= 10 && e.tone >= 0 && e.tone <= 1)) {
      fail("pitch 0..20000 Hz, decay 0.01..10 s and tone 0..1");
      continue;
    }
    for (const KitElement& other : kit)
      if (other.name == e.name) fail("\"" + e.name + "\" is listed twice");
    kit.push_back(e);
  }
  return kit;
}

}  // namespace dwkit
