// Element loading: how long the kit takes to read, how long the factory program's eight
// elements take to reach their players, and the worst audio block while eight loaders
// read 100 MB elements, against none (a 128-sample block lasts 2,902 us in real time).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QX_ElementLoad.h"
#include "QX_MemoryBudget.h"
#include "element_graph.h"

namespace {

namespace el = qx::element;
using Clock = std::chrono::steady_clock;
constexpr auto kBlockPeriod = std::chrono::microseconds(2902);  // 128 samples at 44,100 Hz

std::vector<std::string> kitFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(DW_KIT_ROOT "Elements"))
    if (e.path().extension() == ".ins") files.push_back(e.path().string());
  return files;
}

// Every element of the kit through the loader's own reading code.
void BM_KitRead(benchmark::State& state) {
  const std::vector<std::string> files = kitFiles();
  uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& f : files) {
      el::FileSource source;
      el::Element element;
      if (!source.open(f) || element.load(source, UINT64_MAX, UINT64_MAX) != el::kLoaded)
        state.SkipWithError("a kit element did not load");
      bytes += source.size();
    }
  }
  state.counters["elements"] = static_cast<double>(files.size());
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_KitRead)->Unit(benchmark::kMillisecond);

// The factory program's eight elements from the first resume until the last has reached
// its players, with the host playing in real time (nothing waits).
void BM_FactoryProgramPublished(benchmark::State& state) {
  setenv("DRUMWEAVE_CONTENT_ROOT", DW_KIT_ROOT, 1);
  for (auto _ : state) {
    dwtest::ElementGraph g(dwtest::realTimeHost, false);  // settles every loader
    for (int k = 0; k < 8; ++k)
      if (g.loader(k).status != el::kLoaded) state.SkipWithError("a factory element did not load");
  }
  unsetenv("DRUMWEAVE_CONTENT_ROOT");
}
BENCHMARK(BM_FactoryProgramPublished)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 100 MB element: six 16-bit entries of 8,738,133 frames.
const std::string& largeElementPath(const dwtest::TempContentRoot& root) {
  static const std::string stored = [&] {
    dwkit::ElementSpec spec;
    for (int i = 0; i < 6; ++i) spec.entries.push_back(dwkit::noiseEntry(8738133, 21 + i));
    return dwtest::putElement(root, "Kick/Large.ins", dwkit::elementImage(spec));
  }();
  return stored;
}

// Audio blocks at the host's pace, the eight loaders reading the large element (range 1)
// or idle (range 0), until every load has been published; the worst block is the figure,
// with the 99.9th and 99th percentiles beside it (the worst of a busy machine's blocks is
// mostly the scheduler's).
void BM_AudioBlockWhileLoading(benchmark::State& state) {
  static dwtest::TempContentRoot root;
  const bool loading = state.range(0) != 0;
  const std::string& large = largeElementPath(root);
  dwtest::ElementGraph g(dwtest::realTimeHost, false);
  // As hosts run their audio threads: at a real-time priority when the system allows it
  // (the loaders, made before, keep the ordinary one).
  int policy = 0;
  sched_param old{};
  pthread_getschedparam(pthread_self(), &policy, &old);
  sched_param fifo{};
  fifo.sched_priority = 50;
  const bool realTimePriority = pthread_setschedparam(pthread_self(), SCHED_FIFO, &fifo) == 0;
  double worst = 0, total = 0;
  int64_t blocks = 0;
  std::vector<double> durations;
  durations.reserve(1 << 20);
  for (auto _ : state) {
    if (loading)
      for (int k = 0; k < 8; ++k) g.request(k, large);
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    bool busy = true;
    for (int n = 0; busy || (!loading && Clock::now() < until); ++n) {
      const auto start = Clock::now();
      g.subBlock();
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      std::this_thread::sleep_until(start + kBlockPeriod);  // blocks come at the host's pace
      if (n > 0) {  // the first applies the requests
        worst = std::max(worst, us);
        durations.push_back(us);
      }
      total += us;
      ++blocks;
      busy = false;
      for (int k = 0; loading && k < 8; ++k) busy |= g.loader(k).busyFlag != 0 || g.loader(k).pendingFlag != 0;
    }
    if (loading && g.loader(7).descriptor.loadedCount != 6) state.SkipWithError("the large element did not load");
  }
  if (realTimePriority) pthread_setschedparam(pthread_self(), policy, &old);
  state.counters["fifo"] = realTimePriority;
  std::sort(durations.begin(), durations.end());
  const auto percentile = [&](double p) {
    return durations.empty() ? 0.0 : durations[static_cast<size_t>(p * static_cast<double>(durations.size() - 1))];
  };
  state.counters["worst_us"] = worst;
  state.counters["p999_us"] = percentile(0.999);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["mean_us"] = blocks ? total / static_cast<double>(blocks) : 0;
  state.counters["realtime_us"] = 128.0 / 44100.0 * 1e6;
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_AudioBlockWhileLoading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
