/*
 * Gives a test its own folder under the system temp directory, and can point an environment
 * variable there, restoring its previous state afterwards.
 */
#include "temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace dwtest {

namespace {
std::atomic<int> counter{0};
}

TempFolder::TempFolder(const std::string& name)
    : root(std::filesystem::temp_directory_path() /
           (name + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++))) {
  // Clears leftovers from an earlier process that had the same id.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
}

TempFolder::~TempFolder() {
  // With an error_code, a failed removal cannot throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

TempContentRoot::TempContentRoot() {
  if (const char* p = std::getenv("DRUMWEAVE_CONTENT_ROOT")) {
    previous = p;
    hadPrevious = true;
  }
  setenv("DRUMWEAVE_CONTENT_ROOT", root().c_str(), 1);
}

TempContentRoot::~TempContentRoot() {
  if (hadPrevious) setenv("DRUMWEAVE_CONTENT_ROOT", previous.c_str(), 1);
  else unsetenv("DRUMWEAVE_CONTENT_ROOT");
}

}  // namespace dwtest
