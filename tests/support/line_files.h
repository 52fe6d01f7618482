// Line-oriented text files of the offline host (events, transport scripts) as tests write
// and read them, and the check that a reader refuses each bad line naming it and the reason.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace dwtest {

inline std::string writeText(const TempFolder& dir, const std::string& name, const std::string& text) {
  const std::string p = dir.file(name);
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct BadLine {
  const char* line;
  const char* reason;
};

// Each bad line, written second after a good first line, is refused by read(path, out,
// error) with an error that names line 2 and the reason; so is a missing file.
template <class Entry, class Read>
void expectBadLinesRefused(const TempFolder& dir, const std::string& goodFirstLine,
                           const std::vector<BadLine>& cases, Read read) {
  for (const BadLine& c : cases) {
    std::vector<Entry> out;
    std::string error;
    EXPECT_FALSE(read(writeText(dir, "bad.txt", goodFirstLine + c.line), out, error)) << c.line;
    EXPECT_NE(error.find(":2: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::vector<Entry> out;
  std::string error;
  EXPECT_FALSE(read(dir.file("missing/file.txt"), out, error));
}

}  // namespace dwtest
