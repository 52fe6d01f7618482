// The voice collector on a small graph: voices whose audio is 1.0 at every sample, the
// real voice allocator marking voices for fade-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "voice_fixture.h"

using namespace dwtest;
using Gen2 = QX_DSP_Midi_to_Poly_Gen2;
using VA = QX_VoiceAllocator;

namespace {

// Channel p's samples by sample time, read after every host block of the graph.
struct ChannelTrace {
  std::map<uint64_t, float> samples[2];
  void runTo(VoiceGraph& g, uint64_t time) {
    const int ring = g.options.blockSize;
    while (g.now() < time) {
      const uint64_t start = g.now();
      const auto position = static_cast<int64_t>(g.e->graph.ringPosition);
      g.block(ring);
      for (int p = 0; p < 2; ++p)
        for (int i = 0; i < ring; ++i)
          samples[p][start + i] = g.collector().outputBuffers[p][(position + i) % ring];
    }
  }
};

void playSixteen(VoiceGraph& g, uint64_t start) {
  for (int v = 0; v < 16; ++v) {
    g.noteOn(start + v, 30 + v);
    g.noteOff(start + v + 1, 30 + v);
  }
}

std::vector<Received> announcements(const VoiceGraph& g) {
  std::vector<Received> a;
  for (const Received& r : journal().applied)
    if (r.module == g.channelRecorder() && r.inPin == 0) a.push_back(r);
  return a;
}

}  // namespace

// A voice taken over fades as 1 - n / 441 from the first sample of the collector's run in
// which the fade was requested, on every channel; it comes back after whole runs.
TEST(VoiceCollector, FadeRampsFromTheRunsFirstSampleAndHandsBackAfterWholeRuns) {
  struct Case {
    int block;
    uint64_t handBack;  // after the first sample of the run holding the new note
  } cases[] = {{128, 512}, {32, 448}, {1, 441}};
  for (const Case& c : cases) {
    VoiceGraph g({.blockSize = c.block});
    ChannelTrace trace;
    playSixteen(g, 1000);
    trace.runTo(g, 1200);
    const uint64_t T = 1300;
    const uint64_t run = 1 + (T - 1) / c.block * c.block;
    g.noteOn(T, 90);
    trace.runTo(g, T + 600);
    for (int p = 0; p < 2; ++p) {
      for (uint64_t t = run; t < run + c.handBack; ++t) {
        const float gain = std::max(1.0f - static_cast<float>(t - run) / 441.0f, 0.0f);
        ASSERT_NEAR(trace.samples[p][t], 15.0f + gain, 5e-5f) << c.block << " channel " << p << " at +" << t - run;
      }
      EXPECT_FLOAT_EQ(trace.samples[p][run - 1], 16.0f) << c.block;
      EXPECT_FLOAT_EQ(trace.samples[p][run + c.handBack], 16.0f) << c.block << ": the new note";
    }
    EXPECT_EQ(g.gateOnVoiceAt(run + c.handBack), 0) << c.block;
    EXPECT_EQ(g.allocator().voiceFlags[0], VA::kPlaying + 90) << c.block;
  }
}

TEST(VoiceCollector, VoicesEndingInOneRunComeBackInVoiceOrder) {
  VoiceGraph g;
  playSixteen(g, 1000);
  g.runTo(1200);
  g.noteOn(1300, 91);  // takes voice 0
  g.noteOn(1300, 90);  // passes over voice 0, takes voice 1
  journal().clear();
  g.runTo(2000);
  std::vector<int> order;
  for (const Received& r : journal().queued)
    if (r.inPin == Gen2::kOutGate && r.intValue == 10) order.push_back((r.module - g.voiceModule(0, 0)) / 2);
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  ASSERT_EQ(g.voiceGot(1, Gen2::kOutPitch).size(), 1u);
  EXPECT_EQ(g.voiceGot(1, Gen2::kOutPitch)[0].intValue, 90);
  EXPECT_EQ(g.voiceGot(1, Gen2::kOutPitch)[0].time, g.voiceGot(0, Gen2::kOutPitch)[0].time);
}

// No voice: the channels are announced constant once and hold zeros for a hold period,
// then are not written; the first note makes them live with one announcement, the end of
// the last voice constant again. Output 29 and input 31's source hear of each change.
TEST(VoiceCollector, AnnouncesChangesAndHoldsZerosWhenSilent) {
  VoiceGraph g({.recordKeyHeld = true, .collectorStateSink = true});
  QX_DSP_Poly_to_Mono& c = g.collector();
  g.runTo(1 + 3 * 128);
  ASSERT_EQ(announcements(g).size(), 1u);
  EXPECT_EQ(announcements(g)[0].active, 0);
  EXPECT_EQ(announcements(g)[0].time, 1u);
  std::fill(c.outputBuffers[0], c.outputBuffers[0] + 128, 7.0f);
  g.runTo(g.now() + 256);
  EXPECT_EQ(c.outputBuffers[0][5], 7.0f) << "after the hold nothing is written";

  const uint64_t t = g.now() + 40;
  g.noteOn(t, 50);
  g.noteOff(t + 100, 50);
  g.runTo(t + 256);
  ASSERT_EQ(announcements(g).size(), 2u);
  EXPECT_EQ(announcements(g)[1].active, 1);
  EXPECT_EQ(announcements(g)[1].time, t - 40) << "at the start of the run";
  EXPECT_EQ(c.outputBuffers[0][0], 1.0f);

  g.allocator().Voice_OFF(0);  // as the voice's last filter reports silence
  g.runTo(g.now() + 128);
  ASSERT_EQ(announcements(g).size(), 3u);
  EXPECT_EQ(announcements(g)[2].active, 0);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(c.outputBuffers[1][i], 0.0f) << i;

  std::vector<std::pair<int32_t, float>> held;
  for (const Received& r : journal().applied)
    if (r.module == g.channelRecorder() && r.inPin == 29) held.push_back({r.intValue, r.floatValue});
  EXPECT_EQ(held, (std::vector<std::pair<int32_t, float>>{{1, 10.0f}, {0, 0.0f}}));
  std::vector<uint64_t> states;
  for (const DSP_MSG& m : g.sink().records) states.push_back(m.time);
  EXPECT_EQ(states, (std::vector<uint64_t>{0, 1, 0}));
}

// Sums and zeros cover exactly the run's samples, at any ring position.
TEST(VoiceCollector, WritesExactlyTheRunsSamples) {
  VoiceGraph g({.channels = 1});
  QX_DSP_Poly_to_Mono& c = g.collector();
  for (bool sounding : {false, true}) {
    if (sounding) {
      g.noteOn(g.now(), 40);
      g.block(1);
    }
    for (int frames : {3, 5, 2}) {
      const int position = static_cast<int>(g.e->graph.ringPosition);
      std::fill(c.outputBuffers[0], c.outputBuffers[0] + 132, 7.0f);
      g.block(frames);
      for (int i = 0; i < 132; ++i) {
        const bool inRun = i >= position && i < position + frames;
        const float expected = inRun ? (sounding ? 1.0f : 0.0f) : 7.0f;
        ASSERT_EQ(c.outputBuffers[0][i], expected) << sounding << " run at " << position << ", sample " << i;
      }
    }
  }
}

// Pins beyond channel 5 and groups of more than 16 voices are refused whole.
TEST(VoiceCollector, RefusesLinksBeyondItsChannelsAndVoices) {
  VoiceGraph g;
  QX_DSP_Poly_to_Mono& c = g.collector();
  const int source = g.voiceModule(0, 1);
  c.PolyToMono_LinkVoice(&g.allocator(), source, 16, 2, 0, 6);
  c.PolyToMono_LinkVoice(&g.allocator(), source, 17, 2, 0, 2);
  c.PolyToMono_LinkVoice(&g.allocator(), source, 16, 2, 0, -1);
  c.PolyToMono_LinkVoice(nullptr, source, 16, 2, 0, 3);
  EXPECT_EQ(c.channelCount, 2);
  EXPECT_EQ(c.outputBuffers[2], nullptr);
  EXPECT_EQ(c.outputBuffers[3], nullptr);
  EXPECT_EQ(c.outputBuffers[6], nullptr);
  g.noteOn(g.now() + 1, 40);
  g.runTo(g.now() + 512);
  EXPECT_EQ(c.outputBuffers[0][3], 1.0f);
}

// A voice output without a buffer (a class that makes buffers only for linked outputs)
// is silence.
TEST(VoiceCollector, MissingVoiceBufferIsSilence) {
  LayoutTable t;
  t.module(kFixtureAllocator).group(2).module(kIdleFirst).groupEnd();
  t.module(kFixtureCollector, {moduleLink(0, kIdleFirst, 0)});
  t.module(kRampOutput).end();
  FactoryWith f(testFactory(), {{kFixtureAllocator, kFixtureAllocator, createOutsideVoices<Gen2>},
                                {kFixtureCollector, kFixtureCollector, createOutsideVoices<QX_DSP_Poly_to_Mono>}});
  auto e = engineWith(t, f.factory());
  auto* c = moduleAt<QX_DSP_Poly_to_Mono>(*e, 3);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->collected[0][0], nullptr);
  queueOn(*e->graph.modules[0], e->graph.sampleClock + 1, 0, noteOnWord(40));
  std::vector<float> out(128);
  float* outs[16];
  for (auto& o : outs) o = out.data();
  e->processReplacing(nullptr, outs, 128);
  std::fill(c->outputBuffers[0], c->outputBuffers[0] + 128, 7.0f);
  e->processReplacing(nullptr, outs, 128);
  EXPECT_EQ(moduleAt<Gen2>(*e, 0)->voiceFlags[0], VA::kPlaying + 40);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(c->outputBuffers[0][i], 0.0f) << i;
}
