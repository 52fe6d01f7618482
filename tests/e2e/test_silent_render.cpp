// The plug-in renders silence through every stage of its life, at any host settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host_fixture.h"

namespace {

// Processes one block into outputs that start out holding garbage.
bool blockIsSilent(dwhost::OfflineHost& host, int frames) {
  // At least one sample is allocated even for zero frames, so that out[0][0] exists for the check
  // below. The fill of 7.0 makes a channel that was never written count as not silent.
  std::vector<std::vector<float>> out(16, std::vector<float>(std::max(frames, 1), 7.0f));
  float* pointers[16];
  for (int ch = 0; ch < 16; ++ch) pointers[ch] = out[ch].data();
  host.processBlock(pointers, frames);
  if (frames == 0) return out[0][0] == 7.0f;  // nothing may be written
  return dwtest::allSilent(out);
}

}  // namespace

// The first loop runs before any sample rate, block size or resume, the last one after suspend.
// The 4,096 frames also go past the announced block size of 512, and the outputs must still be
// cleared to the end.
TEST(SilentRender, SilenceBeforeAndAfterMainsChanged) {
  auto host = dwtest::openPlugin();
  for (int frames : {0, 1, 300, 4096}) EXPECT_TRUE(blockIsSilent(*host, frames)) << frames;
  host->setSampleRate(44100.0f);
  host->setBlockSize(512);
  host->resume();
  for (int frames : {0, 1, 300, 4096}) EXPECT_TRUE(blockIsSilent(*host, frames)) << frames;
  host->suspend();
  for (int frames : {1, 300}) EXPECT_TRUE(blockIsSilent(*host, frames)) << frames;
}

// Each host is destroyed at the end of its round, so rounds two and three start after a complete
// teardown in the same process.
TEST(SilentRender, CreateDestroyCreate) {
  for (int round = 0; round < 3; ++round) {
    auto host = dwtest::openPlugin();
    ASSERT_TRUE(host->start(48000.0f, 256));
    EXPECT_TRUE(dwtest::allSilent(host->render(1024)));
    host->suspend();
  }
}

TEST(SilentRender, AnySampleRateAndBlockSize) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float rates[] = {0.0f, -1.0f, 199.0f, 22050.0f, 44100.0f, 48000.0f, 88200.0f,
                         96000.0f, 176400.0f, 192000.0f, 1e9f, nan, inf, -inf};
  const int blocks[] = {0, -5, 1, 2, 64, 127, 128, 129, 512, 4096, 8192};
  // One instance goes through all 14 x 11 = 154 settings, so a valid rate must also work after a
  // NaN or infinite one.
  auto host = dwtest::openPlugin();
  for (float rate : rates) {
    for (int block : blocks) {
      host->setSampleRate(rate);
      host->setBlockSize(block);
      host->resume();
      // A block size of 0 or below can't be rendered, so 64 frames are processed while the plug-in
      // still holds the odd setting.
      const int frames = block > 0 ? block : 64;
      EXPECT_TRUE(blockIsSilent(*host, frames)) << rate << " " << block;
      host->suspend();
    }
  }
}
