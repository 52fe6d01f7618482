// The note path with the sequencer in the drum graph, under a scripted transport: the
// decay and filter accent of accented steps at the voices, the pattern shift and the
// Humanise share, the Fill roll from the clock's Fill pulses to the Snare's allocator,
// flam words that share samples, and the panic ending a sustained roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "QX_ControlModules.h"
#include "QX_HeadlessEditor.h"
#include "QX_ModuleTypeIds.h"
#include "QX_SoundModules.h"
#include "QX_TagMap.h"
#include "module_rig.h"
#include "scripted_transport.h"

using namespace dwtest;
namespace pt = qx::paramtable;
namespace types = qx::types;

namespace {

using Separator = QX_DSP_Drumweave_MidiNotesSeparator;
using Switch = QX_DSP_Drumweave_MidiSwitch;

// Plays the drum graph under a scripted transport and checks the words and values that arrive
// along the note path. LiveGraph builds the graph with recording wrappers, brings the parameters
// to a known state and runs host blocks of 128. A test sets parameters, runs so that they take
// effect, clears the journal and only then plays or sends a key. What was queued after that is
// filtered by module and pin and compared by value and sample time. The journal and the editor
// notices are shared by all tests, so checks on exact counts depend on that clear.
constexpr int kSeparatorModule = 11, kKickPatRow = 23, kFlowLogicModule = 47, kKickCutoffAdder = 95;
constexpr int kKick = 0, kSnare = 1;
constexpr int kDisplayTag = 2384;
int allocatorOf(int k) { return 96 + 372 * k; }
int switchOf(int k) { return 71 + k; }
int stepCounterOf(int k) { return 15 + k; }
// Module 19 of a Kick voice: voice 0 has it at 116 and voice 15 at 461.
int mainEnvelopeOf(int v) { return 97 + 23 * v + 19; }

// Packs a note-on for the first MIDI channel as the graph carries it, status in the low byte:
// on(36, 127) is 0x7F2490.
constexpr int32_t on(int note, int velocity) { return 0x90 | note << 8 | velocity << 16; }

template <class T>
QX_ModuleType recorded(int first, int last) {
  return {first, last, createPlain<Recording<T>>};
}
// Needs its own creator because the envelope's constructor is given two further arguments here.
QX_ModuleBase* recordedEnvelope(QX_EngineFace* e, int group, QX_VoiceAllocator*, int) {
  return new Recording<QX_DSP_AD_Lev>(e, group, nullptr, 0);
}

std::vector<QX_ModuleType> recordedNotePath() {
  return {recorded<Separator>(types::kNotesSeparator, types::kNotesSeparator),
          recorded<Switch>(types::noteSwitchType(0), types::noteSwitchType(7)),
          {types::allocatorType(0), types::allocatorType(7),
           createOutsideVoices<Recording<QX_DSP_Midi_to_Poly_Gen2>>},
          {types::mainEnvelopeType(0), types::mainEnvelopeType(0), recordedEnvelope},
          recorded<QX_DSP_Counter_Indexing>(types::stepCounterType(0), types::stepCounterType(7)),
          recorded<QX_DSP_Float_Converter_Switch>(types::patternRowType(0), types::patternRowType(0)),
          recorded<QX_DSP_Drumweave_Flow_Logic>(types::kFlowLogic, types::kFlowLogic)};
}

// Reads what was queued, not what was applied, so a word sent ahead of its time is included. The
// result is in sending order, which need not be time order.
std::vector<Received> queuedAt(int module, int pin) {
  std::vector<Received> v;
  for (const Received& r : journal().queued)
    if (r.module == module && r.inPin == pin) v.push_back(r);
  return v;
}

// A note-on with velocity 0 is left out, since MIDI treats it as a note-off. The status mask
// ignores the channel.
std::vector<Received> noteOns(const std::vector<Received>& words) {
  std::vector<Received> v;
  for (const Received& r : words)
    if ((r.intValue & 0xF0) == 0x90 && ((r.intValue >> 16) & 0x7F) > 0) v.push_back(r);
  return v;
}

// The drum graph at 120 BPM, 44,100 Hz, host blocks of 128, with the note path recorded.
struct LiveGraph : TransportGraph {
  LiveGraph() : TransportGraph(recordedNotePath()) {
    // Everything that could add, move or silence a note is set to zero first, so a test's result
    // depends only on what it switches on itself.
    for (int k = 0; k < 8; ++k) {
      for (int m = 0; m < 198; ++m) set(pt::patternTag(k, m), 0.0f);
      set(pt::kMute.tag(k), 0.0f);
      set(pt::kSolo.tag(k), 0.0f);
      set(pt::kChoke.tag(k), 0.0f);
      set(pt::kFill.tag(k), 0.0f);
      set(pt::kSwing.tag(k), 0.0f);
    }
    for (int tag : {pt::kHumaniseTag, pt::kPatternShiftTag, pt::kFixedVelTag, pt::kFlamModeTag,
                    pt::kFillPitchSweepTag, pt::kFillPitchCurveTag, pt::kFillPitchHeightTag,
                    pt::kFillAmpSweepTag, pt::kFillAmpCurveTag, pt::kFillSustainTag, pt::kFillLoopTag})
      set(tag, 0.0f);
    set(pt::kPlayModeTag, 1.0f);
    set(pt::kPlayTag, 0.0f);
    // Four blocks let these values pass through the graph before the journal is cleared; otherwise
    // they would show up among a test's own results.
    run(4 * 128);
    clear();
  }
  // The sequencer checks' Kick: "1/16", 16 steps all on, the Flow, Fracture and Acc
  // targets at their centres, Flam and Num Depth full, Flam Feel 1.0.
  void setUpKick() {
    for (int s = 0; s < 16; ++s) set(pt::patStepTag(kKick, s), 1.0f);
    set(pt::lengthTag(kKick), 15.0f / 63.0f);
    set(pt::speedTag(kKick), 12.0f / 14.0f);
    set(pt::flamAmountTag(kKick), 1.0f);
    set(pt::fractureAmountTag(kKick), 0.5f);
    // The loop has to come first: it zeroes all seven Flow settings, and the next line puts the
    // amplitude one back to its centre.
    for (int m = 0; m < 7; ++m) set(pt::kFlowSettings.tag(kKick, m), 0.0f);
    set(pt::kFlowSettings.tag(kKick, pt::kFlowAmp), 0.5f);
    // These targets run from -1 to 1 over positions 0 to 1, so 0.5 means no accent effect: 2 * 0.5
    // - 1 = 0.
    for (int m = 0; m < 4; ++m) set(pt::kAccentSettings.tag(kKick, m), 0.5f);
    for (int m = 0; m < 3; ++m) set(pt::kFractureSettings.tag(kKick, m), 0.0f);
    set(pt::kFlowOff.tag(kKick), 0.5f);
    set(pt::kWheelFlow.tag(kKick), 0.0f);
    set(pt::kBendFract.tag(kKick), 0.0f);
    set(pt::kNumDepth.tag(kKick), 1.0f);
    set(pt::kNumOff.tag(kKick), 0.0f);
    set(pt::kNumTab.tag(kKick), 0.0f);
    set(pt::kPitchMode.tag(kKick), 0.0f);
    set(pt::kFlamFeelTag, 1.0f / 3.0f);
    run(4 * 128);
    clear();
  }
  // The Fill section of the roll checks: velocities and height full, Fill Length 16, the
  // amplitude curve at 0.5 (110,250 samples), "1/16".
  void setUpFill() {
    for (int i = 0; i < 16; ++i) set(pt::kFillVel.tag(i), 1.0f);
    set(pt::kFillAmpHeightTag, 1.0f);
    set(pt::kFillLengthTag, 1.0f);
    set(pt::kFillAmpCurveTag, 0.5f);
    set(pt::kFillSpeedTag, 0.75f);
    run(4 * 128);
    clear();
  }
  // Returns the sample at which the next block begins, which is the earliest time the sequencer
  // can start; tests measure step times from it.
  uint64_t play() {
    set(pt::kPlayTag, 1.0f);
    return now();
  }
  void run(int64_t frames) { TransportGraph::run(frames, 128); }
  // delta is the sample offset inside the next block, so an event sent at now() with delta 9 is
  // due at now() + 9. Controllers go the same way, with number and value in place of note and
  // velocity.
  void key(int status, int note, int velocity, int delta = 0) {
    sendMidi(*e, {{status, note, velocity, delta}});
  }
  void clear() {
    journal().clear();
    QX_ClearHeadlessNotices();
  }
  float ring(int module) const { return e->graph.modules[module]->outputBuffers[0][0]; }
};

// Zero values on the pin are not pulses and are skipped.
std::vector<uint64_t> fillPulses() {
  std::vector<uint64_t> v;
  for (const Received& r : queuedAt(kSeparatorModule, Separator::kInFillPulse))
    if (r.intValue != 0) v.push_back(r.time);
  return v;
}

std::vector<float> displayed() {
  std::vector<float> v;
  for (const QX_GuiNotice& g : QX_HeadlessNotices())
    if (g.tag == kDisplayTag && g.code == Separator::kDisplayCode) v.push_back(g.value);
  return v;
}

}  // namespace

// Kick Decay 200 on an accented step: Acc Decay 0.5 stretches it 8.5 times, -1 shortens
// it to 1/16.
TEST(DrumGraphFill, AccentedStepStretchesTheDecayAtEveryVoice) {
  // Positions 0.75 and 0 stand for Acc Decay 0.5 and -1. With Decay 200 that gives 200 * 8.5 =
  // 1700 and 200 / 16 = 12.5.
  for (auto [accDecay, expected] : {std::pair{0.75f, 1700.0f}, {0.0f, 12.5f}}) {
    LiveGraph g;
    g.setUpKick();
    g.set(pt::soundTag(kKick, pt::kSoundDecay), 1.0f);
    g.set(pt::accentAmountTag(kKick), 1.0f);
    g.set(pt::accStepTag(kKick, 0), 1.0f);
    g.set(pt::kAccentSettings.tag(kKick, pt::kAccDecay), accDecay);
    g.run(128);
    g.clear();
    g.play();
    // At 120 BPM a "1/16" step lasts 44100 / 8 = 5512.5 samples, so 5000 samples end before step
    // 1.
    g.run(5000);  // step 0 only
    const auto notes = noteOns(queuedAt(allocatorOf(kKick), 0));
    ASSERT_FALSE(notes.empty());
    for (int v = 0; v < 16; ++v) {
      const auto decays = queuedAt(mainEnvelopeOf(v), QX_DSP_AD_Lev::kInDecay);
      ASSERT_FALSE(decays.empty()) << v;
      // The decay has to be there at the note's own sample; a later one would let the envelope
      // start with the old decay.
      EXPECT_EQ(decays.front().time, notes.front().time) << v;
      EXPECT_FLOAT_EQ(decays.front().floatValue, expected) << "voice " << v;
    }
  }
}

TEST(DrumGraphFill, FilterAccentOfAnAccentedStepAndOfALiveNote) {
  LiveGraph g;
  g.setUpKick();
  g.set(pt::kAccentSettings.tag(kKick, pt::kAccFilter), 1.0f);
  g.set(pt::accentAmountTag(kKick), 1.0f);
  g.set(pt::soundTag(kKick, pt::kSoundFilterCut), 1.0f);
  g.set(pt::accStepTag(kKick, 0), 1.0f);
  g.run(60 * 128);  // the cutoff glide settles
  EXPECT_NEAR(g.ring(kKickCutoffAdder), 1.0091315f, 1e-5f);
  g.play();
  g.run(3000);
  EXPECT_FLOAT_EQ(g.ring(kKickCutoffAdder), 1.1f) << "clamped";
  g.set(pt::kPlayTag, 0.0f);
  g.run(128);
  // A live note carries no step accent, so the cutoff must fall back from the clamp to its plain
  // value.
  g.key(0x90, 36, 100);
  g.run(4 * 128);
  EXPECT_NEAR(g.ring(kKickCutoffAdder), 1.0091315f, 1e-5f);
}

TEST(DrumGraphFill, PatternShiftMovesEveryDrumToItsThirdRow) {
  LiveGraph g;
  g.setUpKick();
  g.set(pt::kPatternShiftTag, 2.0f / 3.0f);
  g.run(128);
  for (int k = 0; k < 8; ++k) {
    const auto shift = queuedAt(stepCounterOf(k), QX_DSP_Counter_Indexing::kInPatternOffset);
    ASSERT_EQ(shift.size(), 1u) << k;
    // Position 2/3 selects the third of four rows, and two rows of 16 steps make an offset of 32.
    EXPECT_EQ(shift[0].intValue, 32);
  }
  g.clear();
  const uint64_t s = g.play();
  // Sixteen steps take 88,200 samples. Stopping a block early keeps the seventeenth out, so
  // exactly 32 to 47 are expected.
  g.run(44100 * 2 - 128);  // 16 steps
  std::vector<int> steps;
  for (const Received& r : queuedAt(kKickPatRow, QX_DSP_Float_Converter_Switch::kInIndex)) steps.push_back(r.intValue);
  std::vector<int> expected;
  for (int n = 0; n < 16; ++n) expected.push_back(32 + n);
  EXPECT_EQ(steps, expected);
  const auto cycle = queuedAt(kFlowLogicModule, QX_DSP_Drumweave_Flow_Logic::kInCycle);
  ASSERT_FALSE(cycle.empty());
  EXPECT_LE(cycle[0].time - s, 1u) << "the cycle trigger at step 32";
  EXPECT_EQ(cycle[0].floatValue, 10.0f);
}

TEST(DrumGraphFill, HumaniseDelaysKickNotesByUpToAQuarter) {
  LiveGraph g;
  g.setUpKick();
  g.set(pt::kHumaniseTag, 1.0f);
  g.run(128);
  for (int k : {kKick, kSnare}) {
    const auto h = queuedAt(stepCounterOf(k), QX_DSP_Counter_Indexing::kInTiming);
    ASSERT_EQ(h.size(), 1u) << k;
    EXPECT_EQ(h[0].intValue, 15);
    EXPECT_FLOAT_EQ(h[0].floatValue, 1.5f);
  }
  g.clear();
  const uint64_t s = g.play();
  g.run(44100 * 2);
  const auto notes = noteOns(queuedAt(switchOf(kKick), Switch::kInSequencerNotes));
  ASSERT_GE(notes.size(), 15u);
  bool anyLate = false;
  for (size_t n = 0; n < notes.size(); ++n) {
    // Pulses fall on multiples of 5512.5 and are rounded up to whole samples: pulse 1 is at 5513
    // and pulse 2 at 11025.
    const auto pulse = static_cast<uint64_t>(std::ceil(n * 5512.5));
    ASSERT_GE(notes[n].time - s, pulse) << n;
    EXPECT_LE(notes[n].time - s, pulse + 661 + 1) << n;  // +1: a pulse on a whole boundary
    // One sample may be mere rounding, so only a larger delay proves that Humanise moved a note.
    anyLate = anyLate || notes[n].time - s > pulse + 1;
  }
  EXPECT_TRUE(anyLate);
}

// "Snare Fill" on, D2 held: a roll of Snare notes at the Fill pulses whose velocity falls
// along the 2.5 s amplitude curve; the roll ends at the 21st pulse.
TEST(DrumGraphFill, FillRollOnTheSnare) {
  LiveGraph g;
  g.setUpFill();
  g.set(pt::kFill.tag(kSnare), 1.0f);
  g.run(128);
  g.clear();
  const uint64_t press = g.now() + 40;
  g.key(0x90, 38, 100, 40);
  g.run(130000);

  const auto snare = queuedAt(allocatorOf(kSnare), 0);
  std::vector<uint64_t> pulses;
  // Fill pulses also come while no key is held, so those up to the press are dropped; the roll
  // starts at the first one after it.
  for (uint64_t p : fillPulses())
    if (p > press) pulses.push_back(p);
  ASSERT_GE(pulses.size(), 22u);
  // The curve falls to zero in 110,250 samples, which is 20 pulses, so pulse n has 127 * (1 - n /
  // 20), cut to a whole number. Pulse 1 gives 120.65, hence 120, and pulse 19 gives 6.35, hence 6.
  // At pulse 20 nothing is left.
  const int velocities[] = {127, 120, 114, 107, 101, 95, 88, 82, 76, 69, 63, 57, 50, 44, 38, 31, 25, 19, 12, 6};
  ASSERT_EQ(snare.size(), 2 * std::size(velocities)) << "the press itself sounds nothing";
  for (size_t n = 0; n < std::size(velocities); ++n) {
    EXPECT_EQ(snare[2 * n].intValue, on(36, velocities[n])) << n;
    EXPECT_EQ(snare[2 * n].time, pulses[n]) << n;
    EXPECT_EQ(snare[2 * n + 1].intValue, 0x80 | 36 << 8 | velocities[n] << 16) << n;
    // Every note-on is followed by its note-off one sample later, which is why the list holds two
    // words per velocity.
    EXPECT_EQ(snare[2 * n + 1].time, pulses[n] + 1) << n;
  }
  EXPECT_GE(pulses[20] - pulses[0], 110250u);
  const auto running = queuedAt(switchOf(kSnare), Switch::kInFillActive);
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[0].intValue, 10);
  EXPECT_EQ(running[1].intValue, 0);
  EXPECT_EQ(running[1].time, pulses[20]);

  const auto shown = displayed();
  ASSERT_GE(shown.size(), 21u);
  // The display counts Fill steps and wraps at the Fill Length of 16, so the seventeenth note
  // shows 0.2 again.
  for (size_t n = 0; n < 20; ++n) EXPECT_FLOAT_EQ(shown[n], static_cast<float>(n % 16) + 0.2f) << n;
  EXPECT_EQ(shown.back(), -1.0f);
}

TEST(DrumGraphFill, SustainLengthAndTwoDrums) {
  {
    SCOPED_TRACE("Fill Sustain: full velocity until D2 is released");
    LiveGraph g;
    g.setUpFill();
    g.set(pt::kFill.tag(kSnare), 1.0f);
    g.set(pt::kFillSustainTag, 1.0f);
    g.run(128);
    g.clear();
    g.key(0x90, 38, 100, 3);
    // Four seconds hold 176,400 / 5512.5 = 32 pulses; one more or less depends on where the press
    // falls between them. The second run after the release would reveal a roll that goes on.
    g.run(44100 * 4);
    g.key(0x80, 38, 0, 3);
    g.run(44100);
    const auto notes = noteOns(queuedAt(allocatorOf(kSnare), 0));
    EXPECT_GE(notes.size(), 31u);
    EXPECT_LE(notes.size(), 33u);
    for (const Received& n : notes) EXPECT_EQ((n.intValue >> 16) & 0x7F, 127);
  }
  {
    SCOPED_TRACE("Fill Length 4");
    LiveGraph g;
    g.setUpFill();
    g.set(pt::kFill.tag(kSnare), 1.0f);
    g.set(pt::kFillSustainTag, 1.0f);
    // Position p means a length of 15p + 1, so 3/15 gives 4.
    g.set(pt::kFillLengthTag, 3.0f / 15.0f);
    g.run(128);
    g.clear();
    g.key(0x90, 38, 100, 3);
    g.run(44100);
    const auto shown = displayed();
    ASSERT_GE(shown.size(), 5u);
    for (size_t n = 0; n < shown.size(); ++n) EXPECT_FLOAT_EQ(shown[n], static_cast<float>(n % 4) + 0.2f);
  }
  {
    SCOPED_TRACE("Kick and Snare Fill, C2 and D2 held: they take turns");
    LiveGraph g;
    g.setUpFill();
    g.set(pt::kFill.tag(kKick), 1.0f);
    g.set(pt::kFill.tag(kSnare), 1.0f);
    g.set(pt::kFillSustainTag, 1.0f);
    g.run(128);
    g.clear();
    g.key(0x90, 36, 100, 3);
    g.key(0x90, 38, 100, 4);
    g.run(44100);
    std::vector<std::pair<uint64_t, int>> order;
    // The two drums' notes come from separate lists, so they are merged by time before the
    // alternation can be seen. Kick leads, as its key goes down one sample earlier.
    for (int k : {kKick, kSnare})
      for (const Received& n : noteOns(queuedAt(allocatorOf(k), 0))) order.push_back({n.time, k});
    std::sort(order.begin(), order.end());
    ASSERT_GE(order.size(), 8u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].second, i % 2 ? kSnare : kKick) << i;
  }
}

// Four flammed steps at "1/32", four hits each at the "Tempo" gap of a step: the flams of
// up to four steps overlap, a note-off shares its sample with other steps' note-ons, and
// every word reaches the allocator in time order.
TEST(DrumGraphFill, FlamWordsThatShareASampleAllReachTheAllocator) {
  LiveGraph g;
  g.setUpKick();
  for (int s = 4; s < 16; ++s) g.set(pt::patStepTag(kKick, s), 0.0f);
  for (int s = 0; s < 4; ++s) g.set(pt::flamStepTag(kKick, s), 0.75f);
  g.set(pt::kFlamModeTag, 0.5f);  // "Tempo"
  g.set(pt::speedTag(kKick), 1.0f);  // "1/32"
  g.run(128);
  g.clear();
  const uint64_t s = g.play();
  g.run(6 * 2756 + 2000);  // the last step's flams reach three steps further
  // A step's words come at once, ahead of their times; at one sample they keep the order
  // they were sent in.
  auto sequenced = queuedAt(switchOf(kKick), Switch::kInSequencerNotes);
  // The sort must be stable: words with equal times have to keep their sending order, because the
  // allocator is expected to receive them in that order.
  std::stable_sort(sequenced.begin(), sequenced.end(),
                   [](const Received& a, const Received& b) { return a.time < b.time; });
  const auto reached = queuedAt(allocatorOf(kKick), 0);
  // Four steps of four hits, with a note-on and a note-off per hit, make 32 words.
  ASSERT_EQ(sequenced.size(), 32u);
  ASSERT_EQ(reached.size(), 32u);
  bool sharedSample = false;
  for (size_t i = 0; i < reached.size(); ++i) {
    EXPECT_EQ(reached[i].intValue, sequenced[i].intValue) << i;
    EXPECT_EQ(reached[i].time, sequenced[i].time) << i;
    if (i > 0) {
      EXPECT_GE(reached[i].time, reached[i - 1].time) << i;
      sharedSample = sharedSample || reached[i].time == reached[i - 1].time;
    }
  }
  // Without a shared sample the run would not have covered the case this test is for.
  EXPECT_TRUE(sharedSample) << "a note-off and the next step's note-on at one sample";
  EXPECT_LE(reached[0].time - s, 1u);
}

TEST(DrumGraphFill, AReleaseWhileTheFillIsOffLeavesNoRoll) {
  LiveGraph g;
  g.setUpFill();
  g.set(pt::kFillSustainTag, 1.0f);
  g.set(pt::kFill.tag(kSnare), 1.0f);
  g.run(128);
  g.key(0x90, 38, 100, 3);
  g.run(128);
  g.set(pt::kFill.tag(kSnare), 0.0f);
  g.run(128);
  // The key goes up while the Fill is off, and switching the Fill on again must not treat it as
  // still held.
  g.key(0x80, 38, 0, 3);
  g.run(128);
  g.set(pt::kFill.tag(kSnare), 1.0f);
  g.run(128);
  g.clear();
  g.run(44100);
  // Shows that the Fill clock was running, so the silence below is not just a lack of pulses.
  EXPECT_FALSE(fillPulses().empty());
  EXPECT_TRUE(queuedAt(allocatorOf(kSnare), 0).empty());
}

TEST(DrumGraphFill, PanicEndsASustainedRoll) {
  LiveGraph g;
  g.setUpFill();
  g.set(pt::kFillSustainTag, 1.0f);
  g.set(pt::kFill.tag(kSnare), 1.0f);
  g.run(128);
  g.key(0x90, 38, 100, 3);
  g.run(44100);
  // Makes sure a roll is sounding before the panic; otherwise the silence afterwards would prove
  // nothing.
  ASSERT_FALSE(noteOns(queuedAt(allocatorOf(kSnare), 0)).empty());
  g.clear();
  const uint64_t s = g.now();
  // Controller 123 is MIDI's All Notes Off. Packed like a note it reads 0xB0 | 123 << 8 = 0x7BB0,
  // the one word the allocator may still receive.
  g.key(0xB0, 123, 0, 9);
  g.run(44100);
  const auto running = queuedAt(switchOf(kSnare), Switch::kInFillActive);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].intValue, 0);
  EXPECT_EQ(running[0].time, s + 9);
  const auto words = queuedAt(allocatorOf(kSnare), 0);
  ASSERT_EQ(words.size(), 1u) << "the panic word and no further Fill note";
  EXPECT_EQ(words[0].intValue, 0x7BB0);
}
