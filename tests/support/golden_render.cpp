/*
 * Turns a described case into audio and checks that audio against a stored text file. renderCase
 * writes the case's elements to disk, opens the plug-in, loads the designed program, schedules the
 * MIDI and returns the rendered outputs. matchesReference takes those outputs and either compares
 * them with the file or, in update mode, writes the file from them. referenceText and
 * readReference are the two halves of one format, so a change to either needs the matching change
 * in the other.
 */
#include "golden_render.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host_fixture.h"
#include "program_design.h"
#include "temp_folder.h"

namespace dwtest {

namespace {

std::string referencePath(const std::string& name) { return DW_SOURCE_DIR "/tests/golden/" + name + ".ref"; }

// Unset, empty and exactly "0" mean off; any other text, even "no", turns updating on.
bool updating() {
  const char* v = std::getenv("DW_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

// Text, one run of equal samples a line ("value count"), so constants and silences take
// a line each and a reader sees the levels at once.
std::string referenceText(const RenderCase& c, const std::vector<std::vector<float>>& rendered) {
  std::ostringstream out;
  out << "# " << c.name << ": outputs";
  for (int o : c.outputs) out << " " << o;
  out << " of " << c.frames << " frames at " << c.sampleRate << " Hz, blocks of " << c.blockSize
      << "; lines are 'value count' runs\n";
  for (int o : c.outputs) {
    out << "output " << o << "\n";
    const std::vector<float>& v = rendered[static_cast<size_t>(o)];
    // Samples 0, 0, 0.5 become the lines "0 2" and "0.5 1". A NaN is not equal to itself, so each
    // one gets a line of its own; n starts at 1, which keeps the loop moving even then.
    for (size_t i = 0; i < v.size();) {
      size_t n = 1;
      while (i + n < v.size() && v[i + n] == v[i]) ++n;
      char value[32];
      // Nine significant digits are enough to read the same float back.
      std::snprintf(value, sizeof value, "%.9g", static_cast<double>(v[i]));
      out << value << " " << n << "\n";
      i += n;
    }
  }
  return out.str();
}

// The reference's outputs by number; false when it cannot be read.
bool readReference(const std::string& path, std::vector<std::pair<int, std::vector<float>>>& outputs,
                   std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + " is missing: render it with DW_UPDATE_GOLDEN=1 and check it";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "output") {
      int o = -1;
      words >> o;
      outputs.push_back({o, {}});
      continue;
    }
    double value = 0;
    size_t count = 0;
    char* end = nullptr;
    // strtod also reads "nan" and "inf", which snprintf writes for such samples, and its end
    // pointer shows whether the whole word was a number.
    value = std::strtod(first.c_str(), &end);
    // A value line ahead of the first "output" line is refused as well. The cap of 67,108,864
    // samples a run stops a damaged count from filling memory, and catches "-1", which wraps to a
    // huge unsigned number.
    if (outputs.empty() || *end != '\0' || !(words >> count) || count == 0 || count > (1u << 26)) {
      error = path + ":" + std::to_string(number) + ": expected 'value count'";
      return false;
    }
    outputs.back().second.insert(outputs.back().second.end(), count, static_cast<float>(value));
  }
  return true;
}

}  // namespace

std::string elementPath(const std::string& relative) { return "/Drumweave/Elements/" + relative + ".ins"; }

// The pair is appended together, so overlapping notes leave the list out of frame order: notes at
// 0 and 10 with length 100 give 0, 100, 10, 110.
void addNote(RenderCase& c, int64_t frame, int note, int velocity, int64_t length) {
  c.midi.push_back({frame, {0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)}});
  c.midi.push_back({frame + length, {0x80, static_cast<uint8_t>(note), 0}});
}

std::vector<std::vector<float>> renderCase(const RenderCase& c) {
  // Declared before the host and so destroyed after it: the element files last as long as the
  // plug-in is open.
  TempContentRoot root;
  if (!c.contentRoot.empty()) setenv("DRUMWEAVE_CONTENT_ROOT", c.contentRoot.c_str(), 1);
  std::vector<std::string> paths;
  for (const auto& [relative, spec] : c.elements) {
    const std::filesystem::path file = root.root() + "Elements/" + relative + ".ins";
    std::filesystem::create_directories(file.parent_path());
    // Failures here are recorded without stopping, so the test fails even though a render is still
    // returned.
    if (!dwkit::writeFile(file.string(), dwkit::elementImage(spec))) ADD_FAILURE() << "cannot write " << file;
    paths.push_back(elementPath(relative));
  }
  const std::vector<uint8_t> chunk = programChunk(designProgram(c.program, paths));
  auto host = openPlugin();
  if (!host) return {};
  host->transport = c.transport;
  if (!host->start(c.sampleRate, c.blockSize)) ADD_FAILURE() << "the plug-in did not start";
  // Before the first block the program is taken at once, without the program-change fade.
  if (!host->setChunk(chunk, true)) ADD_FAILURE() << "the plug-in refused the program";
  for (const dwhost::MidiMessage& m : c.midi) host->scheduleMidi(m.frame, m.bytes[0], m.bytes[1], m.bytes[2]);
  auto out = host->render(c.frames);
  host->suspend();
  return out;
}

::testing::AssertionResult matchesReference(const RenderCase& c,
                                            const std::vector<std::vector<float>>& rendered) {
  // Checked ahead of update mode too, so a reference is not written from an output that was never
  // rendered.
  for (int o : c.outputs)
    if (o < 0 || static_cast<size_t>(o) >= rendered.size())
      return ::testing::AssertionFailure() << c.name << ": no output " << o << " was rendered";
  const std::string path = referencePath(c.name);
  if (updating()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << referenceText(c, rendered);
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  std::vector<std::pair<int, std::vector<float>>> reference;
  std::string error;
  if (!readReference(path, reference, error)) return ::testing::AssertionFailure() << error;
  if (reference.size() != c.outputs.size())
    return ::testing::AssertionFailure() << path << " holds " << reference.size() << " outputs, the case "
                                         << c.outputs.size();
  for (size_t k = 0; k < reference.size(); ++k) {
    const auto& [o, expected] = reference[k];
    const std::vector<float>& got = rendered[static_cast<size_t>(c.outputs[k])];
    // Outputs are matched by position, so the file must list them in the case's order: 1, 0 does
    // not match 0, 1.
    if (o != c.outputs[k] || expected.size() != got.size())
      return ::testing::AssertionFailure() << path << ": output " << o << " of " << expected.size()
                                           << " frames, the case renders output " << c.outputs[k] << " of "
                                           << got.size();
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      // NaN against a number fails the first test and so counts as a difference; NaN on both sides
      // counts as equal.
      const bool same = std::fabs(static_cast<double>(got[i]) - expected[i]) <= kGoldenTolerance ||
                        (std::isnan(got[i]) && std::isnan(expected[i]));
      // The increment runs for differing frames only: with frames 5 and 9 off, differing ends at 2
      // and first stays 5.
      if (!same && differing++ == 0) first = i;
    }
    if (differing)
      return ::testing::AssertionFailure()
             << c.name << ": output " << o << " differs at " << differing << " frames, first at frame "
             << first << ": " << got[first] << " rendered, " << expected[first] << " in " << path;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace dwtest
