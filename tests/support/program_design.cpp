/*
 * Turns design text into program records by going through the bank builder itself. The lines are
 * written to a temporary folder beside a copy of init.prog, the folder is built into a bank with
 * the kit's element paths, and the design's record is picked out. Errors from the kit list or the
 * builder are reported as non-fatal test failures, so the functions still return a value.
 */
#include "program_design.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "bank_design.h"
#include "kit_list.h"
#include "temp_folder.h"

namespace dwtest {

std::vector<std::string> kitElementPaths() {
  std::vector<std::string> errors, paths;
  for (const dwkit::KitElement& e : dwkit::readKitList(DW_SOURCE_DIR "/resources/elements/kit.list", errors))
    paths.push_back(e.storedPath());
  for (const std::string& e : errors) ADD_FAILURE() << e;
  return paths;
}

QX_DSP_VST_Program designProgram(const std::vector<std::string>& lines,
                                 const std::vector<std::string>& moreElements) {
  TempFolder folder("dwdesign");
  std::filesystem::copy_file(DW_SOURCE_DIR "/resources/programs/init.prog", folder.file("init.prog"));
  {
    // The inner block closes the stream, which flushes the text to disk before buildBank reads the
    // folder.
    std::ofstream design(folder.file("001-design.prog"));
    bool named = false;
    // A match at position 0 means the line starts with "name"; an indented name line does not
    // count, and the default name is then written too.
    for (const std::string& line : lines) named |= line.rfind("name", 0) == 0;
    if (!named) design << "name = Test Design\n";
    for (const std::string& line : lines) design << line << "\n";
  }
  std::vector<std::string> elements = kitElementPaths();
  elements.insert(elements.end(), moreElements.begin(), moreElements.end());
  std::vector<QX_DSP_VST_Program> bank;
  std::vector<std::string> errors;
  dwbank::buildBank(folder.path(), elements, bank, errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  // Slot 1 is the design, after init.prog; if the build gave fewer than two programs, a
  // zero-initialized record is returned.
  return bank.size() > 1 ? bank[1] : QX_DSP_VST_Program{};
}

std::vector<std::string> designLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << path << " cannot be read";
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<uint8_t> programChunk(const QX_DSP_VST_Program& program) {
  std::vector<uint8_t> bytes(sizeof program);
  // A plain copy of the record's memory, so padding and byte order are those of the running build.
  std::memcpy(bytes.data(), &program, sizeof program);
  return bytes;
}

}  // namespace dwtest
