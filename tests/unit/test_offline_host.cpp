// The offline host's own pieces: event files, WAV output and the render tool.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "host_fixture.h"
#include "offline_host.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchFile(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("dw_host_test_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir / name;
}

fs::path writeText(const std::string& name, const std::string& text) {
  const fs::path p = scratchFile(name);
  std::ofstream(p) << text;
  return p;
}

}  // namespace

TEST(OfflineHost, EventFileLines) {
  std::vector<dwhost::MidiMessage> events;
  std::string error;
  const auto p = writeText("ok.txt", "# kick and snare\n0 0x90 36 100\n\n  480 144 38 90 # snare\n");
  ASSERT_TRUE(dwhost::readEventFile(p, events, error)) << error;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].frame, 0);
  EXPECT_EQ(events[0].bytes[0], 0x90);
  EXPECT_EQ(events[1].frame, 480);
  EXPECT_EQ(events[1].bytes[1], 38);
  EXPECT_EQ(events[1].bytes[2], 90);
}

TEST(OfflineHost, EventFileErrorsNameTheLine) {
  const char* bad[] = {"0 0x90 36\n", "0 0x90 36 128\n", "-1 0x90 36 1\n", "0 0xF0 1 1\n",
                       "0 0x90 x 1\n"};
  for (const char* text : bad) {
    std::vector<dwhost::MidiMessage> events;
    std::string error;
    EXPECT_FALSE(dwhost::readEventFile(writeText("bad.txt", std::string("0 0x80 1 1\n") + text),
                                       events, error))
        << text;
    EXPECT_NE(error.find(":2:"), std::string::npos) << error;
  }
  std::vector<dwhost::MidiMessage> events;
  std::string error;
  EXPECT_FALSE(dwhost::readEventFile("/nonexistent/events.txt", events, error));
}

TEST(OfflineHost, StereoMixSumsEvenAndOddOutputs) {
  std::vector<std::vector<float>> outputs(16, std::vector<float>(4, 0.0f));
  outputs[0][1] = 0.25f;
  outputs[2][1] = 0.25f;
  outputs[15][3] = -0.5f;
  const auto path = scratchFile("mix.wav");
  ASSERT_TRUE(dwhost::writeWav(path, outputs, 48000, true));

  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.frames, 4);
  float frames[8];
  EXPECT_EQ(sf_readf_float(f, frames, 4), 4);
  sf_close(f);
  EXPECT_FLOAT_EQ(frames[2], 0.5f);   // frame 1, left
  EXPECT_FLOAT_EQ(frames[7], -0.5f);  // frame 3, right
}

TEST(OfflineHost, RenderToolWritesTheRequestedLength) {
  const auto out = scratchFile("render.wav");
  const auto events = writeText("notes.txt", "0 0x90 36 100\n100 0x80 36 0\n");
  const std::string command = std::string(DW_BINARY_DIR) + "/tools/drumweave-render --rate 48000" +
                              " --block 300 --seconds 0.5 --play --events " + events.string() +
                              " --outputs16 " + out.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  SF_INFO info{};
  SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.channels, 16);
  EXPECT_EQ(info.frames, 24000);
  sf_close(f);
}
