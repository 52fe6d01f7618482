// The audio callback over a built graph: sub-blocks cut at 128 samples and at the end of
// the ring, the output module's buffers copied to the host, the clock advanced.
#include <gtest/gtest.h>

#include "QX_AudioThread.h"
#include "test_modules.h"

using namespace dwtest;

namespace {

struct Host {
  explicit Host(int blockSize) {
    layout.module(6000, {tagLink(0, 3)}).module(kRampOutput).end();
    e = engineWith(layout, blockSize);
    journal().clear();
  }
  // One host block; returns the 16 outputs.
  std::vector<std::vector<float>> block(int frames) {
    std::vector<std::vector<float>> out(16, std::vector<float>(std::max(frames, 1), -1.0f));
    float* p[16];
    for (int ch = 0; ch < 16; ++ch) p[ch] = out[ch].data();
    e->processReplacing(nullptr, p, frames);
    return out;
  }
  std::vector<int64_t> subBlocks() const {
    std::vector<int64_t> v;
    for (const Run& r : journal().runs)
      if (r.module == 0) v.push_back(r.count);
    return v;
  }
  LayoutTable layout;
  std::unique_ptr<QX_DSP_VST> e;
};

}  // namespace

TEST(Scheduler, HostBlocksOf300OnARingOf128) {
  Host h(128);
  EXPECT_EQ(h.e->graph.notRunning, 1);
  auto first = h.block(300);
  EXPECT_EQ(h.e->graph.notRunning, 0);
  EXPECT_EQ(h.e->graph.reloading, 0);
  auto second = h.block(300);
  EXPECT_EQ(h.subBlocks(), (std::vector<int64_t>{128, 128, 44, 84, 128, 88}));
  // The ramp reaches the host sample by sample, continuous across the blocks.
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(first[0][i], 1.0f + i) << i;
    ASSERT_EQ(second[0][i], 301.0f + i) << i;
    ASSERT_EQ(second[15][i], 301.0f + i + 0.25f * 15) << i;
  }
  EXPECT_EQ(h.e->graph.sampleClock, 601u);

  h.e->suspend();
  h.e->resume();
  EXPECT_EQ(h.block(10)[0][0], 1.0f) << "the clock restarts at 1";
}

TEST(Scheduler, SubBlocksFollowTheRing) {
  struct Case {
    int ring, hostBlock;
    std::vector<int64_t> expected;
  } cases[] = {
      {128, 512, {128, 128, 128, 128}},
      {64, 256, {64, 64, 64, 64}},
      {1, 3, {1, 1, 1}},
      {100, 250, {100, 100, 50}},
  };
  for (const Case& c : cases) {
    Host h(c.ring);
    h.block(c.hostBlock);
    EXPECT_EQ(h.subBlocks(), c.expected) << c.ring << " " << c.hostBlock;
  }
}

TEST(Scheduler, EmptyAndNegativeBlocksDoNothing) {
  Host h(128);
  for (int frames : {0, -1, -4096}) {
    h.block(frames);
    EXPECT_TRUE(h.subBlocks().empty()) << frames;
    EXPECT_EQ(h.e->graph.sampleClock, 1u) << frames;
  }
}

// A block size set after the last build does not change the ring the buffers were made
// for: the scheduler keeps cutting at the old length (the sanitizers watch the buffers).
TEST(Scheduler, BlockSizeChangedWithoutRebuildKeepsTheRing) {
  Host h(64);
  h.e->setBlockSize(128);
  for (int i = 0; i < 3; ++i) {
    auto out = h.block(4096);
    EXPECT_EQ(out[0][4095], 4096.0f * (i + 1)) << i;
  }
  for (int64_t n : h.subBlocks()) ASSERT_EQ(n, 64);
  h.e->resume();  // now the ring becomes 128
  journal().clear();
  h.block(256);
  EXPECT_EQ(h.subBlocks(), (std::vector<int64_t>{128, 128}));
}

TEST(Scheduler, SleepingModulesWakeOnTheirMessages) {
  Host h(128);
  moduleAt<Recorder>(*h.e, 0)->sleepAfterRuns = 1;
  h.block(512);
  EXPECT_EQ(h.subBlocks().size(), 1u) << "asleep after its first run";
  {
    qx::AudioThreadScope audio;  // as a module or the MIDI input sends it
    h.e->SendMsgToDSP(h.e->graph.sampleClock + 5, 3, 0, 7, 0.7f);
  }
  h.block(128);
  ASSERT_EQ(h.subBlocks().size(), 2u);
  EXPECT_EQ(h.subBlocks()[1], 123);
}

TEST(Scheduler, TextTagsPointAtTheirProgramTextSlot) {
  Host h(128);
  h.e->SendMsgToDSP(0, 3, 0, 0, 0.0f);
  EXPECT_TRUE(journal().queued.empty()) << "off the audio thread it waits in the inbox";
  h.block(16);
  ASSERT_FALSE(journal().queued.empty());
  EXPECT_EQ(journal().queued.back().pointer, h.e->bank.records[0].textSlots[3]);
}

// The pool sized at the build holds a full resend and a dense block of audio-thread
// sends (a MIDI burst) without running short.
TEST(Scheduler, PoolHoldsAResendAndADenseBlock) {
  const LayoutTable layout = restingDrumLayout();
  auto e = engineWith(layout, 128);
  EXPECT_GT(e->graph.messagePoolSize, 0);
  EXPECT_GE(e->graph.messagePool.capacity(), e->graph.messagePoolSize);
  e->graph.messagePool.resetHighWater();
  {
    qx::AudioThreadScope audio;  // as processEvents would
    for (int i = 0; i < 512; ++i) e->SendMsgToDSP(e->graph.sampleClock + i % 128, 1789, 0, i, 0.0f);
  }
  std::vector<float> buffer(128);
  float* outputs[16];
  for (auto& o : outputs) o = buffer.data();
  e->processReplacing(nullptr, outputs, 128);
  EXPECT_LE(e->graph.messagePool.highWater(), e->graph.messagePoolSize);
  EXPECT_EQ(e->graph.messagePool.inUse(), 0) << "every message was applied";
}

// On the audio thread an empty pool drops a message instead of allocating; the graph
// counts each one.
TEST(Scheduler, MessagesBeyondThePoolAreCountedAsDropped) {
  Host h(128);
  const int free = h.e->graph.messagePool.available();
  {
    qx::AudioThreadScope audio;
    for (int i = 0; i < free + 3; ++i)
      h.e->graph.modules[0]->AddLinkMsg(h.e->graph.sampleClock, 0, 0, i, 0.0f, nullptr);
  }
  EXPECT_EQ(h.e->graph.droppedMessages.load(), 3u);
  EXPECT_EQ(h.e->graph.messagePool.available(), 0);
  h.block(128);
  EXPECT_EQ(h.e->graph.messagePool.inUse(), 0) << "every queued one was applied";
}

// When the pool runs short, the inbox drain stops and goes on with the next block:
// values wait, in order, instead of being dropped.
TEST(Scheduler, ShortPoolDefersTheInboxToTheNextBlock) {
  Host h(128);
  for (int i = 1; i <= 3; ++i) h.e->SendMsgToDSP(0, 3, 0, i, 0.0f);
  const int reserve = h.e->graph.audioReserve;
  h.e->graph.audioReserve = h.e->graph.messagePool.capacity();  // nothing may be taken now
  h.block(64);
  EXPECT_TRUE(journal().queued.empty());
  h.e->graph.audioReserve = reserve;
  h.block(64);
  ASSERT_EQ(journal().queued.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(journal().queued[i].intValue, i + 1);
}

// After a suspend the clock counts from 1 again: values queued or posted before it apply
// at the first sample of the next block instead of waiting for their old times.
TEST(Scheduler, ValuesSentBeforeASuspendApplyAfterTheResume) {
  Host h(128);
  h.block(4096);
  {
    qx::AudioThreadScope audio;
    h.e->SendMsgToDSP(h.e->graph.sampleClock + 10, 3, 0, 1, 0.0f);  // queued in the module
  }
  h.e->SendMsgToDSP(h.e->graph.sampleClock, 3, 0, 2, 0.0f);  // waiting in the inbox
  h.e->suspend();
  h.e->resume();
  journal().clear();
  h.block(64);
  ASSERT_EQ(journal().applied.size(), 2u);
  EXPECT_EQ(journal().applied[0].intValue, 2) << "in the order of their times";
  EXPECT_EQ(journal().applied[1].intValue, 1);
  EXPECT_EQ(journal().applied[0].position, 0);
  EXPECT_EQ(journal().applied[1].position, 0);
}
