// Cost of the live note path and the Fill roll in the plug-in's drum graph: 2,000 host
// note-ons a second over every note with controllers between them, a sustained Fill roll
// on all eight drums at "1/32" (120 BPM), and both, each against the same graph at rest.
// The counter cpu_s_per_audio_s is CPU seconds per second of audio; a load's cost is its
// figure minus that of the resting benchmark on the same graph (BM_DrumGraphAtRest for
// the live notes, BM_FillSetUpAtRest for the roll).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "QX_DSP_Drumweave_MidiNotesSeparator.h"
#include "QX_DSP_Drumweave_MidiSwitch.h"
#include "QX_HeadlessEditor.h"
#include "QX_ModuleBase.h"
#include "QX_ModuleTypeIds.h"
#include "QX_TagMap.h"
#include "host_fixture.h"
#include "module_rig.h"

namespace {

namespace pt = qx::paramtable;

constexpr double kRate = 44100.0;
constexpr double kNotesPerSecond = 2000.0;
constexpr double kFillPulseSpacing = kRate / 16.0;  // "1/32" at 120 BPM: 16 steps a second
constexpr int kSeparatorModule = 11;
constexpr int16_t kFillPulsePin = 9;
// One held note per drum for the roll (C1 to B1); the live notes leave them alone.
constexpr int kHeldNotes[] = {24, 25, 26, 27, 28, 29, 34, 35};

bool isHeld(int note) {
  for (int h : kHeldNotes)
    if (h == note) return true;
  return false;
}

// A host's event list of one block, kept alive with its events.
struct EventBlock {
  std::vector<VstMidiEvent> events;
  std::vector<VstEvent*> pointers;
  std::vector<unsigned char> list;
  VstEvents* ready = nullptr;  // the list as the host hands it over
  VstEvents* get() {
    pointers.clear();
    for (VstMidiEvent& m : events) pointers.push_back(reinterpret_cast<VstEvent*>(&m));
    list.assign(offsetof(VstEvents, events) + pointers.size() * sizeof(VstEvent*) + 16, 0);
    auto* l = reinterpret_cast<VstEvents*>(list.data());
    l->numEvents = static_cast<VstInt32>(pointers.size());
    for (size_t i = 0; i < pointers.size(); ++i) l->events[i] = pointers[i];
    return ready = l;
  }
  void add(int status, int data1, int data2, int delta) {
    VstMidiEvent m{};
    m.type = kVstMidiType;
    m.byteSize = sizeof m;
    m.deltaFrames = delta;
    m.midiData[0] = static_cast<char>(status);
    m.midiData[1] = static_cast<char>(data1);
    m.midiData[2] = static_cast<char>(data2);
    events.push_back(m);
  }
};

// About a second of host blocks, played in a loop: note-ons spread evenly at 2,000 a
// second, each note's release 40 samples later, a controller after every fourth note
// (or none).
std::vector<EventBlock> liveSecond(int frames, bool controllers = true) {
  const int blocks = static_cast<int>(std::ceil(kRate / frames));
  const double span = static_cast<double>(blocks) * frames;
  const int notes = static_cast<int>(std::lround(kNotesPerSecond * span / kRate));
  std::vector<EventBlock> out(static_cast<size_t>(blocks));
  int note = 0;
  for (int n = 0; n < notes; ++n) {
    const auto at = static_cast<long>(n * span / notes);
    while (isHeld(note)) note = (note + 1) % 128;
    const auto put = [&](long time, int status, int d1, int d2) {
      const auto b = static_cast<size_t>(time / frames) % out.size();
      out[b].add(status, d1, d2, static_cast<int>(time % frames));
    };
    put(at, 0x90, note, 1 + n % 127);
    put(at + 40, 0x80, note, 0);
    if (controllers && n % 4 == 3) put(at + 7, 0xB0, 74, n % 128);
    note = (note + 1) % 128;
  }
  for (EventBlock& b : out) b.get();
  return out;
}

std::unique_ptr<QX_DSP_VST> drumGraph(int frames) {
  auto engine = std::make_unique<QX_HeadlessPlugin>(dwtest::quietHost);
  engine->setBlockSize(frames);
  engine->resume();
  return engine;
}

struct Rig {
  Rig(std::unique_ptr<QX_DSP_VST> built, int frames)
      : frames(frames), buffers(16, std::vector<float>(frames)), engine(std::move(built)) {
    for (int ch = 0; ch < 16; ++ch) out[ch] = buffers[ch].data();
    block();  // applies the values sent after the build
  }
  void block() { engine->processReplacing(nullptr, out, frames); }

  // Fill on for every drum, sustained, at full velocity; one note of each drum held.
  void startRoll() {
    for (int k = 0; k < 8; ++k) engine->setParameter(pt::kFill.tag(k), 1.0f);
    for (int i = 0; i < 16; ++i) engine->setParameter(pt::kFillVel.tag(i), 1.0f);
    engine->setParameter(pt::kFillSustainTag, 1.0f);
    engine->setParameter(pt::kFillAmpHeightTag, 1.0f);
    engine->setParameter(pt::kFillLengthTag, 1.0f);
    EventBlock held;
    for (int n : kHeldNotes) held.add(0x90, n, 100, 0);
    engine->processEvents(held.get());
    block();
    nextPulse = static_cast<double>(engine->graph.sampleClock.load());
  }

  // The clock's Fill pulses of the coming block, as the clock sends them.
  void queuePulses() {
    const auto start = static_cast<double>(engine->graph.sampleClock.load());
    QX_ModuleBase* separator = engine->graph.modules[kSeparatorModule];
    while (nextPulse < start + frames) {
      separator->AddLinkMsg(static_cast<uint64_t>(nextPulse), kFillPulsePin, 0, 10, 1.0f, nullptr);
      nextPulse += kFillPulseSpacing;
    }
  }

  void run(benchmark::State& state, std::vector<EventBlock>* live, bool pulses) {
    size_t b = 0;
    int sinceCleared = 0;
    for (auto _ : state) {
      // The test editor keeps every notice; a real editor only stores the latest.
      if (++sinceCleared == 1024) {
        QX_ClearHeadlessNotices();
        sinceCleared = 0;
      }
      if (live) {
        engine->processEvents((*live)[b].ready);
        if (++b == live->size()) b = 0;
      }
      if (pulses) queuePulses();
      else nextPulse = static_cast<double>(engine->graph.sampleClock.load()) + frames;
      block();
      benchmark::DoNotOptimize(out[0][0]);
    }
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter(
        frames / kRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["dropped"] = static_cast<double>(engine->graph.droppedMessages.load());
  }

  int frames;
  std::vector<std::vector<float>> buffers;
  float* out[16];
  std::unique_ptr<QX_DSP_VST> engine;
  double nextPulse = 0;
};

// One graph per block length and setup, shared by the benchmarks that compare loads on
// it: a graph built anew lays out its modules differently in memory, which alone moves
// the cost of a block by more than the loads measured here.
Rig& rigFor(int frames, bool roll) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Rig>> rigs;
  auto& rig = rigs[{frames, roll}];
  if (!rig) {
    rig = std::make_unique<Rig>(drumGraph(frames), frames);
    if (roll) rig->startRoll();
  }
  return *rig;
}

std::vector<EventBlock>& liveFor(int frames, bool controllers) {
  static std::map<std::pair<int, bool>, std::vector<EventBlock>> lists;
  auto& list = lists[{frames, controllers}];
  if (list.empty()) list = liveSecond(frames, controllers);
  return list;
}

int framesOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_DrumGraphAtRest(benchmark::State& state) {
  rigFor(framesOf(state), false).run(state, nullptr, false);
}
BENCHMARK(BM_DrumGraphAtRest)->Arg(32)->Arg(128)->Arg(512);

void BM_LiveNotes(benchmark::State& state) {
  rigFor(framesOf(state), false).run(state, &liveFor(framesOf(state), true), false);
}
BENCHMARK(BM_LiveNotes)->Arg(32)->Arg(128)->Arg(512);

// The note path alone: every controller makes the engine look through its controller map.
void BM_LiveNotesWithoutControllers(benchmark::State& state) {
  rigFor(framesOf(state), false).run(state, &liveFor(framesOf(state), false), false);
}
BENCHMARK(BM_LiveNotesWithoutControllers)->Arg(32)->Arg(128)->Arg(512);

// The graph set up for the roll (every Fill on, a note of each drum held), no pulses.
void BM_FillSetUpAtRest(benchmark::State& state) {
  rigFor(framesOf(state), true).run(state, nullptr, false);
}
BENCHMARK(BM_FillSetUpAtRest)->Arg(32)->Arg(128)->Arg(512);

void BM_FillRollAllDrums(benchmark::State& state) {
  rigFor(framesOf(state), true).run(state, nullptr, true);
}
BENCHMARK(BM_FillRollAllDrums)->Arg(32)->Arg(128)->Arg(512);

void BM_LiveNotesAndFillRoll(benchmark::State& state) {
  rigFor(framesOf(state), true).run(state, &liveFor(framesOf(state), true), true);
}
BENCHMARK(BM_LiveNotesAndFillRoll)->Arg(32)->Arg(128)->Arg(512);

// The note path without the voices: the note separator and the eight note switches of
// the plug-in, their outputs into modules that only take messages (the decay and the Air
// envelope values fanned out to sixteen voices, as in the drum graph). Its figure is what
// the separator and the switches cost, with the engine's MIDI input.
dwtest::LayoutTable notePathLayout() {
  using dwtest::moduleLink;
  using dwtest::tagLink;
  using Separator = QX_DSP_Drumweave_MidiNotesSeparator;
  using Switch = QX_DSP_Drumweave_MidiSwitch;
  namespace types = qx::types;
  const auto tag = [](int pin, int t) {
    return tagLink(static_cast<uint8_t>(pin), static_cast<int16_t>(t));
  };
  const auto from = [](int pin, int type, int out) {
    return moduleLink(static_cast<uint8_t>(pin), static_cast<int16_t>(type),
                      static_cast<uint8_t>(out));
  };
  const int separator = types::kNotesSeparator;
  dwtest::LayoutTable t;
  std::vector<QX_DSPLink> in = {tag(Separator::kInMidi, pt::kMidiInputTag)};
  for (int k = 0; k < 8; ++k) in.push_back(tag(Separator::kInFillSwitch + k, pt::kFill.tag(k)));
  t.raw(dwtest::recordWith(separator, in));
  for (int k = 0; k < 8; ++k) {
    const int s = types::noteSwitchType(k);
    t.raw(dwtest::recordWith(
        s, {from(Switch::kInLiveNotes, separator, Separator::kOutLiveNotes + k),
            from(Switch::kInFillNotes, separator, Separator::kOutFillNotes + k),
            from(Switch::kInFillActive, separator, Separator::kOutFillRunning + k),
            tag(Switch::kInFillSwitch, pt::kFill.tag(k)),
            tag(Switch::kInGate, pt::soundTag(k, pt::kSoundGate)),
            tag(Switch::kInDecay, pt::soundTag(k, pt::kSoundDecay))}));
    t.module(dwtest::kIdleFirst + 20 + k, {from(0, s, Switch::kOutMidi),
                                            from(1, s, Switch::kOutRestart),
                                            from(2, s, Switch::kOutFilterAccent)});
    t.module(dwtest::kTestAllocatorFirst + k).group(16);
    t.module(dwtest::kIdleFirst + k, {from(6, s, Switch::kOutDecay)});
    t.module(dwtest::kIdleFirst + 8 + k, {from(4, s, Switch::kOutAirAttack),
                                           from(5, s, Switch::kOutAirHold),
                                           from(6, s, Switch::kOutAirDecay)});
    t.groupEnd();
  }
  t.module(dwtest::kRampOutput).end();
  return t;
}

Rig& notePathRig(int frames) {
  static const dwtest::LayoutTable layout = notePathLayout();
  static const dwtest::FactoryWith factory(
      dwtest::testFactory(),
      {{qx::types::kNotesSeparator, qx::types::kNotesSeparator,
        dwtest::createPlain<QX_DSP_Drumweave_MidiNotesSeparator>},
       {qx::types::noteSwitchType(0), qx::types::noteSwitchType(7),
        dwtest::createPlain<QX_DSP_Drumweave_MidiSwitch>}});
  static std::map<int, std::unique_ptr<Rig>> rigs;
  auto& rig = rigs[frames];
  if (!rig) {
    rig = std::make_unique<Rig>(dwtest::engineWith(layout, factory.factory(), frames), frames);
    for (int k = 0; k < 8; ++k) {
      rig->engine->setParameter(pt::soundTag(k, pt::kSoundGate), 0.5f);  // Air follows each note
      rig->engine->setParameter(pt::soundTag(k, pt::kSoundDecay), 0.5f);
    }
  }
  return *rig;
}

void BM_NotePathAtRest(benchmark::State& state) {
  notePathRig(framesOf(state)).run(state, nullptr, false);
}
BENCHMARK(BM_NotePathAtRest)->Arg(32)->Arg(128)->Arg(512);

void BM_NotePathLiveNotes(benchmark::State& state) {
  notePathRig(framesOf(state)).run(state, &liveFor(framesOf(state), false), false);
}
BENCHMARK(BM_NotePathLiveNotes)->Arg(32)->Arg(128)->Arg(512);

}  // namespace
