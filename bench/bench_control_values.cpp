// Cost of the control-value routines per 128-sample run, beside a plain loop over the same
// buffers: the adder with 1 to 16 live inputs, and the glide ramping 48 channels at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "QX_DSP_Adder.h"
#include "QX_DSP_GUItoV_Glide_Multi.h"
#include "mixed_graph.h"

namespace {

using namespace dwtest;

constexpr int kRun = 128;
constexpr int kSourceTag = 2400, kGlideTimeTag = 2450;

// A signal source with n live outputs feeding an adder, after a few blocks.
std::unique_ptr<MixedGraph> adderGraph(int n) {
  LayoutTable t;
  std::vector<QX_DSPLink> source, adder;
  for (int j = 0; j < 16; ++j) source.push_back(tagLink(j, kSourceTag + j));
  for (int k = 0; k < n; ++k) adder.push_back(moduleLink(QX_DSP_Adder::kInData + k, kSignalSource, k));
  addModule(t, kSignalSource, source);
  addModule(t, 6110, adder);
  t.module(kProbe, {moduleLink(0, 6110, 0)}).end();
  auto g = std::make_unique<MixedGraph>(t);
  std::vector<TagEvent> ev;
  for (int k = 0; k < n; ++k) ev.push_back(liveAt(1, kSourceTag + k, 0.01f * k, 500));
  g->render(ev, 4 * kRun);
  return g;
}

void BM_AdderLiveInputs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto g = adderGraph(n);
  QX_ModuleBase* adder = g->e->graph.modules[1];
  for (auto _ : state) {
    adder->ProcessBlock(0, kRun);
    benchmark::DoNotOptimize(adder->outputBuffers[0][kRun - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_AdderLiveInputs)->DenseRange(1, 16);

// The same sum written as the obvious loop, over the source's buffers, free to vectorise.
void BM_PlainSumOfInputs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto g = adderGraph(n);
  const float* in[16];
  for (int k = 0; k < n; ++k) in[k] = g->e->graph.modules[0]->outputBuffers[k];
  std::vector<float> buffer(kRun + 4);
  float* __restrict out = buffer.data();
  const float offset = 0.25f;
  for (auto _ : state) {
    for (int i = 0; i < kRun; ++i) out[i] = offset;
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < kRun; ++i) out[i] += in[k][i];
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_PlainSumOfInputs)->DenseRange(1, 16);

// 48 channels, each on its way to a new value over a glide long enough to outlast the run.
std::unique_ptr<MixedGraph> rampingGlide() {
  using G = QX_DSP_GUItoV_Glide_Multi;
  LayoutTable t;
  std::vector<QX_DSPLink> links;
  for (int c = 0; c < G::kChannels; ++c) links.push_back(tagLink(G::kInChannel + c, kSourceTag + c));
  links.push_back(tagLink(G::kInGlideTime, kGlideTimeTag));
  addModule(t, 6018, links);
  t.module(kProbe, {moduleLink(0, 6018, 0)}).end();
  auto g = std::make_unique<MixedGraph>(t);
  std::vector<TagEvent> ev{valueAt(1, kGlideTimeTag, 1.0e6f)};
  for (int c = 0; c < G::kChannels; ++c) ev.push_back(valueAt(2 * kRun + 1, kSourceTag + c, 1.0f + 0.01f * c));
  g->render(ev, 3 * kRun);
  return g;
}

// Each ramp is 2^24 samples long; new targets now and then keep every channel ramping.
void BM_GlideRamp48Channels(benchmark::State& state) {
  auto g = rampingGlide();
  QX_ModuleBase* glide = g->e->graph.modules[0];
  uint32_t runs = 0;
  for (auto _ : state) {
    if ((++runs & 0xFFFF) == 0)
      for (int16_t c = 0; c < 48; ++c)
        glide->AddLinkMsg(g->now(), c, 0, 0, (runs & 0x10000) ? -1.0f : 2.0f, nullptr);
    glide->ProcessBlock(0, kRun);
    benchmark::DoNotOptimize(glide->outputBuffers[47][kRun - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kRun * 48);
}
BENCHMARK(BM_GlideRamp48Channels);

// The same ramps as the obvious loop: start plus k steps, held between start and target.
void BM_PlainRamp48Channels(benchmark::State& state) {
  auto g = rampingGlide();
  float* out[48];
  float start[48], step[48], target[48];
  for (int c = 0; c < 48; ++c) {
    out[c] = g->e->graph.modules[0]->outputBuffers[c];
    start[c] = 0.0f;
    step[c] = 1.0e-6f * (1 + c);
    target[c] = 1.0f + 0.01f * c;
  }
  int done = 0;
  for (auto _ : state) {
    for (int c = 0; c < 48; ++c) {
      const float lo = std::min(start[c], target[c]), hi = std::max(start[c], target[c]);
      const float first = start[c], by = step[c];
      float* __restrict o = out[c];
      for (int i = 0; i < kRun; ++i)
        o[i] = std::min(std::max(first + static_cast<float>(done + i + 1) * by, lo), hi);
    }
    done = (done + kRun) & 0xFFFF;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRun * 48);
}
BENCHMARK(BM_PlainRamp48Channels);

}  // namespace
