// Live notes and the note switches' values through the real drum graph: host MIDI to the
// voice allocators at its samples, the panic, mute, solo and choke, the Air envelope and
// decay values at the voices, the compressor flag, the relayed sequencer settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "QX_ControlModules.h"
#include "QX_HeadlessEditor.h"
#include "QX_ModuleTypeIds.h"
#include "QX_SoundModules.h"
#include "QX_TagMap.h"
#include "module_rig.h"
#include "recording.h"

using namespace dwtest;
namespace pt = qx::paramtable;
namespace types = qx::types;

namespace {

constexpr int kSeparator = 11;
// Indices follow the build order: 95 modules come before the drums, then each drum takes 372: one
// ahead of its allocator, the allocator, 16 voices of 23 modules and two after them. Drum 1's
// allocator is thus 96 + 372 = 468. A module added earlier in the layout shifts these numbers.
int allocatorOf(int k) { return 96 + 372 * k; }
int voiceModule(int k, int v, int m) { return 97 + 372 * k + 23 * v + m; }
int stepCounterOf(int k) { return 15 + k; }
constexpr int kMainEnvelope = 19, kAirEnvelope = 20;  // within a voice
constexpr int kSoloCounterModule = 13;
enum Drum { kKick, kSnare, kClap, kTom, kPerc1, kPerc2, kHiHat, kCymbal };

// Packs status, note and velocity from the low byte upwards, the form in which messages arrive at
// an allocator's pin 0: on(36, 100) is 0x642490.
constexpr int32_t on(int note, int velocity) { return 0x90 | note << 8 | velocity << 16; }
constexpr int32_t off(int note, int velocity) { return 0x80 | note << 8 | velocity << 16; }

// Passes nullptr and 0 in place of the last two factory arguments, so the recorded envelopes are
// built without a tie to their voice allocator.
QX_ModuleBase* envelopeWithoutAllocator(QX_EngineFace* e, int group, QX_VoiceAllocator*, int) {
  return new Recording<QX_DSP_AD_Lev>(e, group, nullptr, 0);
}

// The drum graph with the modules these checks look at logging what they receive.
struct NoteGraph {
  // The type ranges from 0 to 7 make all eight drums log their allocators, note switches and step
  // counters, while envelopes and compressor modules log for the Kick alone. A check on another
  // drum's envelope would find an empty journal unless its range is widened here.
  explicit NoteGraph(int frames = 128)
      : frames(frames),
        g({{types::allocatorType(0), types::allocatorType(7),
            createOutsideVoices<Recording<QX_DSP_Midi_to_Poly_Gen2>>},
           {types::noteSwitchType(0), types::noteSwitchType(7),
            createPlain<Recording<QX_DSP_Drumweave_MidiSwitch>>},
           {types::stepCounterType(0), types::stepCounterType(7),
            createPlain<Recording<QX_DSP_Counter_Indexing>>},
           {types::mainEnvelopeType(0), types::mainEnvelopeType(0), envelopeWithoutAllocator},
           {types::airEnvelopeType(0), types::airEnvelopeType(0), envelopeWithoutAllocator},
           {types::compMeterType(0), types::compMeterType(0), createPlain<Recording<QX_DSP_Metering2>>},
           {types::compCurveType(0), types::compCurveType(0),
            createPlain<Recording<QX_DSP_CompExp_Knee_Math>>},
           {types::compSmootherType(0), types::compSmootherType(0),
            createPlain<Recording<QX_DSP_Compressor_AHR>>}},
          frames) {
    g.block(frames);  // applies the values sent after the build
    // A plain live setup, whatever the first program holds.
    for (int k = 0; k < 8; ++k) {
      set(pt::kMute.tag(k), 0);
      set(pt::kSolo.tag(k), 0);
      set(pt::kChoke.tag(k), 0);
      set(pt::kFill.tag(k), 0);
    }
    set(pt::kFixedVelTag, 0);
    // The switches need a block to take effect. Clearing the journal only afterwards leaves a test
    // with nothing but what its own actions cause.
    g.block(frames);
    clear();
  }
  void set(int tag, float position) { g.e->setParameter(tag, position); }
  // Read before a block runs, this is the sample at which that block starts, so an event with
  // delta 10 is expected at now() + 10.
  uint64_t now() const { return g.e->graph.sampleClock; }
  void block() { g.block(frames); }
  void clear() {
    journal().clear();
    QX_ClearHeadlessNotices();
  }
  // Returns copies in journal order, so a result stays valid after clear().
  static std::vector<Received> queued(int module, int pin) {
    std::vector<Received> v;
    for (const Received& q : journal().queued)
      if (q.module == module && q.inPin == pin) v.push_back(q);
    return v;
  }
  // Reads the second log, whose appliedAt tells at which sample a message took effect, whereas the
  // queued log gives the time it was sent for.
  static std::vector<Received> applied(int module, int pin) {
    std::vector<Received> v;
    for (const Received& q : journal().applied)
      if (q.module == module && q.inPin == pin) v.push_back(q);
    return v;
  }
  // True while the class at the index is still a placeholder.
  bool interim(int index) const {
    return dynamic_cast<QX_InterimModule*>(g.e->graph.modules[index]) != nullptr;
  }
  int frames;
  DrumGraph g;
};

// A drum's lowest note is lowered to 36 and its other notes keep their distance from it. Perc2
// starts at 39, so 44 becomes 36 + (44 - 39) = 41.
struct Expected {
  int note, drum, lowered;
};
constexpr Expected kNotes[] = {
    {36, kKick, 36},  {37, kPerc1, 36}, {38, kSnare, 36}, {39, kPerc2, 36},
    {40, kClap, 36},  {41, kTom, 36},   {42, kPerc2, 39}, {43, kTom, 38},
    {44, kPerc2, 41}, {45, kTom, 40},   {46, kHiHat, 36}, {47, kCymbal, 36},
};

// Distinct deltas inside a host block of any of the tested lengths.
int deltaOf(int i, int frames) { return (3 + 37 * i) % frames; }

void playAllNotes(NoteGraph& n, int velocity, int expectedVelocity) {
  const uint64_t s = n.now();
  // The deltas need not ascend: with 32 frames the sixth note has 188 % 32 = 28 and the seventh
  // 225 % 32 = 1.
  for (int i = 0; i < 12; ++i) sendMidi(*n.g.e, {{0x90, kNotes[i].note, velocity, deltaOf(i, n.frames)}});
  n.block();
  // The host's releases come in the next block; none of them may reach a drum.
  for (int i = 0; i < 12; ++i) {
    // Alternates the two MIDI forms of a release, a note-off and a note-on with velocity 0, so
    // that both are covered.
    const int kind = i % 2 ? 0x80 : 0x90;
    sendMidi(*n.g.e, {{kind, kNotes[i].note, 0, deltaOf(i, n.frames)}});
  }
  n.block();

  std::map<int, std::vector<std::pair<uint64_t, int32_t>>> expected;
  std::map<int, int> hits;
  for (int i = 0; i < 12; ++i) {
    const Expected& x = kNotes[i];
    const uint64_t t = s + static_cast<uint64_t>(deltaOf(i, n.frames));
    expected[x.drum].push_back({t, on(x.lowered, expectedVelocity)});
    // The off belongs to the hit itself: it follows one sample later with the hit's velocity. With
    // 100 frames the ninth note has delta 99, so its off is due at the first sample of the next
    // block.
    expected[x.drum].push_back({t + 1, off(x.lowered, expectedVelocity)});
    ++hits[x.drum];
  }
  for (int k = 0; k < 8; ++k) {
    std::vector<std::pair<uint64_t, int32_t>> got;
    for (const Received& q : NoteGraph::queued(allocatorOf(k), 0)) got.push_back({q.time, q.intValue});
    auto want = expected[k];
    // Sorted by time because notes were sent out of time order; a host release that got through
    // would still show as an extra entry.
    std::stable_sort(got.begin(), got.end(), [](auto a, auto b) { return a.first < b.first; });
    std::stable_sort(want.begin(), want.end(), [](auto a, auto b) { return a.first < b.first; });
    EXPECT_EQ(got, want) << "drum " << k << ", host blocks of " << n.frames;
    int lit = 0;
    // Both blocks' notices are still held here, so a drum must light once per note: three times
    // for Tom and Perc2, once for the others.
    for (const QX_GuiNotice& g : QX_HeadlessNotices())
      if (g.tag == pt::kTriggerIndicators.tag(k) && g.code == 106 && g.value == 1.0f) ++lit;
    EXPECT_EQ(lit, hits[k]) << "drum " << k;
  }
}

}  // namespace

TEST(DrumGraphNotes, LiveNotesReachTheAllocatorsAtTheirSamples) {
  for (int frames : {128, 32, 100, 512, 4096}) {
    NoteGraph n(frames);
    playAllNotes(n, 100, 100);
  }
}

TEST(DrumGraphNotes, FixedVelocityPlaysEveryNoteAtFull) {
  NoteGraph n;
  n.set(pt::kFixedVelTag, 1.0f);
  // The switch must have arrived before the notes are sent, hence a block of its own.
  n.block();
  n.clear();
  playAllNotes(n, 20, 127);
}

TEST(DrumGraphNotes, PanicReachesEveryDrumAlsoWhenMuted) {
  NoteGraph n;
  n.set(pt::kMute.tag(kKick), 1.0f);
  n.set(pt::kMute.tag(kHiHat), 1.0f);
  n.block();
  n.clear();
  const uint64_t s = n.now();
  sendMidi(*n.g.e, {{0xB0, 123, 0, 5}});
  n.block();
  for (int k = 0; k < 8; ++k) {
    const auto words = NoteGraph::queued(allocatorOf(k), 0);
    ASSERT_EQ(words.size(), 1u) << k;
    // Controller 123 (0x7B) above status 0xB0 with value 0, packed like the notes.
    EXPECT_EQ(words[0].intValue, 0x7BB0);
    EXPECT_EQ(words[0].time, s + 5);
  }
}

namespace {

struct MuteSoloCase {
  const char* what;
  std::vector<int> muted, soloed;
  std::vector<int> sounding;  // of Kick, Snare, Clap
};

// A Kick, a Snare and a Clap note: which reach their allocators.
void checkMuteSolo(const MuteSoloCase& c) {
  // A new graph per case keeps one case's switches out of the next.
  NoteGraph n;
  for (int k : c.muted) n.set(pt::kMute.tag(k), 1.0f);
  for (int k : c.soloed) n.set(pt::kSolo.tag(k), 1.0f);
  n.block();
  n.clear();
  sendMidi(*n.g.e, {{0x90, 36, 90, 10}, {0x90, 38, 90, 20}, {0x90, 40, 90, 30}});
  n.block();
  for (int k : {kKick, kSnare, kClap}) {
    const bool sounds = std::find(c.sounding.begin(), c.sounding.end(), k) != c.sounding.end();
    // A sounding note gives two words, its on and its off.
    EXPECT_EQ(NoteGraph::queued(allocatorOf(k), 0).size(), sounds ? 2u : 0u) << c.what << ", drum " << k;
  }
}

}  // namespace

TEST(DrumGraphNotes, MuteSilencesOnlyItsDrum) {
  checkMuteSolo({"Mute Kick", {kKick}, {}, {kSnare, kClap}});
  checkMuteSolo({"Mute Kick and Clap", {kKick, kClap}, {}, {kSnare}});
}

TEST(DrumGraphNotes, SoloLeavesOnlyTheSoloedDrums) {
  if (NoteGraph().interim(kSoloCounterModule)) GTEST_SKIP() << "the soloed-drum count is not built yet";
  checkMuteSolo({"Solo Snare", {}, {kSnare}, {kSnare}});
  checkMuteSolo({"Kick and Snare soloed", {}, {kKick, kSnare}, {kKick, kSnare}});
  // Mute wins over solo, and the solo still silences the other two drums, so nothing sounds.
  checkMuteSolo({"Snare soloed and muted", {kSnare}, {kSnare}, {}});
}

TEST(DrumGraphNotes, ChokeActsAtTheChokingNotesSample) {
  for (int frames : {32, 100, 128, 512}) {
    NoteGraph n(frames);
    // The position is (kHiHat + 1) / 8, since 0 stands for no choke.
    n.set(pt::kChoke.tag(kKick), 7.0f / 8.0f);  // HiHat
    n.block();
    n.clear();
    const uint64_t s = n.now();
    // Close to the block's end, so a choke applied at the block's start would be caught.
    const int d = frames - 3;
    sendMidi(*n.g.e, {{0x90, 36, 100, d}});
    n.block();
    const auto chokes = NoteGraph::applied(allocatorOf(kHiHat), 50);
    ASSERT_EQ(chokes.size(), 1u) << frames;
    EXPECT_EQ(chokes[0].intValue, 10);
    EXPECT_EQ(chokes[0].floatValue, 10.0f);
    EXPECT_EQ(chokes[0].appliedAt, s + static_cast<uint64_t>(d)) << frames;
    for (int k = 0; k < 8; ++k)
      if (k != kHiHat) {
        // Pin 50 is the allocators' input from the Kick's note switch, so it must stay empty on
        // the drums that were not chosen.
        EXPECT_TRUE(NoteGraph::queued(allocatorOf(k), 50).empty()) << k;
      }
  }
}

// Kick Decay 200, Air Decay 300, Gate 0.5: attack, hold and decay of every voice's Air
// envelope; then with Air Attack 35 and with Hard Gate.
TEST(DrumGraphNotes, AirEnvelopeValuesReachEveryVoice) {
  NoteGraph n;
  n.set(pt::soundTag(kKick, pt::kSoundDecay), 1.0f);
  n.set(pt::soundTag(kKick, pt::kSoundAirDecay), 1.0f);
  n.set(pt::soundTag(kKick, pt::kSoundGate), 0.5f);
  n.set(pt::soundTag(kKick, pt::kSoundAirAttack), 0.0f);
  n.set(pt::kAirGateSwitches.tag(kKick, pt::kHardGate), 0.0f);
  // The steps build on each other. Attack 125 takes its time from the decay, 240 - 125 = 115, and
  // Hard Gate then expects attack 0 although the attack knob still stands at 0.5. All three values
  // change from step to step, so each must be sent again.
  struct Step {
    int tag;
    float position;
    float attack, hold, decay;
  } steps[] = {
      {pt::soundTag(kKick, pt::kSoundGate), 0.5f, 0, 10, 240},
      {pt::soundTag(kKick, pt::kSoundAirAttack), 0.5f, 125, 0, 115},
      {pt::kAirGateSwitches.tag(kKick, pt::kHardGate), 1.0f, 0, 200, 0.1f},
  };
  for (const Step& s : steps) {
    n.set(s.tag, s.position);
    n.block();
    for (int v = 0; v < 16; ++v) {
      const int m = voiceModule(kKick, v, kAirEnvelope);
      const auto a = NoteGraph::queued(m, 4), h = NoteGraph::queued(m, 5), d = NoteGraph::queued(m, 6);
      ASSERT_FALSE(a.empty() || h.empty() || d.empty()) << v;
      // The last message counts, as several may arrive while the knobs are applied.
      EXPECT_FLOAT_EQ(a.back().floatValue, s.attack) << v;
      EXPECT_FLOAT_EQ(h.back().floatValue, s.hold) << v;
      EXPECT_FLOAT_EQ(d.back().floatValue, s.decay) << v;
    }
    n.clear();
  }
}

TEST(DrumGraphNotes, CompressorFlagOncePerChange) {
  NoteGraph n;
  const int tag = pt::soundTag(kKick, pt::kSoundCompMix);
  // The strips start at 95 + 8 * 372 + 1 = 3072 with six modules per drum; these are the Kick's
  // first, third and fifth.
  const int meter = 3072, curve = 3074, smoother = 3076;
  // Only crossing between dry and not dry sends a flag: 0 to 0.5 gives 1, staying at 0.5 or moving
  // to 0.75 gives nothing, and returning to 0 gives 0.
  struct Step {
    float position;
    int sends;  // -1: nothing
  } steps[] = {{0.0f, -2}, {0.5f, 1}, {0.5f, -1}, {0.75f, -1}, {0.0f, 0}};
  for (const Step& s : steps) {
    n.set(tag, s.position);
    n.block();
    for (auto [module, pin] : {std::pair{meter, 9}, {curve, 19}, {smoother, 9}}) {
      const auto flags = NoteGraph::queued(module, pin);
      if (s.sends == -2) continue;  // the first program may already be dry
      if (s.sends < 0) {
        EXPECT_TRUE(flags.empty()) << module << " at " << s.position;
        continue;
      }
      ASSERT_EQ(flags.size(), 1u) << module << " at " << s.position;
      EXPECT_EQ(flags[0].intValue, s.sends);
    }
    n.clear();
  }
}

TEST(DrumGraphNotes, PatternShiftAndHumaniseReachTheStepCounters) {
  NoteGraph n;
  n.set(pt::kPatternShiftTag, 2.0f / 3.0f);
  n.set(pt::kHumaniseTag, 1.0f);
  n.block();
  for (int k = 0; k < 8; ++k) {
    const auto shift = NoteGraph::queued(stepCounterOf(k), 30);
    ASSERT_EQ(shift.size(), 1u) << k;
    EXPECT_EQ(shift[0].intValue, 32);
  }
  // Only these two step counters take pin 4 from module 6766; the later drums are linked straight
  // to the tag. The integer is not the float cut short: 15 goes with 1.5.
  for (int k : {kKick, kSnare}) {
    const auto h = NoteGraph::queued(stepCounterOf(k), 4);
    ASSERT_EQ(h.size(), 1u) << k;
    EXPECT_EQ(h[0].intValue, 15);
    EXPECT_FLOAT_EQ(h[0].floatValue, 1.5f);
  }
}
