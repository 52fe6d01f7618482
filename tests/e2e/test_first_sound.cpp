// The drums sounding through the built plug-in and the offline host, on element fixtures
// whose samples make every expected output obvious: constants, a sine, noise. The program
// is neutral (filters off, no modulation, compressor dry, no saturation or drive, centred,
// the Hit, Body and Air layers silent), so a drum's output is its LoFi layer times the
// velocity level, the main envelope, the balanced pan law's 0.5 and the channel level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "golden_render.h"

using namespace dwtest;

namespace {

const char* const kDrums[8] = {"Kick", "Snare", "Clap", "Tom", "Perc1", "Perc2", "HiHat", "Cymbal"};
const char* const kFolders[8] = {"Kick", "Snare", "Clap", "Tom", "Perc", "Perc", "HiHat", "Cymbal"};
// The note that reaches drum k as note 60: 60 + the drum's base interval.
constexpr int kNote60[8] = {60, 62, 64, 65, 61, 63, 70, 71};
constexpr int kHold = 883;             // 20 ms at 44,100 Hz
constexpr double kVelocity = 100.0 / 127.0;

// Six entries of 8,192 frames at 44,100 Hz; entry j is constant values[j] (float samples).
dwkit::ElementSpec constantElement(std::vector<float> values) {
  dwkit::ElementSpec e;
  values.resize(6, 0.0f);
  for (float v : values) e.entries.push_back(dwkit::constantEntry(v, 8192, false));
  return e;
}

dwkit::ElementSpec elementWithFirst(dwkit::Entry first) {
  dwkit::ElementSpec e = constantElement({});
  e.entries[0] = std::move(first);
  return e;
}

// Every drum plays the same fixture; the Decay of every drum in ms.
RenderCase neutralCase(const dwkit::ElementSpec& element, int decayMs = 100) {
  RenderCase c;
  c.elements.push_back({"Kick/Fixture", element});
  for (int k = 0; k < 8; ++k)
    c.program.push_back(std::string(kDrums[k]) + "File = " + elementPath(std::string(kFolders[k]) + "/Fixture"));
  for (const char* folder : {"Snare", "Clap", "Tom", "Perc", "HiHat", "Cymbal"})
    c.elements.push_back({std::string(folder) + "/Fixture", element});
  c.program.insert(c.program.end(), {"{drum} Hit Level = 0", "{drum} Body Level = 0", "{drum} Air Level = 0",
                                     "{drum} Decay = " + std::to_string(decayMs)});
  return c;
}

int64_t firstNonZero(const std::vector<float>& v) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] != 0.0f) return static_cast<int64_t>(i);
  return -1;
}

// Samples of the decay for a Decay of ms milliseconds: (int)(441 x ms / 10 + 1).
int decaySamples(int ms) { return static_cast<int>(441.0f * (static_cast<float>(ms) / 10.0f) + 1.0f); }

}  // namespace

// A live note at delta d sounds from sample d exactly, whatever the host's block length;
// the pair holds v x velocity x 0.5 x channel level for the note's sample and the 883
// after, then falls linearly over the decay's samples to exactly 0.
TEST(FirstSound, LiveNotesSoundAtTheirSampleWithTheMainEnvelope) {
  const float v = 0.6f;
  const int64_t d = 1000 + 37;
  for (int drum : {0, 3, 6}) {
    for (int block : {32, 64, 100, 128, 512}) {
      SCOPED_TRACE(testing::Message() << kDrums[drum] << ", blocks of " << block);
      RenderCase c = neutralCase(constantElement({v}));
      c.blockSize = block;
      c.frames = d + kHold + decaySamples(100) + 600;
      addNote(c, d, kNote60[drum]);
      const auto out = renderCase(c);
      ASSERT_EQ(out.size(), 16u);
      EXPECT_EQ(firstNonZero(out[0]), d);
      const double a = v * kVelocity * 0.5;
      for (int64_t i = d; i <= d + kHold; ++i) {
        ASSERT_NEAR(out[0][i], a, 1e-6) << i;
        ASSERT_EQ(out[1][i], out[0][i]) << i;
      }
      const int c100 = decaySamples(100);
      for (int j = 0; j < c100 - 1; j += 7)
        ASSERT_NEAR(out[0][d + kHold + 1 + j], a * (1.0 - (j + 1.0) / c100), 2e-5) << j;
      for (int64_t i = d + kHold + 1 + c100; i < c.frames; ++i) ASSERT_EQ(out[0][i], 0.0f) << i;
      for (int ch = 2; ch < 16; ++ch) ASSERT_EQ(firstNonZero(out[ch]), -1) << "output " << ch;
    }
  }
}

// The channel level scales the pair: Level 50 is a gain of 0.5.
TEST(FirstSound, ChannelLevelScalesThePair) {
  RenderCase c = neutralCase(constantElement({0.8f}));
  c.program.push_back("Snare Level = 50");
  c.frames = 1500;
  addNote(c, 100, kNote60[1]);
  const auto out = renderCase(c);
  EXPECT_NEAR(out[0][600], 0.8 * kVelocity * 0.5 * 0.5, 1e-6);
  EXPECT_NEAR(out[1][600], 0.8 * kVelocity * 0.5 * 0.5, 1e-6);
}

// LoFi mixes entry 0 (-100) and entry 1 (+100); in the middle each at 0.75.
TEST(FirstSound, LoFiMixesTheFirstTwoEntries) {
  const struct {
    int lofi;
    double expected;
  } cases[] = {{-100, 0.4}, {100, 0.2}, {0, 0.75 * 0.4 + 0.75 * 0.2}};
  for (const auto& k : cases) {
    RenderCase c = neutralCase(constantElement({0.4f, 0.2f}));
    c.program.push_back("Kick LoFi = " + std::to_string(k.lofi));
    c.frames = 2000;
    addNote(c, 300, kNote60[0]);
    const auto out = renderCase(c);
    EXPECT_NEAR(out[0][700], k.expected * kVelocity * 0.5, 1e-6) << "LoFi " << k.lofi;
  }
}

// An entry at the engine's rate plays its stored samples exactly; twelve semitones up a
// 1 kHz sine sounds at 2 kHz.
TEST(FirstSound, EntriesPlayAtTheirRateAndAnOctaveUp) {
  {
    RenderCase c = neutralCase(elementWithFirst(dwkit::noiseEntry(8192, 7, false)), 1000);
    c.frames = 3000;
    addNote(c, 200, kNote60[0]);
    const auto out = renderCase(c);
    const dwkit::Entry noise = dwkit::noiseEntry(8192, 7, false);
    const auto* samples = reinterpret_cast<const float*>(noise.data.data());
    for (int i = 0; i <= kHold; ++i)
      ASSERT_NEAR(out[0][200 + i], samples[i] * kVelocity * 0.5, 1e-6) << i;
  }
  {
    RenderCase c = neutralCase(elementWithFirst(dwkit::sineEntry(1000.0, 8192, 44100, false)), 2000);
    c.frames = 4000;
    addNote(c, 100, kNote60[0] + 12);
    const auto out = renderCase(c)[0];
    // Rising zero crossings between frames 200 and 3,900, each placed by interpolation.
    std::vector<double> rising;
    for (size_t i = 200; i < 3900; ++i)
      if (out[i - 1] < 0.0f && out[i] >= 0.0f) rising.push_back(i - 1 + out[i - 1] / (out[i - 1] - out[i]));
    ASSERT_GE(rising.size(), 100u);
    const double hz = 44100.0 * (rising.size() - 1) / (rising.back() - rising.front());
    EXPECT_NEAR(hz, 2000.0, 2.0) << "within 0.1 %";
  }
}

// Pair j reaches outputs 2j and 2j + 1 only; drums on one pair add; the others stay 0.
TEST(FirstSound, PairsRouteTheDrumsAndAdd) {
  RenderCase c = neutralCase(constantElement({0.5f}));
  c.program.insert(c.program.end(), {"Kick Out = 2", "Snare Out = 5", "Clap Out = 5"});
  c.frames = 1500;
  addNote(c, 100, kNote60[0]);
  addNote(c, 100, kNote60[1]);
  addNote(c, 100, kNote60[2]);
  const auto out = renderCase(c);
  const double a = 0.5 * kVelocity * 0.5;
  EXPECT_NEAR(out[2][500], a, 1e-6) << "Kick";
  EXPECT_NEAR(out[3][500], a, 1e-6);
  EXPECT_NEAR(out[8][500], 2 * a, 1e-6) << "Snare and Clap";
  EXPECT_NEAR(out[9][500], 2 * a, 1e-6);
  for (int ch : {0, 1, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(firstNonZero(out[ch]), -1) << ch;
}
