/*
 * Works out the content root from the environment anew on each call, keeping no state, and creates
 * the folders below it one path level at a time.
 */
#include "QX_ContentRoot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace qx {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

const char* environment(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// mkdir -p for an absolute path.
bool makeFolders(const std::string& path) {
  // Creates a folder at each slash: "/a/b/" makes "/a", then "/a/b". A last part without a closing
  // slash is not created, so the names in kFolders end in one.
  for (size_t slash = 1; slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (part.empty()) continue;
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  // EEXIST also comes back for a plain file, so the finished path must prove to be a folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char* const kFolders[] = {
    "Banks/",          "Presets/",         "Presets/Kick/",     "Presets/Snare/",
    "Presets/Clap/",   "Presets/Tom/",     "Presets/Perc/",     "Presets/HiHat/",
    "Presets/Cymbal/", "Presets/Fracture/", "Presets/Flow/",    "Patterns/",
    "Samples/",        "Instruments/",     "Scala/",            "Impulse/",
    "Elements/Kick/",  "Elements/Snare/",  "Elements/Clap/",    "Elements/Tom/",
    "Elements/Perc/",  "Elements/HiHat/",  "Elements/Cymbal/",
};

}  // namespace

std::string contentRoot() {
  if (const char* root = environment("DRUMWEAVE_CONTENT_ROOT"); root && endsWith(root, kContentMarker))
    return root;
  // The marker brings its own leading slash: "/data" gives "/data/Drumweave/".
  if (const char* data = environment("XDG_DATA_HOME")) return std::string(data) + kContentMarker;
  const char* home = environment("HOME");
  return std::string(home ? home : "") + "/.local/share" + kContentMarker;
}

bool ensureContentFolder(const std::string& relativeFolder) {
  return makeFolders(contentRoot() + relativeFolder);
}

bool createContentFolders() {
  bool ok = true;
  // One failure does not stop the remaining folders from being tried.
  for (const char* f : kFolders) ok &= ensureContentFolder(f);
  return ok;
}

}  // namespace qx
