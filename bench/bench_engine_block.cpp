// Cost of the audio callback per host block for a graph of the plug-in's size at rest,
// and of one graph rebuild.
#include <benchmark/benchmark.h>

#include <vector>

#include "QX_HeadlessEditor.h"
#include "host_fixture.h"
#include "test_modules.h"

namespace {

struct Outputs {
  explicit Outputs(int frames) : buffers(16, std::vector<float>(frames)) {
    for (int ch = 0; ch < 16; ++ch) pointers[ch] = buffers[ch].data();
  }
  std::vector<std::vector<float>> buffers;
  float* pointers[16];
};

// Host blocks of the benchmark's length through an engine whose graph is built.
void measureBlocks(benchmark::State& state, QX_DSP_VST& engine, int frames) {
  Outputs out(frames);
  engine.processReplacing(nullptr, out.pointers, frames);  // the first block applies the resend
  for (auto _ : state) {
    engine.processReplacing(nullptr, out.pointers, frames);
    benchmark::DoNotOptimize(out.pointers[0][0]);
  }
  state.counters["modules"] = engine.graph.moduleCount;
  state.counters["dropped"] = static_cast<double>(engine.graph.droppedMessages.load());
  state.SetItemsProcessed(state.iterations() * frames);
}

void BM_ProcessReplacingAtRest(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const dwtest::LayoutTable layout = dwtest::restingDrumLayout();
  auto engine = dwtest::engineWith(layout, frames);
  measureBlocks(state, *engine, frames);
}
BENCHMARK(BM_ProcessReplacingAtRest)->RangeMultiplier(2)->Range(32, 1024);

// Rebuilds, forced by alternating the sample rate.
void measureRebuilds(benchmark::State& state, QX_DSP_VST& engine) {
  float rate = 44100.0f;
  for (auto _ : state) {
    rate = rate == 44100.0f ? 48000.0f : 44100.0f;
    engine.setSampleRate(rate);
    engine.resume();
  }
  state.counters["modules"] = engine.graph.moduleCount;
}

void BM_Rebuild(benchmark::State& state) {
  const dwtest::LayoutTable layout = dwtest::restingDrumLayout();
  auto engine = dwtest::engineWith(layout, 128);
  measureRebuilds(state, *engine);
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

// The plug-in's own drum graph.
std::unique_ptr<QX_DSP_VST> drumGraph(int frames) {
  auto engine = std::make_unique<QX_HeadlessPlugin>(dwtest::quietHost);
  engine->setBlockSize(frames);
  engine->resume();
  return engine;
}

void BM_ProcessReplacingDrumGraph(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  auto engine = drumGraph(frames);
  measureBlocks(state, *engine, frames);
}
BENCHMARK(BM_ProcessReplacingDrumGraph)->RangeMultiplier(2)->Range(32, 1024);

void BM_RebuildDrumGraph(benchmark::State& state) {
  auto engine = drumGraph(128);
  measureRebuilds(state, *engine);
}
BENCHMARK(BM_RebuildDrumGraph)->Unit(benchmark::kMillisecond);

void BM_GenerateRateTables(benchmark::State& state) {
  QX_SampleRateTables tables;
  for (auto _ : state) {
    tables.fill(48000, 24000);
    benchmark::DoNotOptimize(tables.tanLogTab[1000]);
  }
}
BENCHMARK(BM_GenerateRateTables);

}  // namespace
