// Cost of one sample player per 128-sample run, by path and interpolation kind, on a
// looping entry that never ends; and of the audio-rate pitch converter following a live
// pitch.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "QX_DSP_Pitch_to_PlaybackRate.h"
#include "player_rig.h"

namespace {

using namespace dwtest;
using P = QX_DSP_DFD_Inst_SamplePlayback;

constexpr int kRun = 128;

// The path is chosen by the rate messages playingRig sends: none for kCopy, one plain rate for
// kStepped, and one with the live arguments for kLive.
enum Path { kCopy, kStepped, kLive };
enum Frames { kMonoFloat, kMono16, kStereo16 };

// Builds a one-entry element, sets looping and the interpolation kind before the note, then the
// rate, so the returned rig is already playing on the wanted path.
std::unique_ptr<PlayerRig> playingRig(int kind, Path path, Frames frames) {
  std::vector<float> samples(2 * 44100);
  // A fixed pattern, the same on every run, between 0 and 0.4995: i = 1 gives 919 and so 0.4595, i
  // = 2 gives 838 and so 0.419.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * static_cast<float>((i * 7919) % 1000) / 1000.0f;
  const dwkit::Entry e = frames == kMonoFloat ? dwkit::entryFloat(samples, 1)
                                              : dwkit::entry16(samples, frames == kStereo16 ? 2 : 1);
  auto rig = std::make_unique<PlayerRig>(elementOf({e}));
  rig->toPlayer(1, P::kInLoop, 1);
  rig->toPlayer(1, P::kInInterpolation, kind);
  rig->note(1);
  if (path == kStepped) rig->rate(1, 0.0731f);
  if (path == kLive) rig->rate(1, 0.1f, true, 30);
  // Four runs, 512 samples, take in the messages above before any timing starts.
  rig->render(4 * kRun);
  return rig;
}

// Needs a benchmark argument, since range(0) is the interpolation kind.
void playerRuns(benchmark::State& state, Path path, Frames frames) {
  auto rig = playingRig(static_cast<int>(state.range(0)), path, frames);
  P& player = rig->player();
  for (auto _ : state) {
    // Only the player is called, so the graph's other modules add no time and its input buffers
    // keep what the last render left there.
    player.ProcessBlock(0, kRun);
    benchmark::DoNotOptimize(player.outputBuffers[0][kRun - 1]);
  }
  // Items are output samples, 128 an iteration, whatever the entry's channel count.
  state.SetItemsProcessed(state.iterations() * kRun);
}

void BM_PlayerCopiesFrames(benchmark::State& state) { playerRuns(state, kCopy, kMonoFloat); }
void BM_PlayerSteppedMonoFloat(benchmark::State& state) { playerRuns(state, kStepped, kMonoFloat); }
void BM_PlayerSteppedMono16(benchmark::State& state) { playerRuns(state, kStepped, kMono16); }
void BM_PlayerSteppedStereo16(benchmark::State& state) { playerRuns(state, kStepped, kStereo16); }
void BM_PlayerLiveRateMonoFloat(benchmark::State& state) { playerRuns(state, kLive, kMonoFloat); }
BENCHMARK(BM_PlayerCopiesFrames)->Arg(P::kLinear);
// Arguments: the interpolation kind, -1 (none) to 3 (Hermite4pt3o).
BENCHMARK(BM_PlayerSteppedMonoFloat)->DenseRange(-1, 3);
BENCHMARK(BM_PlayerSteppedMono16)->DenseRange(-1, 3);
BENCHMARK(BM_PlayerSteppedStereo16)->DenseRange(-1, 3);
BENCHMARK(BM_PlayerLiveRateMonoFloat)->Arg(P::kLinear)->Arg(P::kSpline5);

// A live pitch into the audio-rate converter: one table lookup per sample.
void BM_AudioRatePitchConverter(benchmark::State& state) {
  using R = QX_DSP_Pitch_to_PlaybackRate;
  constexpr int kTag = 2400;
  LayoutTable t;
  t.module(kSignalSource, {tagLink(0, kTag)});
  t.module(6496, {moduleLink(R::kInPitch, kSignalSource, 0)});
  t.module(kProbe, {moduleLink(0, 6496, R::kOutRate)}).end();
  MixedGraph g(t);
  g.render({liveAt(1, kTag, 0.425f, 50)}, 4 * kRun);
  // Index 1 follows the order of the layout above: source, converter, probe. A module added before
  // the converter would shift it.
  QX_ModuleBase* converter = g.e->graph.modules[1];
  for (auto _ : state) {
    converter->ProcessBlock(0, kRun);
    benchmark::DoNotOptimize(converter->outputBuffers[0][kRun - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kRun);
}
BENCHMARK(BM_AudioRatePitchConverter);

}  // namespace
