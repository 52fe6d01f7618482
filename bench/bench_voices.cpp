// Cost of voice allocation: the voice collectors summing busy voices against a plain sum
// of the same buffers, and the drum graph with every drum stealing a voice every 100
// samples against the same graph at rest. The cpu_per_audio_s counter is CPU seconds per
// second of audio at 44,100 Hz.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "QX_AudioThread.h"
#include "QX_HeadlessEditor.h"
#include "host_fixture.h"
#include "voice_fixture.h"

namespace {

using namespace dwtest;
using Gen2 = QX_DSP_Midi_to_Poly_Gen2;

constexpr int kDrums = 8;
constexpr int kVoices = 16;
constexpr int kChannels = 2;
constexpr int kFrames = 128;

void perAudioSecond(benchmark::State& state, int frames) {
  state.counters["cpu_per_audio_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * frames / 44100.0,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Eight allocators, each with 16 voices of constant buffers and a collector of two of
// their outputs; every voice plays.
struct BusyCollectors {
  BusyCollectors()
      : factory(testFactory(),
                {{kFixtureAllocator, kFixtureAllocator + kDrums - 1, createOutsideVoices<Gen2>},
                 {kFixtureCollector, kFixtureCollector + kDrums - 1, createOutsideVoices<QX_DSP_Poly_to_Mono>},
                 {kFixtureOnes, kFixtureOnes + kDrums - 1, createPlain<OnesOutput>}}) {
    for (int k = 0; k < kDrums; ++k) {
      table.module(kFixtureAllocator + k).group(kVoices).module(kFixtureOnes + k).groupEnd();
      table.module(kFixtureCollector + k, {moduleLink(0, static_cast<int16_t>(kFixtureOnes + k), 0),
                                           moduleLink(1, static_cast<int16_t>(kFixtureOnes + k), 1)});
    }
    table.module(kRampOutput).end();
    e = engineWith(table, factory.factory(), kFrames);
    for (int k = 0; k < kDrums; ++k) {
      allocators.push_back(moduleAt<Gen2>(*e, k * (kVoices + 2)));
      collectors.push_back(moduleAt<QX_DSP_Poly_to_Mono>(*e, k * (kVoices + 2) + kVoices + 1));
      for (int v = 0; v < kVoices; ++v)
        queueOn(*allocators.back(), e->graph.sampleClock + v, Gen2::kInMidi, noteOnWord(40 + v));
    }
    std::vector<float> out(kFrames);
    float* outs[16];
    for (auto& o : outs) o = out.data();
    for (int i = 0; i < 4; ++i) e->processReplacing(nullptr, outs, kFrames);
  }
  LayoutTable table;
  FactoryWith factory;
  std::unique_ptr<QX_DSP_VST> e;
  std::vector<Gen2*> allocators;
  std::vector<QX_DSP_Poly_to_Mono*> collectors;
};

void BM_CollectorsSumSixteenVoices(benchmark::State& state) {
  BusyCollectors b;
  qx::AudioThreadScope audio;
  for (auto _ : state) {
    for (QX_DSP_Poly_to_Mono* c : b.collectors) c->ProcessBlock(0, kFrames);
    benchmark::DoNotOptimize(b.collectors[0]->outputBuffers[0][0]);
  }
  state.counters["voices"] = b.collectors[0]->collectedCount[0];
  perAudioSecond(state, kFrames);
}
BENCHMARK(BM_CollectorsSumSixteenVoices);

// The same voice buffers into the same channel buffers with the plainest loops: copy the
// first voice, add each further one.
void copyInto(float* __restrict out, const float* __restrict in, int n) {
  for (int i = 0; i < n; ++i) out[i] = in[i];
}
void addInto(float* __restrict out, const float* __restrict in, int n) {
  for (int i = 0; i < n; ++i) out[i] += in[i];
}

void BM_PlainSumOfTheSameBuffers(benchmark::State& state) {
  BusyCollectors b;
  for (auto _ : state) {
    for (QX_DSP_Poly_to_Mono* c : b.collectors) {
      for (int p = 0; p < kChannels; ++p) {
        copyInto(c->outputBuffers[p], c->collected[p][0], kFrames);
        for (int v = 1; v < kVoices; ++v) addInto(c->outputBuffers[p], c->collected[p][v], kFrames);
      }
    }
    benchmark::ClobberMemory();
  }
  perAudioSecond(state, kFrames);
}
BENCHMARK(BM_PlainSumOfTheSameBuffers);

std::unique_ptr<QX_DSP_VST> drumGraph() {
  auto engine = std::make_unique<QX_HeadlessPlugin>(quietHost);
  engine->setBlockSize(kFrames);
  engine->resume();
  return engine;
}

struct Outputs {
  Outputs() : buffer(kFrames) {
    for (auto& p : pointers) p = buffer.data();
  }
  std::vector<float> buffer;
  float* pointers[16];
};

// Every drum's allocator gets a hit (a note-on, its note-off a sample later, as its note
// switch sends them) at every 100th sample of the block; once all 16 voices of a drum
// are busy, each hit steals one.
void queueHits(QX_DSP_VST& e, uint64_t& nextHit) {
  const uint64_t end = e.graph.sampleClock + kFrames;
  for (; nextHit < end; nextHit += 100) {
    for (int k = 0; k < kDrums; ++k) {
      QX_ModuleBase& allocator = *e.graph.modules[96 + 372 * k];
      allocator.AddLinkMsg(nextHit, Gen2::kInMidi, 0, noteOnWord(36, 100), 0.0f, nullptr);
      allocator.AddLinkMsg(nextHit + 1, Gen2::kInMidi, 0, noteOffWord(36, 100), 0.0f, nullptr);
    }
  }
}

void BM_DrumGraphStealingEvery100Samples(benchmark::State& state) {
  auto e = drumGraph();
  Outputs out;
  qx::AudioThreadScope audio;  // the hits are queued as the note switches send them
  uint64_t nextHit = e->graph.sampleClock + 10;
  for (int i = 0; i < 40; ++i) {  // every voice busy from here on
    queueHits(*e, nextHit);
    e->processReplacing(nullptr, out.pointers, kFrames);
  }
  for (auto _ : state) {
    queueHits(*e, nextHit);
    e->processReplacing(nullptr, out.pointers, kFrames);
    benchmark::DoNotOptimize(out.pointers[0][0]);
  }
  state.counters["dropped"] = static_cast<double>(e->graph.droppedMessages.load());
  perAudioSecond(state, kFrames);
}
BENCHMARK(BM_DrumGraphStealingEvery100Samples);

// The baseline: the same graph at rest (BM_ProcessReplacingDrumGraph/128 of the engine
// benchmarks), with the same counter.
void BM_DrumGraphAtRest(benchmark::State& state) {
  auto e = drumGraph();
  Outputs out;
  e->processReplacing(nullptr, out.pointers, kFrames);
  for (auto _ : state) {
    e->processReplacing(nullptr, out.pointers, kFrames);
    benchmark::DoNotOptimize(out.pointers[0][0]);
  }
  perAudioSecond(state, kFrames);
}
BENCHMARK(BM_DrumGraphAtRest);

}  // namespace
