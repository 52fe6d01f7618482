// Cost of the sequencer at work: the drum graph with all eight drums playing "1/32" with
// five-hit flams, accents, Flow, Fracture, swing and Humanise at 120 BPM, in 128-sample
// host blocks, beside the same graph at rest. The counter cpu_s_per_audio_s is the CPU
// time per second of audio. The busy figure includes the voices the steps start; with the
// drums muted it is the sequencer's share, less the resting figure.
#include <benchmark/benchmark.h>

#include "QX_TagMap.h"
#include "scripted_transport.h"

namespace {

namespace pt = qx::paramtable;
constexpr int kFrames = 128;
constexpr float kRate = 44100.0f;

void setBusySequencer(dwtest::TransportGraph& g) {
  g.set(pt::kPlayModeTag, 1.0f);
  g.set(pt::kPlayTag, 1.0f);
  g.set(pt::kHumaniseTag, 0.5f);
  g.set(pt::kFlamFeelTag, 1.0f / 3.0f);
  for (int k = 0; k < pt::kDrumCount; ++k) {
    g.set(pt::speedTag(k), 1.0f);  // "1/32"
    g.set(pt::lengthTag(k), 15.0f / 63.0f);
    for (int s = 0; s < pt::kStepCount; ++s) {
      g.set(pt::patStepTag(k, s), s % 3 == 2 ? 0.0f : 1.0f);
      g.set(pt::flamStepTag(k, s), 1.0f);  // five hits
      g.set(pt::accStepTag(k, s), s % 2 == 0 ? 1.0f : 0.0f);
    }
    g.set(pt::accentAmountTag(k), 1.0f);
    g.set(pt::flamAmountTag(k), 1.0f);
    g.set(pt::flowAmountTag(k), 0.8f);
    g.set(pt::fractureAmountTag(k), 0.75f);
    g.set(pt::kSwing.tag(k), 0.5f);
    g.set(pt::kNumDepth.tag(k), 1.0f);
    g.set(pt::kAccentSettings.tag(k, pt::kAccAmp), 0.8f);
    g.set(pt::kAccentSettings.tag(k, pt::kAccPitch), 0.6f);
    g.set(pt::kFlowSettings.tag(k, pt::kFlowAmp), 0.75f);
    g.set(pt::kFlowSettings.tag(k, pt::kFlowRate), 3.0f / 15.0f);
    g.set(pt::kFlowSettings.tag(k, pt::kFlowReset), 0.5f);  // "Accent"
    g.set(pt::kFlowSettings.tag(k, pt::kFlowRnd), 0.5f);
    g.set(pt::kFractureSettings.tag(k, pt::kFractStep), 1.0f);
  }
}

// At rest the host gives no time information, as for BM_ProcessReplacingDrumGraph. With
// every drum muted the steps stop at the drums' note switches: no voice starts, and what
// is left above rest is the sequencer's own work.
void measure(benchmark::State& state, bool busy, bool muted = false) {
  dwtest::TransportGraph g({}, kFrames, kRate);
  g.transport.logRequests = false;
  g.transport.playing = true;
  g.transport.answers = busy;
  if (busy) setBusySequencer(g);
  if (muted)
    for (int k = 0; k < pt::kDrumCount; ++k) g.set(pt::kMute.tag(k), 1.0f);
  g.run(kFrames * 100, kFrames);  // the values applied, the patterns running
  for (auto _ : state) g.block(kFrames);
  const double audioSeconds = static_cast<double>(state.iterations()) * kFrames / kRate;
  // Audio seconds per CPU second, inverted.
  state.counters["cpu_s_per_audio_s"] = benchmark::Counter(
      audioSeconds, benchmark::Counter::Flags(benchmark::Counter::kIsRate | benchmark::Counter::kInvert));
  state.counters["dropped"] = static_cast<double>(g.e->graph.droppedMessages.load());
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_DrumGraphAtRest(benchmark::State& state) { measure(state, false); }
BENCHMARK(BM_DrumGraphAtRest);

void BM_SequencerEightDrumsBusy(benchmark::State& state) { measure(state, true); }
BENCHMARK(BM_SequencerEightDrumsBusy);

void BM_SequencerEightDrumsBusyMuted(benchmark::State& state) { measure(state, true, true); }
BENCHMARK(BM_SequencerEightDrumsBusyMuted);

}  // namespace
