// The cost of sound, through the offline host's library and the built plug-in with our
// kit: eight drums on every sixteenth at 120 BPM (dense), the transport stopped with no
// notes (idle), dense with live rolls that keep 16 voices of every drum busy at host
// blocks of 32 to 1,024 (worst block), and every drum hit once, then ten seconds of its
// tail (tail). Each iteration renders one second of audio; cpu_s_per_audio_s is the CPU
// time of the plug-in's audio callback per second of audio, worst_block the most of any
// one block (its share of the block's real-time length). The tail reports the late
// second's cost over the early one's: more than 1 would be denormals or work that does
// not stop. With DW_BENCH_CASES=<folder> each case also writes its program chunk and MIDI
// events there, for drumweave-render --cpu.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "program_design.h"

namespace {

// The live note of each drum that plays its element at the element's own speed: 60 plus
// the drum's base interval.
constexpr int kDrumNotes[8] = {60, 62, 64, 65, 61, 63, 70, 71};

std::vector<std::string> denseProgram() {
  return {"name = Bench Dense", "steps {drum} Pat = xxxx xxxx xxxx xxxx", "{drum} Speed = 1/16"};
}

struct Case {
  const char* name;
  std::vector<std::string> program;
  bool playing;
  std::vector<dwhost::MidiMessage> midi;
};

// A live note on every drum every `period` frames for `frames` frames, drums staggered.
std::vector<dwhost::MidiMessage> rolls(int64_t frames, int64_t period) {
  std::vector<dwhost::MidiMessage> m;
  for (int64_t t = 0; t < frames; t += period)
    for (int k = 0; k < 8; ++k) {
      const int64_t at = t + k * period / 8;
      m.push_back({at, {0x90, static_cast<uint8_t>(kDrumNotes[k]), 110}});
      m.push_back({at + 1, {0x80, static_cast<uint8_t>(kDrumNotes[k]), 0}});
    }
  return m;
}

std::vector<dwhost::MidiMessage> everyDrumOnce() {
  std::vector<dwhost::MidiMessage> m;
  for (int k = 0; k < 8; ++k) {
    m.push_back({100 + 500 * k, {0x90, static_cast<uint8_t>(kDrumNotes[k]), 127}});
    m.push_back({101 + 500 * k, {0x80, static_cast<uint8_t>(kDrumNotes[k]), 0}});
  }
  return m;
}

void writeCase(const Case& c, const std::vector<uint8_t>& chunk, float rate, int block) {
  const char* folder = std::getenv("DW_BENCH_CASES");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  const std::string base = std::string(folder) + "/" + c.name;
  std::ofstream(base + ".chunk", std::ios::binary).write(reinterpret_cast<const char*>(chunk.data()),
                                                         static_cast<std::streamsize>(chunk.size()));
  std::ofstream events(base + ".events");
  events << "# " << c.name << " at " << rate << " Hz, blocks of " << block << (c.playing ? ", playing" : "")
         << "\n";
  for (const dwhost::MidiMessage& m : c.midi)
    events << m.frame << " 0x" << std::hex << int(m.bytes[0]) << std::dec << " " << int(m.bytes[1]) << " "
           << int(m.bytes[2]) << "\n";
}

// The plug-in with the case's program and our kit, started and past its first second.
std::unique_ptr<dwhost::OfflineHost> startCase(const Case& c, float rate, int block) {
  setenv("DRUMWEAVE_CONTENT_ROOT", DW_KIT_ROOT, 1);
  const std::vector<uint8_t> chunk = dwtest::programChunk(dwtest::designProgram(c.program));
  writeCase(c, chunk, rate, block);
  auto host = std::make_unique<dwhost::OfflineHost>(dwtest::pluginPath());
  if (!host->open()) return nullptr;
  host->transport.tempo = 120.0;
  host->transport.playing = c.playing;
  host->start(rate, block);
  host->setChunk(chunk, true);
  for (const dwhost::MidiMessage& m : c.midi) host->scheduleMidi(m.frame, m.bytes[0], m.bytes[1], m.bytes[2]);
  host->renderBlocks(static_cast<int64_t>(rate), [](const float* const*, VstInt32) { return true; });
  return host;
}

// One second of audio an iteration; the counters from the callback's own CPU time.
void measureSeconds(benchmark::State& state, const Case& c, float rate, int block) {
  auto host = startCase(c, rate, block);
  if (!host) return state.SkipWithError("the plug-in did not open");
  host->measureCpu = true;
  for (auto _ : state)
    host->renderBlocks(static_cast<int64_t>(rate), [](const float* const*, VstInt32) { return true; });
  const dwhost::CpuUse& use = host->cpuUse();
  state.counters["cpu_s_per_audio_s"] = use.meanRatio();
  state.counters["worst_block"] = use.worstRatio;
  state.counters["block"] = block;
  host->suspend();
}

void BM_Dense(benchmark::State& state) {
  const auto rate = static_cast<float>(state.range(0));
  measureSeconds(state, {"dense", denseProgram(), true, {}}, rate, 128);
}
BENCHMARK(BM_Dense)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Idle(benchmark::State& state) {
  const auto rate = static_cast<float>(state.range(0));
  measureSeconds(state, {"idle", denseProgram(), false, {}}, rate, 128);
}
BENCHMARK(BM_Idle)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Dense, and every drum hit live every 10 ms: its 16 voices stay in use and steal.
void BM_WorstBlock(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  const auto rate = static_cast<float>(state.range(1));
  const auto second = static_cast<int64_t>(rate);
  measureSeconds(state, {"worst", denseProgram(), true, rolls(40 * second, second / 100)}, rate, block);
}
BENCHMARK(BM_WorstBlock)
    ->ArgsProduct({{32, 64, 128, 256, 512, 1024}, {44100, 48000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Every drum once, then ten seconds: the late second against the first.
void BM_DecayingTail(benchmark::State& state) {
  const auto rate = static_cast<float>(state.range(0));
  const int64_t second = static_cast<int64_t>(rate);
  const Case c{"tail", {"name = Bench Tail"}, false, everyDrumOnce()};
  double early = 0, late = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = startCase(c, rate, 128);  // renders the first second
    if (!host) return state.SkipWithError("the plug-in did not open");
    state.ResumeTiming();
    host->measureCpu = true;
    host->renderBlocks(second, [](const float* const*, VstInt32) { return true; });
    early += host->cpuUse().cpuSeconds;
    host->renderBlocks(8 * second, [](const float* const*, VstInt32) { return true; });
    host->clearCpuUse();
    host->renderBlocks(second, [](const float* const*, VstInt32) { return true; });
    late += host->cpuUse().cpuSeconds;
    host->suspend();
  }
  state.counters["early_cpu_s_per_audio_s"] = early / static_cast<double>(state.iterations());
  state.counters["late_cpu_s_per_audio_s"] = late / static_cast<double>(state.iterations());
  state.counters["late_over_early"] = early > 0 ? late / early : 0.0;
}
BENCHMARK(BM_DecayingTail)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
