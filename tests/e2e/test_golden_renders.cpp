// Renders of synthetic fixtures through the built plug-in, compared with the references
// under tests/golden/ (DW_UPDATE_GOLDEN=1 rewrites them: only for an intended change, and
// check the new values by hand). Every case plays the neutral program of its drums: the
// Hit, Body and Air layers silent, so a drum's output is entry 0 (and 1) of its element
// x velocity / 127 x the main envelope x 0.5 (the pan law's middle) x the channel level.
#include <gtest/gtest.h>

#include <string>

#include "golden_render.h"

using namespace dwtest;

namespace {

dwkit::ElementSpec element(dwkit::Entry first, dwkit::Entry second = dwkit::constantEntry(0.0f, 16, false)) {
  dwkit::ElementSpec e;
  e.entries.push_back(std::move(first));
  e.entries.push_back(std::move(second));
  for (int j = 2; j < 6; ++j) e.entries.push_back(dwkit::constantEntry(0.0f, 16, false));
  return e;
}

// The neutral settings every case starts from, whatever the factory programs' voicing,
// with every drum's Decay in ms.
RenderCase withLayersSilent(RenderCase c, int decayMs = 1000) {
  c.program.insert(c.program.begin(), {"{drum} Hit Level = 0", "{drum} Body Level = 0", "{drum} Air Level = 0",
                                       "{drum} Decay = " + std::to_string(decayMs)});
  return c;
}

void check(const RenderCase& c) {
  const auto out = renderCase(c);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_TRUE(matchesReference(c, out));
}

}  // namespace

// A constant 0.5 at velocity 100: 0.19685039 from frame 200 for 884 frames, then the
// shortest decay (10 ms, 442 frames) down to 0.
TEST(GoldenRender, KickOnAConstant) {
  RenderCase c;
  c.name = "kick_constant";
  c.elements = {{"Kick/Constant", element(dwkit::constantEntry(0.5f, 4096, false))}};
  c.program = {"KickFile = " + elementPath("Kick/Constant")};
  c.frames = 2048;
  addNote(c, 200, 60);
  check(withLayersSilent(c, 10));
}

// 16-bit clicks (0.5) from a 44,100 Hz entry at 48,000 Hz in host blocks of 100: the Kick
// on pair 1, the Snare at velocity 127 on pair 3, each click spread over two frames by
// the interpolation.
TEST(GoldenRender, ClicksOnTwoPairsAt48kHz) {
  RenderCase c;
  c.name = "clicks_two_pairs_48k";
  c.elements = {{"Kick/Click", element(dwkit::clickEntry(2048, 10, true))},
                {"Snare/Click", element(dwkit::clickEntry(2048, 20, true))}};
  c.program = {"KickFile = " + elementPath("Kick/Click"), "SnareFile = " + elementPath("Snare/Click"),
               "Snare Out = 3"};
  c.sampleRate = 48000.0f;
  c.blockSize = 100;
  c.frames = 1024;
  c.outputs = {0, 1, 4, 5};
  addNote(c, 333, 60);
  addNote(c, 500, 62, 127);
  check(withLayersSilent(c));
}

// A 1 kHz sine in entry 0 and a constant 0.25 in entry 1, LoFi in the middle (0.75 of
// each), an octave up: a 2 kHz sine around 0.75 x 0.25.
TEST(GoldenRender, SineAndConstantMixedAnOctaveUp) {
  RenderCase c;
  c.name = "sine_octave_lofi";
  c.elements = {{"Kick/Sine", element(dwkit::sineEntry(1000.0, 4096, 44100, false),
                                      dwkit::constantEntry(0.25f, 4096, false))}};
  c.program = {"KickFile = " + elementPath("Kick/Sine"), "Kick LoFi = 0"};
  c.frames = 1024;
  c.outputs = {0};
  addNote(c, 64, 72);
  check(withLayersSilent(c));
}

// The sequencer: Kick steps 1 and 3 of sixteen at 120 BPM with the host playing, on a
// click of 1.0: clicks at frames 0 and 11,025 (two sixteenths later), at the velocity of
// a step without accent, 64.
TEST(GoldenRender, SequencedKickClicks) {
  RenderCase c;
  c.name = "sequenced_kick_clicks";
  c.elements = {{"Kick/Click", element(dwkit::clickEntry(512, 0, false))}};
  c.program = {"KickFile = " + elementPath("Kick/Click"), "steps Kick Pat = x.x. .... .... ...."};
  c.transport.playing = true;
  c.transport.tempo = 120.0;
  c.frames = 22050;
  check(withLayersSilent(c));
}
