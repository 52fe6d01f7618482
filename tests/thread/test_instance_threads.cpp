// Instances made and destroyed on several threads at once share the process tables
// safely, and the audio callback stays safe while the host reconfigures the engine.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "QX_HeadlessEditor.h"
#include "QX_DSP_VST.h"
#include "QX_OscWaveTables.h"
#include "host_fixture.h"

namespace {

using dwtest::quietHost;

}  // namespace

TEST(InstanceThreads, ConcurrentConstructionSharesFinishedTables) {
  std::atomic<int> badTables{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 4; ++round) {
        QX_HeadlessPlugin plugin(quietHost);
        // While this instance lives the tables are complete and stay allocated.
        const float* level = Waveforms_WaveTables[1];
        if (!level || NoteHz_Tab[3600] != 13.75f || level[255 * 516 + 128] < 0.58f) ++badTables;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(badTables, 0);
  EXPECT_EQ(WaveTablesFlag(), 0);
  EXPECT_EQ(Waveforms_WaveTables[1], nullptr);
}

TEST(InstanceThreads, AudioCallbackDuringReconfiguration) {
  QX_HeadlessPlugin plugin(quietHost);
  plugin.setBlockSize(256);
  plugin.resume();
  std::atomic<bool> stop{false};
  std::atomic<int> loudBlocks{0};
  std::thread audio([&] {
    std::vector<std::vector<float>> buffers(16, std::vector<float>(256, 1.0f));
    float* outputs[16];
    for (int ch = 0; ch < 16; ++ch) outputs[ch] = buffers[ch].data();
    while (!stop) {
      plugin.processReplacing(nullptr, outputs, 256);
      for (const auto& b : buffers)
        for (float s : b)
          if (s != 0.0f) ++loudBlocks;
    }
  });
  const float rates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};
  for (int i = 0; i < 200; ++i) {
    plugin.setSampleRate(rates[i % 4]);
    plugin.setBlockSize(32 << (i % 4));
    plugin.resume();
    plugin.suspend();
  }
  stop = true;
  audio.join();
  EXPECT_EQ(loudBlocks, 0);
}
