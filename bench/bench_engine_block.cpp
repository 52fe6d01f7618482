// Per-block cost of the audio callback at the host block sizes hosts use.
#include <benchmark/benchmark.h>

#include <vector>

#include "QX_DSP_VST.h"

namespace {

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

void BM_ProcessReplacing(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  QX_DSP_VST plugin(quietHost);
  plugin.setSampleRate(44100.0f);
  plugin.setBlockSize(frames);
  plugin.resume();
  std::vector<std::vector<float>> buffers(qx::kOutputCount, std::vector<float>(frames));
  float* outputs[qx::kOutputCount];
  for (int ch = 0; ch < qx::kOutputCount; ++ch) outputs[ch] = buffers[ch].data();
  for (auto _ : state) {
    plugin.processReplacing(nullptr, outputs, frames);
    benchmark::DoNotOptimize(outputs[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_ProcessReplacing)->RangeMultiplier(2)->Range(32, 1024);

void BM_GenerateRateTables(benchmark::State& state) {
  QX_SampleRateTables tables;
  for (auto _ : state) {
    tables.fill(48000, 24000);
    benchmark::DoNotOptimize(tables.tanLogTab[1000]);
  }
}
BENCHMARK(BM_GenerateRateTables);

}  // namespace
