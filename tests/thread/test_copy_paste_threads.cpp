// A program paste by the copy-and-paste module on the audio thread while a host thread
// sets one parameter over and over: nothing races, and every other position of the
// program is the copy's afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "copy_paste_fixture.h"

using namespace dwtest;
using CP = QX_DSP_Copy_Paste;

TEST(CopyPasteThreads, AProgramPasteBesideAHostThreadStoresTheCopy) {
  const std::vector<int> tags = continuousHostTags(20);
  CopyPasteGraph c(tags);
  const int hammered = tags[3];
  c.command(CP::kInProgramMode, 1);
  for (size_t i = 0; i < tags.size(); ++i) c.g.e->setParameter(tags[i], 0.1f + 0.03f * i);
  c.g.runTo(c.g.now() + 128);
  c.command(CP::kInCopy, 1);
  std::vector<float> copy(qx::kHostParamCount);
  for (int tag = 0; tag < qx::kHostParamCount; ++tag) copy[tag] = c.g.e->getParameter(tag);
  for (size_t i = 0; i < tags.size(); ++i) c.g.e->setParameter(tags[i], 0.9f - 0.03f * i);
  c.g.runTo(c.g.now() + 128);

  std::atomic<bool> stop{false};
  std::atomic<int> stores{0};
  std::thread host([&] {
    for (int i = 0; !stop.load(); ++i) {
      c.g.e->setParameter(hammered, static_cast<float>(i % 100) / 100.0f);
      stores.fetch_add(1);
    }
  });
  while (stores.load() < 100) std::this_thread::yield();
  for (int round = 0; round < 8; ++round) {
    c.command(CP::kInPaste, 1);
    c.g.runTo(c.g.now() + 2048);  // through the program-change fade
  }
  stop = true;
  host.join();
  c.g.runTo(c.g.now() + 4096);

  int differing = 0;
  for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
    if (tag == hammered) continue;
    if (c.g.e->getParameter(tag) != copy[tag]) ++differing;
  }
  EXPECT_EQ(differing, 0);
  for (int tag : tags) {
    if (tag == hammered) continue;
    EXPECT_EQ(c.g.e->getParameter(tag), copy[tag]) << tag;
  }
}
