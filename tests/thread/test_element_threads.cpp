// Element loading from several threads, as hosts drive it: the audio thread processes,
// one host thread switches programs, reads the drums' texts and rebuilds the graph now
// and then (deleting loaders in the middle of their loads), another restores banks whose
// programs name other elements and saves them. Nothing races, and every text read is
// whole: a path of the banks, a status text, or empty.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "QX_Files.h"
#include "element_graph.h"

using namespace dwtest;

TEST(ElementThreads, LoadsPathChangesAndRebuildsShareThePlugin) {
  TempContentRoot root;
  TempFolder saves("dwelsaves");
  dwkit::ElementSpec large;
  for (int i = 0; i < 6; ++i) large.entries.push_back(dwkit::noiseEntry(300000, 3 + i));
  const std::vector<std::string> paths = {
      putElement(root, "Kick/Six.ins", dwkit::elementImage(sixEntryElement())),
      putElement(root, "Snare/Large.ins", dwkit::elementImage(large)),
      "/Drumweave/Elements/Tom/Missing.ins",
      "",
  };
  ElementGraph g(realTimeHost, false);
  QX_DSP_VST& plugin = *g.e;

  // Two banks whose first four programs name the elements in different orders.
  std::vector<uint8_t> banks[2];
  for (int b = 0; b < 2; ++b) {
    void* data = nullptr;
    plugin.getChunk(&data, false);
    banks[b].assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + qx::kBankSize);
    auto* programs = reinterpret_cast<QX_DSP_VST_Program*>(banks[b].data());
    for (int p = 0; p < 4; ++p)
      for (int k = 0; k < 8; ++k) {
        std::memset(programs[p].textSlots[k], 0, qx::kTextSlotSize);
        std::strcpy(programs[p].textSlots[k], paths[(p + k + b) % paths.size()].c_str());
      }
  }
  std::set<std::string> whole(paths.begin(), paths.end());
  for (int p = 0; p < 4; ++p)  // the factory programs' own, until the first bank comes
    for (int k = 0; k < 8; ++k) whole.insert(plugin.bank.records[p].textSlots[k]);
  for (const char* status : {"** Load Failed **", "** Load Failed: RAM **", "* Empty *"}) whole.insert(status);

  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, reads{0}, rebuilds{0};
  // Blocks come about as fast as a host plays them (128 samples are 2.9 ms).
  std::thread audio([&] {
    while (!stop.load()) {
      g.subBlock();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  std::thread hostA([&] {
    char text[qx::kTextSlotSize];
    for (int i = 0; !stop.load(); ++i) {
      if (i % 64 == 0) plugin.setProgram((i / 64) % 4);
      plugin.getProgramText(text, i % 8);
      if (!whole.count(text)) ++torn;
      ++reads;
      if (i % 20000 == 19999) {
        plugin.setSampleRate(i % 40000 == 19999 ? 48000.0f : 44100.0f);
        plugin.resume();
        ++rebuilds;
      }
    }
  });
  std::thread hostB([&] {
    for (int i = 0; !stop.load(); ++i) {
      plugin.setChunk(banks[i % 2].data(), qx::kBankSize, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      void* data = nullptr;
      plugin.getChunk(&data, true);
      const auto* program = static_cast<const QX_DSP_VST_Program*>(data);
      for (int k = 0; k < 8; ++k)
        if (!whole.count(program->textSlots[k])) ++torn;
      if (i % 4 == 0) SaveBank(saves.file("bank.fxb"), plugin.bank.records, &plugin);
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(3));
  stop = true;
  hostA.join();
  hostB.join();
  audio.join();

  EXPECT_EQ(torn, 0);
  EXPECT_GT(reads, 0);
  EXPECT_GT(rebuilds, 0);
}
