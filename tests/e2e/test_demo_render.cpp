// The demo program as scripts/demo renders it: the factory bank's program 0 on our kit,
// four seconds at 120 BPM with the host playing, in host blocks of 512.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "golden_render.h"
#include "program_design.h"

using namespace dwtest;

namespace {

RenderCase demo(const std::vector<std::string>& more = {}) {
  RenderCase c;
  c.contentRoot = DW_KIT_ROOT;
  c.program = designLines(DW_SOURCE_DIR "/resources/programs/000-demo.prog");
  c.program.insert(c.program.end(), more.begin(), more.end());
  c.transport.playing = true;
  c.transport.tempo = 120.0;
  c.blockSize = 512;
  c.frames = 4 * 44100;
  return c;
}

double peakDb(const std::vector<float>& v) {
  float peak = 0.0f;
  for (float s : v) peak = std::max(peak, std::fabs(s));
  return 20.0 * std::log10(peak);
}

bool allFinite(const std::vector<std::vector<float>>& out) {
  for (const auto& ch : out)
    for (float s : ch)
      if (!std::isfinite(s)) return false;
  return true;
}

}  // namespace

// Pair 1 peaks between -24 and -1 dBFS; nothing is NaN or infinite; the other pairs are
// silent (every drum is on pair 1).
TEST(DemoRender, PairOnePeaksWithinRange) {
  const auto out = renderCase(demo());
  ASSERT_EQ(out.size(), 16u);
  EXPECT_TRUE(allFinite(out));
  for (int ch : {0, 1}) {
    EXPECT_GE(peakDb(out[ch]), -24.0) << ch;
    EXPECT_LE(peakDb(out[ch]), -1.0) << ch;
  }
  for (int ch = 2; ch < 16; ++ch)
    for (float s : out[ch]) ASSERT_EQ(s, 0.0f) << "output " << ch;
}

// Each drum of the pattern sounds soloed; a drum the pattern leaves out stays silent.
TEST(DemoRender, EachDrumOfThePatternSoundsSoloed) {
  for (const char* drum : {"Kick", "Snare", "HiHat", "Perc1", "Tom"}) {
    const auto out = renderCase(demo({std::string("Solo ") + drum + " = on"}));
    ASSERT_EQ(out.size(), 16u);
    const bool inPattern = std::string(drum) != "Tom";
    EXPECT_EQ(peakDb(out[0]) > -40.0, inPattern) << drum << " peaks at " << peakDb(out[0]) << " dBFS";
  }
}
