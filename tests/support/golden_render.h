// Golden renders: one code path renders a case through the offline host's library (a
// program designed over init.prog, element fixtures in a content root of its own, MIDI, a
// transport, a rate and a block size) and compares chosen outputs with a small reference
// file under tests/golden/. References come from synthetic fixtures (constants, clicks,
// sines), so a reader can check them by hand. DW_UPDATE_GOLDEN=1 in the environment
// rewrites the references instead of comparing: for an intended change only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "element_writer.h"
#include "offline_host.h"

namespace dwtest {

// Samples of a reference and of a render may differ by this much (absolute): far below
// a 16-bit step (3.05e-5), far above the rounding of one build against another.
inline constexpr double kGoldenTolerance = 2e-6;

struct RenderCase {
  std::string name;                   // the reference is tests/golden/<name>.ref
  std::vector<std::string> program;   // lines over init.prog (its format)
  // Elements written under the content root's Elements/: "<folder>/<name>" and the file.
  std::vector<std::pair<std::string, dwkit::ElementSpec>> elements;
  // Empty: a temporary content root holding only the elements above; else this one
  // ("/.../Drumweave/"), such as the build tree's with our kit.
  std::string contentRoot;
  std::vector<dwhost::MidiMessage> midi;
  dwhost::Transport transport;        // stopped unless set
  float sampleRate = 44100.0f;
  int blockSize = 128;
  int64_t frames = 4096;
  std::vector<int> outputs{0, 1};     // the outputs a reference holds
};

// The path a program stores for an element of the case ("Kick/Constant" ->
// "/Drumweave/Elements/Kick/Constant.ins").
std::string elementPath(const std::string& relative);

// A note-on of velocity and its note-off `length` frames later.
void addNote(RenderCase& c, int64_t frame, int note, int velocity = 100, int64_t length = 1);

// Renders the case: all 16 outputs, whole.
std::vector<std::vector<float>> renderCase(const RenderCase& c);

// The case's outputs against its reference, within kGoldenTolerance; with DW_UPDATE_GOLDEN
// set, the reference is written from the render and the result is a success.
::testing::AssertionResult matchesReference(const RenderCase& c,
                                            const std::vector<std::vector<float>>& rendered);

}  // namespace dwtest
