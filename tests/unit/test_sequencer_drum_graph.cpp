// The sequencer inside the drum graph: clock, step counters, row readers, Accent and Flow
// logic and step triggers together, with a scripted host transport, seen through the
// messages that reach their neighbours (the Kick's note switch above all).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "QX_ControlModules.h"
#include "QX_Random.h"
#include "QX_SoundModules.h"
#include "QX_TagMap.h"
#include "scripted_transport.h"

using namespace dwtest;
namespace pt = qx::paramtable;

namespace {

// Module indices of the drum graph.
constexpr int kClockModule = 10, kSeparator = 11, kKickCounter = 15, kKickPatRow = 23,
              kFlowLogicModule = 47, kFlowGlideModule = 48, kFlowOscillatorModule = 49,
              kKickTrigger = 63, kKickSwitch = 71, kClapSwitch = 73;
// Drum numbers, passed as k to the tag helpers. The switch indices above follow the same
// numbering: the Clap's switch is the Kick's 71 plus 2.
constexpr int kKick = 0, kClap = 2;
// 60 s / 120 / 4 x 44,100. The half sample matters: odd steps fall between two samples and even
// steps fall on a whole one, which is why onGrid treats the two differently.
constexpr double kSixteenthSamples = 5512.5;  // at 120 BPM, 44,100 Hz

// Ties the type ids first to last to a factory for T wrapped in Recording, so the graph builds
// recording versions of those modules in place of the plain ones.
template <class T>
QX_ModuleType recorded(int first, int last) {
  return {first, last, createPlain<Recording<T>>};
}

QX_ModuleType recordedSwitches() { return recorded<QX_DSP_Drumweave_MidiSwitch>(6775, 6782); }

// Covers the module types whose input queues the tests read through queuedAt. A test that reads a
// further type has to add it here; tests that look at the switches alone pass recordedSwitches()
// instead.
std::vector<QX_ModuleType> everyNeighbour() {
  return {recorded<QX_DSP_Drumweave_MidiNotesSeparator>(6766, 6766),
          recorded<QX_DSP_Float_Converter_Switch>(6073, 6073),
          recorded<QX_DSP_Drumweave_Flow_Logic>(6783, 6783),
          recorded<QX_DSP_GUItoV_Glide_Multi>(6016, 6016),
          recorded<QX_DSP_OSC_Multi_Out_x8>(6560, 6560),
          recorded<QX_DSP_Drumweave_MidiTrigger>(6767, 6767),
          recordedSwitches()};
}

// The drum graph with a transport the test drives. The usual order is: construct, setUpDrum,
// change single settings with set, then play or hostStart for S, then run, and last read the
// journal. Settings changed before setUpDrum would be overwritten by it.
struct SequencerGraph : TransportGraph {
  explicit SequencerGraph(std::vector<QX_ModuleType> recordedTypes = everyNeighbour(),
                          int blockSize = 128, float rate = 44100.0f)
      : TransportGraph(recordedTypes, blockSize, rate), hostBlock(blockSize) {
    // The module indices above are written by hand. These two checks make a shifted layout fail
    // here, before a test reads some other module's messages as the Kick's.
    EXPECT_EQ(e->graph.modules[kKickSwitch]->typeId, 6775);
    EXPECT_EQ(e->graph.modules[kKickTrigger]->typeId, 6767);
  }

  // The drum's pattern and sound settings of the checks: "1/16", 16 steps all on, the
  // Flow, Fracture and Acc targets at their centres, its Flam and Num Depth full, Flam
  // Feel 1.0, everything else at 0; "Play Mode" on and "Play" off.
  void setUpDrum(int k, bool ownCount = true) {
    // Zeroing comes first so that the values set below it stand. The steps, for instance, would
    // otherwise be switched off again.
    for (int m = 0; m < 198; ++m) set(pt::patternTag(k, m), 0.0f);
    // Steps 16 to 63 stay off. A test that lengthens the pattern has to switch them on itself, as
    // the 400 BPM test and rampTest do.
    for (int s = 0; s < 16; ++s) set(pt::patStepTag(k, s), 1.0f);
    set(pt::lengthTag(k), 15.0f / 63.0f);
    set(pt::speedTag(k), 12.0f / 14.0f);
    set(pt::flamAmountTag(k), 1.0f);
    set(pt::fractureAmountTag(k), 0.5f);
    // Zeroes all seven Flow settings before the Amp target goes back to its centre, so the loop
    // has to stay ahead of that line.
    for (int m = 0; m < 7; ++m) set(pt::kFlowSettings.tag(k, m), 0.0f);
    set(pt::kFlowSettings.tag(k, pt::kFlowAmp), 0.5f);
    // 0.5 is the centre of an Accent target and leaves the note as it is: the plain word is
    // 0x403C90, note 60 at velocity 64.
    for (int m = 0; m < 4; ++m) set(pt::kAccentSettings.tag(k, m), 0.5f);
    for (int m = 0; m < 3; ++m) set(pt::kFractureSettings.tag(k, m), 0.0f);
    set(pt::kFlowOff.tag(k), 0.5f);
    set(pt::kWheelFlow.tag(k), 0.0f);
    set(pt::kBendFract.tag(k), 0.0f);
    set(pt::kFill.tag(k), 0.0f);
    set(pt::kSwing.tag(k), 0.0f);
    set(pt::kNumDepth.tag(k), 1.0f);
    set(pt::kNumOff.tag(k), 0.0f);
    set(pt::kNumTab.tag(k), 0.0f);
    set(pt::kPitchMode.tag(k), 0.0f);
    set(pt::kHumaniseTag, 0.0f);
    set(pt::kFlamFeelTag, 1.0f / 3.0f);
    set(pt::kFlamModeTag, 0.0f);
    set(pt::kPatternShiftTag, 0.0f);
    set(pt::kPlayModeTag, ownCount ? 1.0f : 0.0f);
    set(pt::kPlayTag, ownCount ? 0.0f : 1.0f);
    // Lets the settings reach their modules while nothing plays, then forgets the messages they
    // caused. What a test finds in the journal therefore dates from after this point.
    run(4 * 128);
    journal().clear();
    transport.requests.clear();
  }
  // "Play" on at the next block: the returned S.
  uint64_t play() {
    set(pt::kPlayTag, 1.0f);
    // No block has run since the set, so the clock still stands at the first sample of the next
    // block. The tests measure their offsets from this value.
    return now();
  }
  // The host starts at ppq at the next block.
  uint64_t hostStart(double ppq) {
    // Position and playing flag are both in place before the next block asks for them, so the
    // returned time is the sample at which the host is at ppq.
    transport.position = ppq;
    transport.playing = true;
    return now();
  }
  // Hides the base's run and hands it the block length the graph was built with, so a test can't
  // mix the two by accident.
  void run(int64_t frames) { TransportGraph::run(frames, hostBlock); }
  int hostBlock;
};

// Keeps the journal's order, which is the order of queueing. noteOnsAt relies on it when it looks
// for a note-off in the very next entry.
std::vector<Received> queuedAt(int module, int pin) {
  std::vector<Received> v;
  for (const Received& r : journal().queued)
    if (r.module == module && r.inPin == pin) v.push_back(r);
  return v;
}

struct Note {
  uint64_t time;  // of the note-on
  int32_t word;
};

// The note-ons at a switch's sequencer input, each checked to have its note-off one
// sample later.
std::vector<Note> noteOnsAt(int module) {
  // A missing or misplaced note-off is reported without leaving the loop, so the caller still gets
  // every note-on. A note-on that is the last word in the list counts as missing its note-off.
  std::vector<Note> notes;
  const auto words = queuedAt(module, QX_DSP_Drumweave_MidiSwitch::kInSequencerNotes);
  for (size_t i = 0; i < words.size(); ++i) {
    // The low byte is the MIDI status; masking its channel bits leaves 0x90 for a note-on. Other
    // words, the note-offs among them, are passed over.
    if ((words[i].intValue & 0xF0) != 0x90) continue;
    notes.push_back({words[i].time, words[i].intValue});
    // The expected note-off keeps the note byte and drops the velocity: 0x403C90 must be followed
    // one sample later by 0x3C80.
    const bool offFollows = i + 1 < words.size() && words[i + 1].time == words[i].time + 1 &&
                            words[i + 1].intValue == (0x80 | (words[i].intValue & 0xFF00));
    EXPECT_TRUE(offFollows) << "note-on at " << words[i].time;
  }
  return notes;
}

// True when at lies at ceil(exact), or one later where exact is whole (to rounding).
bool onGrid(uint64_t at, double exact) {
  // At a whole boundary the rounding of a running sum decides whether it is reached at that sample
  // or just after, so both pass. Step 2 at 11,025 may come at 11,025 or 11,026, while step 1 at
  // 5512.5 has to come at 5513.
  const double nearest = std::round(exact);
  if (std::fabs(exact - nearest) < 1e-6)
    return at == static_cast<uint64_t>(nearest) || at == static_cast<uint64_t>(nearest) + 1;
  return at == static_cast<uint64_t>(std::ceil(exact));
}

// Expects the notes at s + n x perStep for the listed steps n, all with word.
void expectNotesOnSteps(const std::vector<Note>& notes, uint64_t s, const std::vector<int>& steps,
                        int32_t word, double perStep = kSixteenthSamples) {
  // A failed ASSERT leaves this helper but not the test that called it. It also keeps the loop
  // from indexing past the shorter list.
  ASSERT_EQ(notes.size(), steps.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    // The difference is unsigned: a note before s wraps to a huge offset and fails the check.
    EXPECT_TRUE(onGrid(notes[i].time - s, steps[i] * perStep))
        << "step " << steps[i] << " at " << notes[i].time - s;
    EXPECT_EQ(notes[i].word, word) << std::hex << notes[i].word;
  }
}

// With a stride it lists every stride-th step: stepRange(0, 8, 2) gives 0, 2, 4 and so on up to
// 14.
std::vector<int> stepRange(int first, int count, int stride = 1) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(first + i * stride);
  return v;
}

// The times a step counter's generator delays by, modelled: the open seeds scaled by the
// drum's seed scale in single precision, then b ^= a, a += b.
std::vector<int> timingDelays(float scale, float amount, int count) {
  // The float product has to stay in single precision, since its rounding changes the low bits of
  // the seed and with them the later delays. The cast goes through int64_t because a seed can
  // exceed the range of int32_t.
  auto seed = [scale](uint32_t s) { return static_cast<uint32_t>(static_cast<int64_t>(scale * static_cast<float>(s))); };
  uint32_t a = seed(0xcb8fade9u), b = seed(0x37260451u);
  std::vector<int> delays;
  for (int i = 0; i < count; ++i) {
    // The order counts: b takes in the old a, then a takes in the new b, and the delay is read
    // from the new a.
    b ^= a;
    a += b;
    // a / 2^32 lies in 0 up to but not including 1, so after truncation an amount of 2646 gives
    // delays of 0 to 2645.
    delays.push_back(static_cast<int>(a / 4294967296.0 * amount));
  }
  return delays;
}

}  // namespace

TEST(SequencerDrumGraph, KickSixteenthsFromThePlayStart) {
  SequencerGraph g;
  g.setUpDrum(kKick);
  const uint64_t s = g.play();
  // 176,400 samples / 5512.5 is exactly 32, so step 32 would fall on the first sample after the
  // run and steps 0 to 31 are what remains.
  g.run(44100 * 4);

  expectNotesOnSteps(noteOnsAt(kKickSwitch), s, stepRange(0, 32), 0x403C90);
  std::vector<int> steps;
  for (const Received& r : queuedAt(kKickPatRow, QX_DSP_Float_Converter_Switch::kInIndex)) steps.push_back(r.intValue);
  std::vector<int> expected;
  // The row index wraps at the pattern's 16 steps: pulse 16 reads step 0 again, pulse 31 step 15.
  for (int n = 0; n < 32; ++n) expected.push_back(n % 16);
  EXPECT_EQ(steps, expected);
  const auto cycle = queuedAt(kFlowLogicModule, QX_DSP_Drumweave_Flow_Logic::kInCycle);
  ASSERT_EQ(cycle.size(), 4u) << "a trigger and its end at each step 0";
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(onGrid(cycle[2 * i].time - s, 16 * i * kSixteenthSamples));
    EXPECT_EQ(cycle[2 * i].intValue, 1);
    EXPECT_EQ(cycle[2 * i].floatValue, 10.0f);
    EXPECT_EQ(cycle[2 * i + 1].time, cycle[2 * i].time + 1);
    EXPECT_EQ(cycle[2 * i + 1].floatValue, 0.0f);
  }
}

TEST(SequencerDrumGraph, PlayOffSilencesTheKickButNotTheFill) {
  SequencerGraph g;
  g.setUpDrum(kKick);
  // play() is not called, so "Play" is still off from setUpDrum. The fill pulses found below were
  // sent in this second, as the journal was cleared before it.
  g.run(44100);
  EXPECT_TRUE(noteOnsAt(kKickSwitch).empty());
  EXPECT_FALSE(queuedAt(kSeparator, QX_DSP_Drumweave_MidiNotesSeparator::kInFillPulse).empty());
}

TEST(SequencerDrumGraph, HostFollow) {
  struct Case {
    double ppq;
    uint64_t first;  // the first note after the start (one later allowed)
  };
  // A quarter is 22,050 samples here. From 0.3 the next sixteenth is 0.5, and 0.2 x 22,050 = 4410.
  // A start at 0.26 is 0.01 quarters, about 220 samples, past step 1 and still sounds it at once;
  // at 0.3 that step is skipped.
  for (const Case c : {Case{0.0, 0}, Case{0.3, 4410}, Case{0.26, 0}}) {
    SCOPED_TRACE(c.ppq);
    SequencerGraph g;
    g.setUpDrum(kKick, false);
    const uint64_t s = g.hostStart(c.ppq);
    g.run(44100 * 2);
    const auto notes = noteOnsAt(kKickSwitch);
    ASSERT_FALSE(notes.empty());
    const uint64_t at = notes[0].time - s;
    EXPECT_TRUE(at == c.first || at == c.first + 1) << at;
    if (c.ppq == 0.0) expectNotesOnSteps(notes, s, stepRange(0, 16), 0x403C90);
  }
}

TEST(SequencerDrumGraph, HostJumpsBackToTheSongStart) {
  struct Case {
    double from;
    bool playing;
    bool noteAtJump;
  };
  // The lead-in has sounded step 63 at 15.75. A jump from 15.9 sounds step 0 at once, but one from
  // 15.76, about 220 samples after that step, does not, nor does a jump while the host stands
  // still.
  for (const Case c : {Case{15.9, true, true}, Case{15.76, true, false}, Case{15.9, false, false}}) {
    SCOPED_TRACE(c.from);
    SequencerGraph g;
    g.setUpDrum(kKick, false);
    // Starts six blocks early, so that the position has reached c.from when the jump comes.
    g.hostStart(c.from - 6 * 128 / 22050.0);
    g.run(6 * 128);
    if (!c.playing) {
      g.transport.playing = false;
      g.run(128);
    }
    journal().clear();
    g.transport.position = 0.0;
    const uint64_t jump = g.now();
    // A single block, far shorter than a step, so a note found here belongs to the jump itself.
    g.run(128);
    const auto notes = noteOnsAt(kKickSwitch);
    if (c.noteAtJump) {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0].time, jump);
    } else {
      EXPECT_TRUE(notes.empty());
    }
  }
}

TEST(SequencerDrumGraph, At400BpmThirtySecondsOnlyEveryOtherStepSounds) {
  SequencerGraph g;
  g.transport.tempo = 400.0;
  g.setUpDrum(kKick);
  g.set(pt::speedTag(kKick), 1.0f);
  g.set(pt::lengthTag(kKick), 63.0f / 63.0f);
  // A Length value of 1 means 64 steps, and setUpDrum switched on just the first 16.
  for (int s = 0; s < 64; ++s) g.set(pt::patStepTag(kKick, s), 1.0f);
  g.run(128);
  journal().clear();
  const uint64_t s = g.play();
  g.run(44100);
  const auto notes = noteOnsAt(kKickSwitch);
  // A step lasts 826.875 samples. The list is made as long as the notes found, so this line checks
  // their places and word but not their number; the next line sets the lower limit, where 27 even
  // steps fit into the second.
  expectNotesOnSteps(notes, s, stepRange(0, static_cast<int>(notes.size()), 2), 0x403C90, 60.0 / 400 / 8 * 44100);
  EXPECT_GE(notes.size(), 25u);
}

TEST(SequencerDrumGraph, TheTempoReachesTheTriggersOnlyWhenUsable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double tempo;
    std::optional<std::pair<int32_t, float>> sent;
  };
  // The pair is the tempo as a whole number and a tenth of it as a float. A tempo of 0 goes out as
  // 120, 1e12 is held at 10,000, and NaN or a negative one sends nothing.
  for (const Case& c : {Case{0.0, {{120, 12.0f}}}, Case{nan, {}}, Case{-50.0, {}}, Case{1e12, {{10000, 1000.0f}}}}) {
    SCOPED_TRACE(c.tempo);
    SequencerGraph g;
    g.transport.tempo = 100.0;
    g.setUpDrum(kKick);
    g.play();
    // Gets the message for 100 BPM out of the way before the journal is cleared. The size check
    // below then also shows that a new tempo is sent once, not again at each block.
    g.run(128 * 10);
    journal().clear();
    g.transport.tempo = c.tempo;
    g.run(44100);
    const auto tempo = queuedAt(kKickTrigger, QX_DSP_Drumweave_MidiTrigger::kInTempo);
    ASSERT_EQ(tempo.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(tempo[0].intValue, c.sent->first);
      EXPECT_EQ(tempo[0].floatValue, c.sent->second);
    }
  }
}

TEST(SequencerDrumGraph, SwingDelaysTheOddSteps) {
  struct Case {
    float swing;
    std::vector<uint64_t> oddSteps;  // times of steps 1, 3, 5, 7 after S
  };
  // Full swing delays an odd step by half a step: 1.5 x 5512.5 = 8268.75, so sample 8269. Half
  // swing delays it by a quarter step, 1378 samples.
  for (const Case& c : {Case{1.0f, {8269, 19294, 30319, 41344}},
                        Case{0.5f, {5513 + 1378, 16538 + 1378, 27563 + 1378, 38588 + 1378}}}) {
    SCOPED_TRACE(c.swing);
    SequencerGraph g;
    g.setUpDrum(kKick);
    g.set(pt::kSwing.tag(kKick), c.swing);
    const uint64_t s = g.play();
    g.run(44100);
    const auto notes = noteOnsAt(kKickSwitch);
    ASSERT_GE(notes.size(), 8u);
    for (int i = 0; i < 4; ++i) {
      const uint64_t at = notes[2 * i + 1].time - s;
      EXPECT_TRUE(at == c.oddSteps[i] || at == c.oddSteps[i] + 1) << "step " << 2 * i + 1 << " at " << at;
      EXPECT_TRUE(onGrid(notes[2 * i].time - s, 2 * i * kSixteenthSamples)) << "even steps on their pulses";
    }
  }
}

TEST(SequencerDrumGraph, HumaniseOnTheClapFollowsItsCountersGenerator) {
  SequencerGraph g({recordedSwitches()});
  g.setUpDrum(kClap);
  g.set(pt::kHumaniseTag, 1.0f);  // 60 ms: up to 2,645 samples late
  std::vector<std::vector<uint64_t>> rounds;
  for (int round = 0; round < 2; ++round) {
    // Play has to go off and a block has to pass before the second start, so that the counter
    // restarts and its generator begins from the same seeds.
    g.set(pt::kPlayTag, 0.0f);
    g.run(128);
    journal().clear();
    const uint64_t s = g.play();
    g.run(44100 * 2);
    std::vector<uint64_t> delays;
    const auto notes = noteOnsAt(kClapSwitch);
    for (size_t n = 0; n < notes.size(); ++n) {
      // The note's index serves as its step number. That holds because the longest delay, 2645
      // samples, is shorter than a step, so notes can't overtake each other.
      const auto pulse = static_cast<uint64_t>(std::ceil(n * kSixteenthSamples));
      ASSERT_GE(notes[n].time - s, pulse);
      delays.push_back(notes[n].time - s - pulse);
    }
    rounds.push_back(delays);
  }
  ASSERT_GE(rounds[0].size(), 15u);
  EXPECT_EQ(rounds[0], rounds[1]) << "the same delays after Play off and on";
  // 0.3 is the Clap's seed scale and 2646 is 60 ms at 44,100 Hz.
  const auto model = timingDelays(0.3f, 2646.0f, static_cast<int>(rounds[0].size()));
  for (size_t n = 0; n < rounds[0].size(); ++n) {
    EXPECT_LE(rounds[0][n], 2645u);
    // A pulse on a whole boundary (even steps) may come one sample late: the delay then
    // reads one more.
    const int d = static_cast<int>(rounds[0][n]);
    EXPECT_TRUE(d == model[n] || (n % 2 == 0 && d == model[n] + 1)) << n << ": " << d << " vs " << model[n];
  }
}

TEST(SequencerDrumGraph, FlamsAccentsAndTheirVelocities) {
  struct Case {
    const char* what;
    float flam1, accAmp, accPitch, flamMode;
    double bpm;
    std::vector<std::pair<uint64_t, int32_t>> words;  // note-ons of step 0 after S
  };
  // Status in the low byte, note above it, velocity above that: on(60, 64) would be the plain
  // 0x403C90.
  auto on = [](int note, int velocity) { return 0x90 | note << 8 | velocity << 16; };
  // The spacing is truncated to whole samples: five hits lie a tenth of a step apart, 551.25, and
  // four an eighth, 689.06. In tempo mode 2646 is a tenth of a quarter at 100 BPM; the fixed 2205
  // is 50 ms. The pitch accent lifts note 60 to 72 (0x48) and leaves the velocity at 64.
  const Case cases[] = {
      {"five", 1.0f, 1.0f, 0.5f, 0.0f, 120.0,
       {{0, on(60, 127)}, {551, on(60, 127)}, {1102, on(60, 101)}, {1653, on(60, 80)}, {2204, on(60, 64)}}},
      {"four", 0.75f, 1.0f, 0.5f, 0.0f, 120.0, {{0, on(60, 127)}, {689, on(60, 127)}, {1378, on(60, 107)}, {2067, on(60, 90)}}},
      {"three", 0.5f, 1.0f, 0.5f, 0.0f, 120.0, {{0, on(60, 127)}, {744, on(60, 127)}, {1488, on(60, 107)}}},
      {"two", 0.25f, 1.0f, 0.5f, 0.0f, 120.0, {{0, on(60, 127)}, {744, on(60, 127)}}},
      {"tempo mode at 100 BPM", 1.0f, 1.0f, 0.5f, 0.5f, 100.0,
       {{0, on(60, 127)}, {2646, on(60, 127)}, {5292, on(60, 101)}, {7938, on(60, 80)}, {10584, on(60, 64)}}},
      {"fixed", 1.0f, 1.0f, 0.5f, 1.0f, 120.0,
       {{0, on(60, 127)}, {2205, on(60, 127)}, {4410, on(60, 101)}, {6615, on(60, 80)}, {8820, on(60, 64)}}},
      {"three quarters accent", 0.0f, 0.75f, 0.5f, 0.0f, 120.0, {{0, on(60, 95)}}},
      {"pitch accent", 0.0f, 0.5f, 1.0f, 0.0f, 120.0, {{0, 0x404890}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SequencerGraph g({recordedSwitches()});
    g.transport.tempo = c.bpm;
    g.setUpDrum(kKick);
    g.set(pt::accStepTag(kKick, 0), 1.0f);
    g.set(pt::accentAmountTag(kKick), 1.0f);
    g.set(pt::kAccentSettings.tag(kKick, pt::kAccAmp), c.accAmp);
    g.set(pt::kAccentSettings.tag(kKick, pt::kAccPitch), c.accPitch);
    g.set(pt::flamStepTag(kKick, 0), c.flam1);
    g.set(pt::kFlamModeTag, c.flamMode);
    const uint64_t s = g.play();
    const double step = 60.0 / c.bpm / 4 * 44100;
    // Stops short of step 1, yet late flams are still found: at 100 BPM the run is 6605 samples
    // and hits are expected at 7938 and 10,584. They are queued ahead, carrying their future
    // times.
    g.run(static_cast<int64_t>(step) - 10);  // step 0 only
    const auto notes = noteOnsAt(kKickSwitch);
    ASSERT_EQ(notes.size(), c.words.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].time - s, c.words[i].first) << i;
      EXPECT_EQ(notes[i].word, c.words[i].second) << std::hex << notes[i].word;
    }
  }
}

TEST(SequencerDrumGraph, FractureAddsAndRemovesHits) {
  struct Case {
    const char* what;
    bool patternOn;
    float fracture, depth;
    std::vector<int> steps;
  };
  // setUpDrum's fracture of 0.5 changes nothing. Above it hits are added to unset steps, here at
  // even ones; below it, at full depth, set steps are taken away.
  const Case cases[] = {
      {"gains on the open half of row 1", false, 1.0f, 0.5f, stepRange(0, 8, 2)},
      {"drops every set step", true, 0.0f, 1.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SequencerGraph g({recordedSwitches()});
    g.setUpDrum(kKick);
    for (int s = 0; s < 16; ++s) g.set(pt::patStepTag(kKick, s), c.patternOn ? 1.0f : 0.0f);
    g.set(pt::fractureAmountTag(kKick), c.fracture);
    g.set(pt::kFractureSettings.tag(kKick, pt::kFractStep), 1.0f);
    g.set(pt::kNumDepth.tag(kKick), c.depth);
    const uint64_t s = g.play();
    g.run(static_cast<int64_t>(16 * kSixteenthSamples) - 10);
    expectNotesOnSteps(noteOnsAt(kKickSwitch), s, c.steps, 0x403C90);
  }
}

TEST(SequencerDrumGraph, FlowFrequencyAfterTheFirstTempo) {
  SequencerGraph g;
  g.set(pt::speedTag(kKick), 12.0f / 14.0f);
  g.set(pt::kFlowSettings.tag(kKick, pt::kFlowRate), 3.0f / 15.0f);
  // Without setUpDrum nothing clears the journal, so it still holds the first tempo message, which
  // the last check compares with.
  g.run(128);
  const auto frequency = queuedAt(kFlowGlideModule, 10 + kKick);
  ASSERT_FALSE(frequency.empty());
  EXPECT_FLOAT_EQ(frequency.back().floatValue, 0.2f);
  const auto tempo = queuedAt(kFlowLogicModule, QX_DSP_Drumweave_Flow_Logic::kInTempo);
  ASSERT_EQ(tempo.size(), 1u);
  EXPECT_GE(frequency.back().time, tempo[0].time);
}

TEST(SequencerDrumGraph, FlowRestartsByAccentOrPattern) {
  struct Case {
    float reset;
    std::vector<int> steps;
  };
  // At 0.5 an accent restarts the Flow only if the step before had none: of the accents on 0, 1
  // and 3, step 1 is left out. At 1.0 the start of the pattern restarts it. Steps 16 and 19 are
  // the second pass.
  for (const Case& c : {Case{0.5f, {0, 3, 16, 19}}, Case{1.0f, {0, 16}}}) {
    SCOPED_TRACE(c.reset);
    SequencerGraph g;
    g.setUpDrum(kKick);
    g.set(pt::kFlowSettings.tag(kKick, pt::kFlowReset), c.reset);
    const float acc[] = {1, 1, 0, 1};
    for (int s = 0; s < 4; ++s) g.set(pt::accStepTag(kKick, s), acc[s]);
    const uint64_t s = g.play();
    g.run(static_cast<int64_t>(32 * kSixteenthSamples) - 10);
    const auto restarts = queuedAt(kFlowOscillatorModule, 17);
    ASSERT_EQ(restarts.size(), c.steps.size());
    for (size_t i = 0; i < restarts.size(); ++i) {
      EXPECT_TRUE(onGrid(restarts[i].time - s, c.steps[i] * kSixteenthSamples)) << c.steps[i];
      EXPECT_EQ(restarts[i].intValue, 1);
      EXPECT_EQ(restarts[i].floatValue, 10.0f);
    }
  }
}

namespace {

// A tempo ramp from 90 to 150 BPM over the render, a new tempo at each host block; the
// Kick's note-ons where the position (from the start of the play) times 4 first reaches
// each whole step.
void rampTest(bool ownCount, int blockSize, float rate, double seconds) {
  SCOPED_TRACE(testing::Message() << (ownCount ? "own count" : "host follow") << ", blocks of "
                                  << blockSize << ", " << rate << " Hz");
  SequencerGraph g({recordedSwitches()}, blockSize, rate);
  g.transport.tempo = 90.0;
  g.setUpDrum(kKick, ownCount);
  for (int s = 16; s < 64; ++s) g.set(pt::patStepTag(kKick, s), 1.0f);
  g.set(pt::lengthTag(kKick), 1.0f);
  g.run(blockSize);
  journal().clear();
  const uint64_t s = ownCount ? g.play() : g.hostStart(0.0);
  const auto total = static_cast<int64_t>(seconds * rate);
  std::vector<double> expected;  // sample offsets of each step, exact
  double position = 0;
  int nextStep = 0;
  for (int64_t done = 0; done < total; done += blockSize) {
    // Worked out once per block from the block's first sample, so the tempo is constant inside a
    // block and the expected times can be solved exactly.
    const double tempo = 90.0 + 60.0 * static_cast<double>(done) / static_cast<double>(total);
    g.transport.tempo = tempo;
    const double perSample = tempo / 60.0 / rate;
    const double end = position + blockSize * perSample;
    // Collects the steps inside this block. The strict comparison leaves a step exactly at the end
    // to the next block, so none is listed twice.
    for (; nextStep / 4.0 < end; ++nextStep)
      expected.push_back(static_cast<double>(done) + (nextStep / 4.0 - position) / perSample);
    g.block(blockSize);
    // Moved on after the block has run, since the transport has to show the position of a block's
    // first sample while that block renders.
    position = end;  // as the host counts it
    if (!ownCount) g.transport.position = position;
  }
  const auto notes = noteOnsAt(kKickSwitch);
  // One note fewer than expected is allowed, because a step at the very end may come one sample
  // late and miss the run.
  ASSERT_GE(notes.size() + 1, expected.size());
  size_t wrong = 0;
  for (size_t n = 0; n < notes.size() && n < expected.size(); ++n)
    if (!onGrid(notes[n].time - s, expected[n]) && wrong++ < 5)
      ADD_FAILURE() << "step " << n << " at " << notes[n].time - s << ", expected " << expected[n];
  EXPECT_EQ(wrong, 0u);
}

}  // namespace

TEST(SequencerDrumGraph, TenMinutesThroughATempoRamp) {
  // The ramp averages 120 BPM, so ten minutes hold about 4800 steps, enough for an error that
  // grows with each step to show.
  for (bool own : {true, false}) rampTest(own, 128, 44100.0f, 600.0);
}

TEST(SequencerDrumGraph, TheRampAtOtherBlockSizesAndRates) {
  for (bool own : {true, false}) {
    for (int block : {32, 64, 100, 512, 4096}) rampTest(own, block, 44100.0f, 30.0);
    for (float rate : {48000.0f, 96000.0f}) rampTest(own, 128, rate, 30.0);
  }
}

TEST(SequencerDrumGraph, ARebuildWithPlayOffSoundsNothing) {
  SequencerGraph g({recordedSwitches()});
  g.setUpDrum(kKick);
  // With full fracture on the Step target, hits can come from unset steps as well, so silence here
  // does not hang on the pattern.
  g.set(pt::fractureAmountTag(kKick), 1.0f);
  g.set(pt::kFractureSettings.tag(kKick, pt::kFractStep), 1.0f);
  g.set(pt::kNumDepth.tag(kKick), 1.0f);
  g.run(128);
  // Cleared before the rebuild, so that anything sent while the graph is built again counts too.
  journal().clear();
  g.e->suspend();
  g.e->setSampleRate(48000.0f);  // a rebuild
  g.e->resume();
  g.run(48000);
  // Looks at every word on the input, not just note-ons: a lone note-off would fail as well.
  EXPECT_TRUE(queuedAt(kKickSwitch, QX_DSP_Drumweave_MidiSwitch::kInSequencerNotes).empty());
}

TEST(SequencerDrumGraph, ARestartOnAnOddStepIsOnItsPulse) {
  for (bool suspend : {false, true}) {
    SCOPED_TRACE(suspend ? "across suspend" : "stopped");
    SequencerGraph g({recordedSwitches()});
    g.setUpDrum(kKick, false);
    g.set(pt::kSwing.tag(kKick), 1.0f);
    g.hostStart(0.0);
    g.run(44100);
    g.transport.playing = false;
    g.run(44100 * 10);
    if (suspend) {
      g.e->suspend();
      g.e->resume();
    }
    journal().clear();
    // With full swing a running odd step comes about 2756 samples late, well outside the one block
    // rendered here. The note at s shows that the first step after a start is not delayed.
    const uint64_t s = g.hostStart(0.25);  // step 1
    g.run(128);
    const auto notes = noteOnsAt(kKickSwitch);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].time, s);
  }
}

TEST(SequencerDrumGraph, OutOfRangeRatesTemposAndPositionsRunClean) {
  SequencerGraph g;
  g.setUpDrum(kKick, false);
  g.hostStart(0.0);
  auto inject = [&](int module, int16_t pin, int32_t i) {
    // Goes straight into the module's queue, past the tags, so an index no control could give
    // arrives as it is. The float follows the links' habit of a tenth of the whole number.
    g.e->graph.modules[module]->AddLinkMsg(g.now(), pin, 0, i, 0.1f * i, nullptr);
  };
  for (int32_t index : {-5, 99}) {
    inject(kClockModule, QX_DSP_Host_Clock_x8::kInSpeed, index);
    inject(kClockModule, QX_DSP_Host_Clock_x8::kInSpeed + QX_DSP_Host_Clock_x8::kFillChannel, index);
    inject(kKickTrigger, QX_DSP_Drumweave_MidiTrigger::kInSpeed, index);
    inject(kKickTrigger, QX_DSP_Drumweave_MidiTrigger::kInNumberTable, index);
    inject(kFlowLogicModule, QX_DSP_Drumweave_Flow_Logic::kInSpeed, index);
    inject(kFlowLogicModule, QX_DSP_Drumweave_Flow_Logic::kInFlowRate, index);
    g.run(44100);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A usable tempo comes last, and position 0.0 ends the next list, so the player is back on
  // ordinary input for what follows.
  for (double tempo : {nan, -50.0, 1e12, 120.0}) {
    g.transport.tempo = tempo;
    g.run(22050);
  }
  for (double position : {1e300, -1e300, nan, 0.0}) {
    g.transport.position = position;
    g.run(22050);
  }
  // The pattern has 16 steps, so 40 lies past its end.
  inject(kKickCounter, QX_DSP_Counter_Indexing::kInStart, 40);  // a start past the Length
  g.run(22050);
  EXPECT_EQ(g.e->graph.droppedMessages.load(), 0u);
  // noteOnsAt also checks that each note-on of the whole run, odd inputs included, got its
  // note-off.
  EXPECT_FALSE(noteOnsAt(kKickSwitch).empty());
}
