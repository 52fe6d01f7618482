// Values sent from another thread while the audio thread processes and a third thread
// suspends, resumes and rebuilds: nothing races, nothing is lost, nothing overtakes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "test_modules.h"

using namespace dwtest;

namespace {

constexpr int16_t kTag = 100;

LayoutTable stressLayout() {
  LayoutTable t;
  t.module(6000, {tagLink(0, kTag)}).module(kTestAllocatorFirst).group(4);
  t.module(6001, {tagLink(0, kTag), moduleLink(1, 6000, 0)}).module(6002, {moduleLink(0, 6001, 0)});
  t.groupEnd().module(kRampOutput).end();
  return t;
}

void audioLoop(QX_DSP_VST& e, const std::atomic<bool>& stop) {
  std::vector<float> buffer(256);
  float* outputs[16];
  for (auto& o : outputs) o = buffer.data();
  while (!stop.load()) e.processReplacing(nullptr, outputs, 256);
  // A block takes from the inbox only what the pool can spare: a few more blocks drain
  // what the last sends left there.
  for (int i = 0; i < 20; ++i) e.processReplacing(nullptr, outputs, 256);
}

}  // namespace

TEST(MessageThreads, EveryValueArrivesInOrder) {
  const LayoutTable t = stressLayout();
  auto e = engineWith(t, 128);
  std::atomic<bool> stop{false};
  std::thread audio(audioLoop, std::ref(*e), std::cref(stop));
  std::thread host([&] {
    for (int i = 0; i < 200; ++i) {
      e->suspend();  // no rebuild: rate and length stay
      e->resume();
      std::this_thread::yield();
    }
  });
  constexpr int kValues = 40000;
  for (int i = 1; i <= kValues; ++i) e->SendMsgToDSP(e->graph.sampleClock, kTag, 0, i, 0.0f);
  host.join();
  stop = true;
  audio.join();

  std::vector<int32_t> seen;
  for (const Received& r : journal().applied)
    if (r.module == 0 && r.inPin == 0 && r.intValue > 0) seen.push_back(r.intValue);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kValues));
  for (int i = 0; i < kValues; ++i) ASSERT_EQ(seen[i], i + 1);
  EXPECT_LE(e->graph.messagePool.highWater(), e->graph.messagePool.capacity());
}

TEST(MessageThreads, RebuildsWhileSendingAndProcessing) {
  const LayoutTable t = stressLayout();
  auto e = engineWith(t, 128);
  std::atomic<bool> stop{false};
  std::thread audio(audioLoop, std::ref(*e), std::cref(stop));
  std::thread host([&] {
    const float rates[] = {44100.0f, 48000.0f, 96000.0f};
    for (int i = 0; i < 120; ++i) {
      e->suspend();
      e->setSampleRate(rates[i % 3]);
      e->setBlockSize(32 << (i % 3));
      e->resume();
    }
  });
  for (int i = 1; i <= 30000; ++i) e->SendMsgToDSP(e->graph.sampleClock, kTag, 0, i, 0.0f);
  host.join();
  stop = true;
  audio.join();
  EXPECT_EQ(e->graph.moduleCount, 11);
  EXPECT_EQ(e->graph.builtSampleRate, 96000);  // the last rate set
}
