// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace dwtest {

class TempFolder {
 public:
  explicit TempFolder(const std::string& name = "dw");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return root; }
  std::string file(const std::string& name) const { return (root / name).string(); }

 private:
  std::filesystem::path root;
};

// Points the content root at a fresh "<temp>/Drumweave/" for the length of a test.
class TempContentRoot {
 public:
  TempContentRoot();
  ~TempContentRoot();
  std::string root() const { return folder.path().string() + "/Drumweave/"; }

 private:
  TempFolder folder{"dwroot"};
  std::string previous;
  bool hadPrevious = false;
};

}  // namespace dwtest
