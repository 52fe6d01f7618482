// A module's message queue and its one sample-accurate loop: messages apply at their own
// samples, in time order, and routines run only between them and only while awake.
#include <gtest/gtest.h>

#include "test_modules.h"

using namespace dwtest;

namespace {

// Engine with n recorders at indices 0..n-1 (type ids 6000..), ring of 128.
struct Bench {
  explicit Bench(int n = 2) {
    for (int i = 0; i < n; ++i) layout.module(kRecorderFirst + i);
    layout.end();
    e = engineWith(layout);
    journal().clear();
  }
  Recorder* rec(int i) { return moduleAt<Recorder>(*e, i); }
  void queue(int i, uint64_t time, int16_t pin, int32_t value) {
    rec(i)->AddLinkMsg(time, pin, 0, value, 0.0f, nullptr);
  }
  // Runs one sub-block of module i at the engine's clock.
  void process(int i, int64_t position, int64_t length) { rec(i)->ProcessBlock(position, length); }
  LayoutTable layout;
  std::unique_ptr<QX_DSP_VST> e;
};

std::vector<int32_t> appliedValues() {
  std::vector<int32_t> v;
  for (const auto& r : journal().applied) v.push_back(r.intValue);
  return v;
}

}  // namespace

TEST(ModuleQueue, TimeOrderAndArrivalOrder) {
  Bench b;
  b.e->graph.sampleClock = 100;
  b.queue(0, 105, 1, 1);
  b.queue(0, 103, 1, 2);  // earlier than everything queued: applies first
  b.queue(0, 105, 1, 3);  // same time as 1: after it
  b.queue(0, 104, 1, 4);
  b.queue(0, 105, 1, 5);
  b.process(0, 0, 16);
  EXPECT_EQ(appliedValues(), (std::vector<int32_t>{2, 4, 1, 3, 5}));
  EXPECT_FALSE(b.rec(0)->hasPendingMessages());
  EXPECT_EQ(b.rec(0)->msgQueueHead, nullptr);
}

TEST(ModuleQueue, MessagesSplitTheRoutineAtTheirSamples) {
  Bench b;
  b.e->graph.sampleClock = 1000;
  b.queue(0, 990, 2, 7);   // late: applies at the first sample, before any run
  b.queue(0, 1002, 3, 8);  // third sample: the routine runs 2 samples first
  b.queue(0, 1016, 4, 9);  // the end of the sub-block: waits for the next one
  b.process(0, 32, 16);

  const auto& applied = journal().applied;
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[0].intValue, 7);
  EXPECT_EQ(applied[0].position, 32);
  EXPECT_EQ(applied[1].intValue, 8);
  EXPECT_EQ(applied[1].position, 34);
  const auto& runs = journal().runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].position, 32);
  EXPECT_EQ(runs[0].count, 2);
  EXPECT_EQ(runs[1].position, 34);
  EXPECT_EQ(runs[1].count, 14);
  EXPECT_TRUE(b.rec(0)->hasPendingMessages());

  journal().clear();
  b.e->graph.sampleClock = 1016;
  b.process(0, 48, 16);
  ASSERT_EQ(journal().applied.size(), 1u);
  EXPECT_EQ(journal().applied[0].position, 48);
  EXPECT_EQ(journal().applied[0].intValue, 9);
}

TEST(ModuleQueue, VoiceOffModulesTakeMessagesButNeverRun) {
  Bench b;
  b.e->graph.moduleState[0] = QX_ModuleBase::kVoiceOff | QX_ModuleBase::kAsleep;
  b.queue(0, 1, 0, 1);
  b.queue(0, 5, 0, 2);
  b.process(0, 0, 16);
  EXPECT_EQ(appliedValues(), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(journal().runs.empty());
  EXPECT_EQ(b.e->graph.runStateOf(0), QX_ModuleBase::kVoiceOff) << "the asleep bit is cleared";
}

TEST(ModuleQueue, ASleepingModuleRunsAgainOnlyWhenAMessageWakesIt) {
  Bench b;
  b.rec(0)->sleepAfterRuns = 1;
  b.process(0, 0, 16);
  b.e->graph.sampleClock = 17;
  b.process(0, 16, 16);  // asleep: nothing runs
  ASSERT_EQ(journal().runs.size(), 1u);
  EXPECT_EQ(journal().runs[0].count, 16);

  b.e->graph.sampleClock = 33;
  b.queue(0, 37, 0, 1);
  b.process(0, 32, 16);  // asleep until the message at its fifth sample wakes it
  ASSERT_EQ(journal().runs.size(), 2u);
  EXPECT_EQ(journal().runs[1].position, 36);
  EXPECT_EQ(journal().runs[1].count, 12);
}

TEST(ModuleQueue, DestroyingAModuleFreesItsPendingMessages) {
  Bench b;
  const int before = b.e->graph.messagePool.inUse();
  for (int i = 0; i < 5; ++i) b.queue(1, 10 + i, 0, i);
  EXPECT_EQ(b.e->graph.messagePool.inUse(), before + 5);
  delete b.e->graph.modules[1];
  b.e->graph.modules[1] = nullptr;
  b.e->graph.moduleCount = 1;
  EXPECT_EQ(b.e->graph.messagePool.inUse(), before);
}

TEST(ModuleQueue, FanOutReachesEveryTargetInOrder) {
  Bench b(443);
  b.rec(0)->LinkWith(b.rec(97), 97, 0, 5, 16, 23, 0);
  journal().clear();
  b.rec(0)->SendMsg(10, 0, 0, 42, 4.2f, nullptr);
  std::vector<int> targets;
  for (const auto& q : journal().queued) {
    targets.push_back(q.module);
    EXPECT_EQ(q.inPin, 5);
    EXPECT_EQ(q.intValue, 42);
  }
  std::vector<int> expected;
  for (int k = 0; k < 16; ++k) expected.push_back(97 + 23 * k);
  EXPECT_EQ(targets, expected);
  EXPECT_EQ(expected.back(), 442);
}

TEST(ModuleQueue, LinkWithForALaterVoiceAppendsNoLink) {
  Bench b(3);
  Recorder* source = b.rec(0);
  source->LinkWith(b.rec(2), 2, 1, 4, 16, 23, 3);
  EXPECT_EQ(source->outputLinks[1], nullptr);
  EXPECT_EQ(b.rec(2)->inputSources[4], source);
  EXPECT_NE(source->outputBuffers[1], nullptr) << "OutputLinked made the buffer";
  EXPECT_EQ(b.rec(2)->inputPointers[4], source->outputBuffers[1]);

  source->LinkWith(b.rec(1), 1, 1, 4, 16, 23, 0);  // voice 0 appends the fan-out link
  ASSERT_EQ(linkCount(source->outputLinks[1]), 1);
  EXPECT_EQ(source->outputLinks[1]->count, 16);
  EXPECT_EQ(source->outputLinks[1]->step, 23);
}
