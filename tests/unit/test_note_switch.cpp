// A drum's note switch on its own: which words pass in each state of mute, solo and Fill,
// live notes as one-shot hits, choke, decay and Air envelope values, the compressor flag,
// several words at one sample.
#include <gtest/gtest.h>

#include <vector>

#include "QX_DSP_Drumweave_MidiSwitch.h"
#include "QX_HeadlessEditor.h"
#include "QX_ModuleTypeIds.h"
#include "module_rig.h"

using namespace dwtest;
using Switch = QX_DSP_Drumweave_MidiSwitch;

namespace {

constexpr int kSwitchType = qx::types::noteSwitchType(0);
constexpr int kTriggerTag = 2352;
// The indices follow the order of the records in the layout: the constant source is 0, then come
// the switch and the recorder. The source is in the layout even when its signal is not linked, so
// the indices hold in both cases.
constexpr int kSwitch = 1, kSink = 2;  // module indices

constexpr int32_t on(int note, int velocity) { return 0x90 | note << 8 | velocity << 16; }
constexpr int32_t off(int note, int velocity) { return 0x80 | note << 8 | velocity << 16; }
// Controller 123, all notes off, on the first channel: 0x7B sits in the second byte above the
// status 0xB0.
constexpr int32_t kPanic = 0x7BB0;

// A constant 1.0 as the Flow signal, the switch, a recorder on every output it has.
struct SwitchRig {
  explicit SwitchRig(bool flowLinked = false)
      : factory(testFactory(), {{kSwitchType, kSwitchType, createPlain<Switch>}}) {
    std::vector<QX_DSPLink> in = {guiLink(Switch::kSlotTriggerIndicator, kTriggerTag, 0)};
    // Only the Flow cases of the decay test need this link. Without it the switch gets no signal,
    // and the expected values there are reached with the offset alone.
    if (flowLinked) in.push_back(moduleLink(Switch::kInFlowSignal, kConstantOutput, 0));
    std::vector<QX_DSPLink> outs;
    // The recorder's pin has the number of the switch's output, so inPin names the output. Pins 20
    // to 27 are the choke outputs, one for each drum.
    for (int p : {0, 1, 2, 3, 9, 10, 11, 19}) outs.push_back(moduleLink(p, kSwitchType, p));
    for (int t = 0; t < 8; ++t) outs.push_back(moduleLink(20 + t, kSwitchType, 20 + t));
    layout.module(kConstantOutput).raw(recordWith(kSwitchType, in));
    layout.raw(recordWith(kRecorderFirst, outs)).module(kRampOutput).end();
    e = engineWith(layout, factory.factory());
    runBlock(*e, 128);
    clear();
  }
  Switch& sw() { return *moduleAt<Switch>(*e, kSwitch); }
  uint64_t now() const { return e->graph.sampleClock; }
  // A message on the switch's pin at time t.
  void at(uint64_t t, int16_t pin, int32_t i, float f = 0.0f) {
    sw().AddLinkMsg(t, pin, 0, i, f, nullptr);
  }
  // For pins that take a value: the integer is ten times the float, cut off, so 0.75 goes with 7.
  // Switches and counts use at() directly, because there the integer is what counts.
  void value(uint64_t t, int16_t pin, float f) { at(t, pin, static_cast<int32_t>(f * 10), f); }
  // Runs a single block of 128 samples, so messages have to lie less than 128 samples after now()
  // to be handled by one call.
  void run() { runBlock(*e, 128); }
  void clear() {
    journal().clear();
    QX_ClearHeadlessNotices();
  }
  // What the switch sent, in order; on one output.
  std::vector<Received> sent() const {
    std::vector<Received> v;
    for (const Received& q : journal().queued)
      if (q.module == kSink) v.push_back(q);
    return v;
  }
  std::vector<Received> sent(int16_t pin) const {
    std::vector<Received> v;
    for (const Received& q : sent())
      if (q.inPin == pin) v.push_back(q);
    return v;
  }
  std::vector<int32_t> words() const {
    std::vector<int32_t> v;
    for (const Received& q : sent(Switch::kOutMidi)) v.push_back(q.intValue);
    return v;
  }
  int triggers() const {
    int n = 0;
    // Only notices with the value 1.0 count as a hit, so other values sent under the same tag do
    // not add to the number.
    for (const QX_GuiNotice& g : QX_HeadlessNotices())
      if (g.tag == kTriggerTag && g.code == Switch::kTriggerCode && g.value == 1.0f) ++n;
    return n;
  }
  LayoutTable layout;
  FactoryWith factory;
  std::unique_ptr<QX_DSP_VST> e;
};

}  // namespace

TEST(NoteSwitch, LiveNotesAreOneShotHits) {
  SwitchRig r;
  const uint64_t t = r.now() + 17;
  r.at(t, Switch::kInLiveNotes, on(36, 100));
  r.at(t + 40, Switch::kInLiveNotes, off(36, 64));  // the host's note-off
  r.at(t + 50, Switch::kInLiveNotes, on(36, 0));    // a note-on with velocity 0 is a release
  r.at(t + 60, Switch::kInLiveNotes, 0xB0 | 7 << 8 | 90 << 16);  // other words end here too
  r.run();
  const auto words = r.sent(Switch::kOutMidi);
  // Four words go in and two come out: the note-on, and a note-off the switch makes itself one
  // sample later. That note-off carries the velocity of the note-on, 100, and not the 64 of the
  // host's own release, which is dropped.
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].intValue, on(36, 100));
  EXPECT_EQ(words[0].time, t);
  EXPECT_EQ(words[1].intValue, off(36, 100)) << "velocity byte kept";
  EXPECT_EQ(words[1].time, t + 1);
  ASSERT_EQ(r.sent(Switch::kOutRestart).size(), 1u);
  EXPECT_EQ(r.sent(Switch::kOutRestart)[0].intValue, 10);
  EXPECT_EQ(r.sent(Switch::kOutRestart)[0].floatValue, 10.0f);
  ASSERT_EQ(r.sent(Switch::kOutFilterAccent).size(), 1u);
  // A live note has no step accent, so it sends 0.0 as the filter accent.
  EXPECT_EQ(r.sent(Switch::kOutFilterAccent)[0].floatValue, 0.0f);
  EXPECT_EQ(r.triggers(), 1);
}

// Each row: the state set before the notes, and which of a live, a sequencer and a Fill
// note-on reach the allocator.
TEST(NoteSwitch, MuteSoloAndFillDecideWhatPasses) {
  struct Pin {
    int16_t pin;
    int32_t value;
  };
  // Mute wins over everything else, and a solo count above 0 shuts out a drum that is not soloed
  // itself, in a Fill too. A Fill takes over only when both its switch and its active flag are on;
  // it then blocks live and sequencer notes and lets its own notes through.
  struct Case {
    const char* what;
    std::vector<Pin> state;
    bool live, sequencer, fill;
  } cases[] = {
      {"nothing set", {}, true, true, false},
      {"muted", {{Switch::kInMute, 10}}, false, false, false},
      {"muted in a Fill", {{Switch::kInMute, 10}, {Switch::kInFillSwitch, 10}, {Switch::kInFillActive, 10}},
       false, false, false},
      {"another drum soloed", {{Switch::kInSoloCount, 1}}, false, false, false},
      {"soloed", {{Switch::kInSoloCount, 1}, {Switch::kInSolo, 10}}, true, true, false},
      {"Fill running", {{Switch::kInFillSwitch, 10}, {Switch::kInFillActive, 10}}, false, false, true},
      {"Fill switch alone", {{Switch::kInFillSwitch, 10}}, true, true, false},
      {"Fill active, switch off", {{Switch::kInFillActive, 10}}, true, true, false},
      {"soloed away in a Fill",
       {{Switch::kInSoloCount, 2}, {Switch::kInFillSwitch, 10}, {Switch::kInFillActive, 10}},
       false, false, false},
  };
  for (const Case& c : cases) {
    SwitchRig r;
    const uint64_t t = r.now() + 5;
    // The states are set 10 samples before the first note, and the notes lie 10 samples apart. The
    // note-off made for the live note therefore comes before the sequencer's word, which fixes the
    // order of the expected list.
    for (const Pin& p : c.state) r.at(t, p.pin, p.value);
    r.at(t + 10, Switch::kInLiveNotes, on(36, 90));
    r.at(t + 20, Switch::kInSequencerNotes, on(36, 91));
    r.at(t + 30, Switch::kInFillNotes, on(36, 92));
    r.run();
    std::vector<int32_t> expected;
    if (c.live) expected = {on(36, 90), off(36, 90)};
    if (c.sequencer) expected.push_back(on(36, 91));
    if (c.fill) expected.push_back(on(36, 92));
    EXPECT_EQ(r.words(), expected) << c.what;
    // The note-off that is added to a live note lights nothing, so it is taken off the count: with
    // nothing set, three words go out and two of them are hits.
    EXPECT_EQ(r.triggers(), static_cast<int>(expected.size() - (c.live ? 1 : 0))) << c.what;
  }
}

TEST(NoteSwitch, AllNotesOffPassesInEveryState) {
  const std::vector<std::vector<int16_t>> states = {
      {}, {Switch::kInMute}, {Switch::kInSoloCount}, {Switch::kInFillSwitch, Switch::kInFillActive}};
  for (const auto& state : states) {
    // The second word is controller 120 on another channel. Both controllers pass unchanged,
    // channel included, while a word such as controller 7 on the live input is dropped. If they
    // were held back in a mute or a Fill, notes still sounding could not be stopped.
    for (int32_t word : {kPanic, 0xB5 | 0x78 << 8}) {
      SwitchRig r;
      const uint64_t t = r.now() + 5;
      for (int16_t pin : state) r.at(t, pin, 10);
      r.at(t, Switch::kInLiveNotes, word);
      r.run();
      const auto words = r.sent(Switch::kOutMidi);
      ASSERT_EQ(words.size(), 1u) << state.size();
      EXPECT_EQ(words[0].intValue, word);
      EXPECT_EQ(words[0].time, t);
      EXPECT_EQ(r.triggers(), 0);
    }
  }
}

TEST(NoteSwitch, SequencerWordsPassAsTheyComeAndSendTheFilterAccent) {
  SwitchRig r;
  const uint64_t t = r.now() + 3;
  // The accent is kept when it arrives and goes out with the next sequencer note-on, at that
  // note's sample. The note-off that follows sends none. Unlike a live note, the sequencer's note
  // gets no added note-off and keeps its own length.
  r.at(t, Switch::kInFilterAccent, 0, 0.75f);
  r.at(t + 1, Switch::kInSequencerNotes, on(36, 127));
  r.at(t + 9, Switch::kInSequencerNotes, off(36, 0));
  r.run();
  EXPECT_EQ(r.words(), (std::vector<int32_t>{on(36, 127), off(36, 0)}));
  EXPECT_EQ(r.sent(Switch::kOutMidi)[1].time, t + 9);
  ASSERT_EQ(r.sent(Switch::kOutFilterAccent).size(), 1u);
  EXPECT_EQ(r.sent(Switch::kOutFilterAccent)[0].floatValue, 0.75f);
  EXPECT_EQ(r.sent(Switch::kOutFilterAccent)[0].time, t + 1);
  EXPECT_EQ(r.triggers(), 1);
}

// The first word present (live before sequencer) decides the trigger, restart and decay.
TEST(NoteSwitch, FirstWordPresentDecidesTheNoteOnActions) {
  // The value 0 for live means that no live word is sent. In the first row the live note-off is
  // not passed on but is still the first word present, so the sequencer's note-on at the same
  // sample sounds without a trigger, restart or decay message.
  struct Case {
    const char* what;
    int32_t live, sequencer;
    std::vector<int32_t> words;
    int actions;
  } cases[] = {
      {"live note-off, sequencer note-on", off(36, 0), on(36, 100), {on(36, 100)}, 0},
      {"live note-on, sequencer note-on", on(36, 50), on(36, 100),
       {on(36, 50), off(36, 50), on(36, 100)}, 1},
      {"no live word, sequencer note-off", 0, off(36, 0), {off(36, 0)}, 0},
  };
  for (const Case& c : cases) {
    SwitchRig r;
    const uint64_t t = r.now() + 8;
    // A decay is set in advance so that there is a value to send. It goes out with the note-on
    // actions and not when the pin changes, which is why the rows with no action expect none.
    r.value(t, Switch::kInDecay, 20.0f);
    if (c.live) r.at(t + 1, Switch::kInLiveNotes, c.live);
    r.at(t + 1, Switch::kInSequencerNotes, c.sequencer);
    r.run();
    EXPECT_EQ(r.words(), c.words) << c.what;
    EXPECT_EQ(r.triggers(), c.actions) << c.what;
    EXPECT_EQ(static_cast<int>(r.sent(Switch::kOutRestart).size()), c.actions) << c.what;
    EXPECT_EQ(static_cast<int>(r.sent(Switch::kOutDecay).size()), c.actions) << c.what;
  }
}

TEST(NoteSwitch, ChokeGoesToTheTargetAtTheNotesSample) {
  // Targets 0 to 7 choose the output 20 + target, so 6 gives 26. Numbers outside that range, -1 as
  // well as -2, 8 and 9, choke nothing.
  struct Case {
    int32_t target;
    int expectedOutput;  // -1: no choke
  } cases[] = {{6, 26}, {0, 20}, {7, 27}, {-1, -1}, {9, -1}, {-2, -1}, {8, -1}};
  for (const Case& c : cases) {
    SwitchRig r;
    const uint64_t t = r.now() + 11;
    r.at(t - 1, Switch::kInChokeTarget, c.target);
    r.at(t, Switch::kInLiveNotes, on(36, 100));
    r.at(t + 20, Switch::kInSequencerNotes, on(36, 100));
    r.at(t + 40, Switch::kInSequencerNotes, off(36, 0));  // a note-off chokes nothing
    r.run();
    std::vector<Received> chokes;
    for (const Received& q : r.sent())
      if (q.inPin >= Switch::kOutChoke) chokes.push_back(q);
    if (c.expectedOutput < 0) {
      EXPECT_TRUE(chokes.empty()) << c.target;
      continue;
    }
    ASSERT_EQ(chokes.size(), 2u) << c.target;
    EXPECT_EQ(chokes[0].inPin, c.expectedOutput);
    EXPECT_EQ(chokes[0].intValue, 10);
    EXPECT_EQ(chokes[0].floatValue, 10.0f);
    EXPECT_EQ(chokes[0].time, t);
    EXPECT_EQ(chokes[1].time, t + 20);
    // The choke is sent before the note, so a drum that chokes itself keeps its new note.
    const auto all = r.sent();
    EXPECT_EQ(all[0].inPin, c.expectedOutput);
  }
}

// decay factor = (1 + 15g or 1 + 0.9375g) x (1 + 15a or 1 + 0.9375a); output 1 sends
// max(1, factor x decay).
TEST(NoteSwitch, DecayStretchesWithAccentAndFlow) {
  // A positive amount stretches up to 16 times, a negative one shrinks down to 1/16. Accent 0.5
  // gives 50 x (1 + 7.5) = 425, and accent -1 gives 50 x 0.0625 = 3.125. A decay of 10 would
  // shrink to 0.625 and is raised to 1. The last row multiplies both factors: 10 x 16 x 2.875 =
  // 460.
  struct Case {
    const char* what;
    float decay, accentDecay, flowDecay, flowAmount, flowOffsetPin;
    bool flowLinked;
    float expected;
  } cases[] = {
      {"accent 0.5", 50, 0.5f, 0, 0, 0, false, 425.0f},
      {"accent -1", 50, -1.0f, 0, 0, 0, false, 3.125f},
      {"accent -1, short decay", 10, -1.0f, 0, 0, 0, false, 1.0f},
      {"no modulation", 200, 0, 0, 0, 0, false, 200.0f},
      {"Flow 0.5 x 1 x (1.0 + 0.5)", 50, 0, 0.5f, 1.0f, 0, true, 50.0f * (1.0f + 15.0f * 0.75f)},
      {"Flow with offset pin -0.5", 50, 0, 0.5f, 1.0f, -0.5f, true, 50.0f * (1.0f + 15.0f * 0.5f)},
      {"Flow shortens", 80, 0, -1.0f, 1.0f, 0, false, 80.0f * (1.0f - 0.9375f * 0.5f)},
      {"both", 10, 1.0f, 0.5f, 0.5f, 0, false, 10.0f * 16.0f * (1.0f + 15.0f * 0.125f)},
  };
  for (const Case& c : cases) {
    // The Flow part is decay x amount x (signal + offset). Unlinked rows have only the offset of
    // 0.5: with -1.0 x 1.0 x 0.5 the factor is 1 - 0.46875, so 80 becomes 42.5.
    SwitchRig r(c.flowLinked);
    const uint64_t t = r.now() + 2;
    r.value(t, Switch::kInDecay, c.decay);
    r.value(t, Switch::kInAccentDecay, c.accentDecay);
    r.value(t, Switch::kInFlowDecay, c.flowDecay);
    r.value(t, Switch::kInFlowAmount, c.flowAmount);
    // A row with 0 sends nothing here and so keeps the offset the switch starts with, which adds
    // 0.5 to the signal. The pin value -0.5 cancels it and leaves the signal of 1.0 alone.
    if (c.flowOffsetPin != 0) r.value(t, Switch::kInFlowOffset, c.flowOffsetPin);
    r.at(t + 4, Switch::kInSequencerNotes, on(36, 100));
    r.run();
    const auto d = r.sent(Switch::kOutDecay);
    ASSERT_EQ(d.size(), 1u) << c.what;
    EXPECT_FLOAT_EQ(d[0].floatValue, c.expected) << c.what;
    EXPECT_EQ(d[0].intValue, 0);
    EXPECT_EQ(d[0].time, t + 4);
  }
}

// Outputs 11, 10, 9: attack, hold and decay of the Air envelope, in units of 10 ms.
TEST(NoteSwitch, AirEnvelopeFromGateDecayAndAttack) {
  // The gate moves the length from the Air decay towards the drum's decay if that is shorter:
  // halfway from 100 to 40 is 70, split into a hold of 10 and a release of 60. With attack 125 no
  // hold is left and the release falls from 240 to 115. A hard gate ignores the attack and holds
  // for the shorter of the two decays, with a release of 0.1.
  struct Case {
    const char* what;
    float decay, airDecay, gate, airAttack;
    int32_t hardGate;
    float attack, hold, release;
  } cases[] = {
      {"gate 0.5, d 40", 40, 100, 0.5f, 0, 0, 0, 10, 60},
      {"gate 0.5, d 200", 200, 300, 0.5f, 0, 0, 0, 10, 240},
      {"attack beyond the hold", 200, 300, 0.5f, 35, 0, 125, 0, 115},
      {"hard gate", 200, 300, 0.5f, 35, 10, 0, 200, 0.1f},
      {"hard gate, short Air", 200, 50, 0.5f, 0, 10, 0, 50, 0.1f},
      {"no gate", 10, 100, 0, 0, 0, 0, 0, 100},
      {"full gate, tiny decay", 0.5f, 100, 1.0f, 0, 0, 0, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SwitchRig r;
    const uint64_t t = r.now() + 2;
    r.value(t, Switch::kInDecay, c.decay);
    r.value(t, Switch::kInAirDecay, c.airDecay);
    r.value(t, Switch::kInGate, c.gate);
    r.value(t, Switch::kInAirAttack, c.airAttack);
    r.at(t, Switch::kInHardGate, c.hardGate);
    // No note is played: the settings alone make the switch send the envelope. They all arrive at
    // one sample and lead to one message on each output, not one for each setting.
    r.run();
    const auto a = r.sent(Switch::kOutAirAttack), h = r.sent(Switch::kOutAirHold),
               d = r.sent(Switch::kOutAirDecay);
    ASSERT_EQ(a.size(), 1u) << c.what;
    ASSERT_EQ(h.size(), 1u) << c.what;
    ASSERT_EQ(d.size(), 1u) << c.what;
    EXPECT_FLOAT_EQ(a[0].floatValue, c.attack) << c.what;
    EXPECT_FLOAT_EQ(h[0].floatValue, c.hold) << c.what;
    EXPECT_FLOAT_EQ(d[0].floatValue, c.release) << c.what;
    EXPECT_EQ(a[0].time, t);
  }
}

TEST(NoteSwitch, AirEnvelopeIsSentOnlyWhenStale) {
  SwitchRig r;
  uint64_t t = r.now() + 2;
  r.value(t, Switch::kInDecay, 40);
  r.value(t, Switch::kInAirDecay, 100);
  r.value(t, Switch::kInAccentDecay, 0.5f);
  r.run();
  ASSERT_EQ(r.sent(Switch::kOutAirDecay).size(), 1u);
  EXPECT_FLOAT_EQ(r.sent(Switch::kOutAirDecay)[0].floatValue, 100);

  r.clear();
  t = r.now() + 2;
  // This note is stretched by the accent to 40 x 8.5 = 340. The envelope does not use that value
  // while the gate is 0, but the switch keeps it for the steps below.
  r.at(t, Switch::kInSequencerNotes, on(36, 100));  // gate 0: the envelope stays as it is
  r.run();
  EXPECT_TRUE(r.sent(Switch::kOutAirDecay).empty());

  r.clear();
  t = r.now() + 2;
  r.value(t, Switch::kInGate, 1.0f);
  r.at(t + 3, Switch::kInMute, 10);  // muted: stale until unmuted
  r.value(t + 3, Switch::kInAirDecay, 400);
  r.run();
  EXPECT_EQ(r.sent(Switch::kOutAirDecay).size(), 1u) << "sent once at t, before the mute";
  r.clear();
  t = r.now() + 2;
  r.at(t, Switch::kInSequencerNotes, on(36, 100));
  r.run();
  EXPECT_TRUE(r.sent(Switch::kOutAirDecay).empty());
  // Unmuting sends what was held back. The Air decay is now 400, longer than the 340 of the last
  // note that played, so the length is 340 and the release is 330 after the hold of 10.
  r.at(r.now() + 7, Switch::kInMute, 0);
  r.run();
  ASSERT_EQ(r.sent(Switch::kOutAirDecay).size(), 1u);
  EXPECT_FLOAT_EQ(r.sent(Switch::kOutAirDecay)[0].floatValue, 40.0f * 8.5f - 10.0f);
  // With the gate on, each note-on makes it stale: the note's stretched decay sets its
  // length. Values equal to those last sent are not sent again.
  r.clear();
  t = r.now() + 2;
  r.at(t, Switch::kInSequencerNotes, on(36, 100));
  r.run();
  EXPECT_TRUE(r.sent(Switch::kOutAirDecay).empty());
  EXPECT_TRUE(r.sent(Switch::kOutDecay).empty()) << "340 again";
  r.clear();
  t = r.now() + 2;
  // The new accent makes the next note 40 x 16 = 640 long, which is more than the Air decay of
  // 400. The length stops at 400, and the release is 390. The hold of 10 goes out along with it.
  r.value(t, Switch::kInAccentDecay, 1.0f);
  r.at(t + 1, Switch::kInSequencerNotes, on(36, 100));
  r.run();
  ASSERT_EQ(r.sent(Switch::kOutDecay).size(), 1u);
  EXPECT_FLOAT_EQ(r.sent(Switch::kOutDecay)[0].floatValue, 640.0f);
  ASSERT_EQ(r.sent(Switch::kOutAirHold).size(), 1u);
  EXPECT_FLOAT_EQ(r.sent(Switch::kOutAirHold)[0].floatValue, 10.0f);
  ASSERT_EQ(r.sent(Switch::kOutAirDecay).size(), 1u);
  EXPECT_FLOAT_EQ(r.sent(Switch::kOutAirDecay)[0].floatValue, 390.0f);
  EXPECT_EQ(r.sent(Switch::kOutAirDecay)[0].time, t + 1);
}

// The filter accent goes to an adder that keeps its offset: only changes are sent.
TEST(NoteSwitch, FilterAccentOnlyWhenItChanges) {
  SwitchRig r;
  const uint64_t t = r.now() + 2;
  r.at(t, Switch::kInFilterAccent, 0, 0.5f);
  r.at(t + 1, Switch::kInLiveNotes, on(36, 100));      // 0.0
  r.at(t + 3, Switch::kInLiveNotes, on(36, 100));      // 0.0 again
  r.at(t + 5, Switch::kInSequencerNotes, on(36, 100)); // 0.5
  r.at(t + 7, Switch::kInSequencerNotes, on(36, 100)); // 0.5 again
  r.at(t + 9, Switch::kInLiveNotes, on(36, 100));      // back to 0.0
  r.run();
  const auto a = r.sent(Switch::kOutFilterAccent);
  // Five hits make three messages. The first 0.0 is sent although the pin holds 0.5, because a
  // live note has no accent; after that only the moves to 0.5 and back to 0.0 are sent.
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].time, t + 1);
  EXPECT_EQ(a[1].floatValue, 0.5f);
  EXPECT_EQ(a[1].time, t + 5);
  EXPECT_EQ(a[2].floatValue, 0.0f);
  EXPECT_EQ(a[2].time, t + 9);
  EXPECT_EQ(r.triggers(), 5) << "every hit still lights the indicator";
  EXPECT_EQ(r.sent(Switch::kOutRestart).size(), 5u);
}

TEST(NoteSwitch, CompressorFlagOncePerChange) {
  SwitchRig r;
  const uint64_t t = r.now() + 2;
  // Only -0.5 counts as not in use; 0.0 already sets the flag. The first value is reported even
  // though it gives 0, and the step from 0.0 to 0.5 leaves the flag at 1 and sends nothing.
  const float mixes[] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f};
  for (int i = 0; i < 5; ++i) r.value(t + i, Switch::kInCompMix, mixes[i]);
  r.run();
  const auto flags = r.sent(Switch::kOutCompInUse);
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(flags[0].intValue, 0);
  EXPECT_EQ(flags[0].time, t);
  EXPECT_EQ(flags[1].intValue, 1);
  EXPECT_EQ(flags[1].time, t + 2);
  EXPECT_EQ(flags[2].intValue, 0);
  EXPECT_EQ(flags[2].floatValue, 0.0f);
}

TEST(NoteSwitch, FillNotesKeepTheDecayAndSendNoAccent) {
  SwitchRig r;
  const uint64_t t = r.now() + 2;
  r.value(t, Switch::kInDecay, 30);
  r.value(t, Switch::kInAccentDecay, 1.0f);
  r.at(t, Switch::kInFilterAccent, 0, 0.9f);
  r.at(t, Switch::kInChokeTarget, 3);
  r.at(t, Switch::kInFillSwitch, 10);
  r.at(t, Switch::kInFillActive, 10);
  r.at(t + 5, Switch::kInFillNotes, on(36, 77));
  r.at(t + 6, Switch::kInFillNotes, off(36, 77));
  r.run();
  EXPECT_EQ(r.words(), (std::vector<int32_t>{on(36, 77), off(36, 77)}));
  ASSERT_EQ(r.sent(Switch::kOutDecay).size(), 1u);
  // An accent of 1.0 would stretch the decay of a sequencer note to 480, but a Fill note leaves it
  // at 30. Choke, restart and trigger work as for other notes, and the Fill's own note-off passes
  // without a second one being added.
  EXPECT_EQ(r.sent(Switch::kOutDecay)[0].floatValue, 30.0f);
  ASSERT_EQ(r.sent(Switch::kOutFilterAccent).size(), 1u);
  EXPECT_EQ(r.sent(Switch::kOutFilterAccent)[0].floatValue, 0.0f);
  EXPECT_EQ(r.sent(Switch::kOutChoke + 3).size(), 1u);
  EXPECT_EQ(r.sent(Switch::kOutRestart).size(), 1u);
  EXPECT_EQ(r.triggers(), 1);
}

// A flam's note-off and the next step's note-on share a sample: both pass, in order.
TEST(NoteSwitch, WordsAtOneSampleAllPassInArrivalOrder) {
  SwitchRig r;
  const uint64_t t = r.now() + 2;
  const std::vector<int32_t> burst = {on(36, 100), off(36, 100), on(36, 90), off(36, 90), on(36, 80)};
  for (int32_t w : burst) r.at(t, Switch::kInSequencerNotes, w);
  // The live words are added last but go out first, each followed by its own note-off before the
  // next live note. The sequencer's words come after them in the order they arrived.
  r.at(t, Switch::kInLiveNotes, on(36, 60));
  r.at(t, Switch::kInLiveNotes, on(36, 61));
  r.run();
  std::vector<int32_t> expected = {on(36, 60), off(36, 60), on(36, 61), off(36, 61)};
  expected.insert(expected.end(), burst.begin(), burst.end());
  EXPECT_EQ(r.words(), expected);
  EXPECT_EQ(r.triggers(), 1) << "one hit's actions per sample";
}

TEST(NoteSwitch, FullQueueKeepsTheNoteOffs) {
  SwitchRig r;
  const uint64_t t = r.now() + 2;
  // The notes run from 0 to 31 so that each word can be told apart. The late note-off pushes out
  // the note-on of note 0, which leaves 1 at the front. A lost note-on costs one hit, while a lost
  // note-off could leave a note sounding.
  for (int n = 0; n < QX_MidiWordQueue::kCapacity; ++n) r.at(t, Switch::kInSequencerNotes, on(n, 100));
  r.at(t, Switch::kInSequencerNotes, on(99, 100));   // dropped
  r.at(t, Switch::kInSequencerNotes, off(5, 0));     // takes the place of the oldest note-on
  r.run();
  const auto words = r.words();
  ASSERT_EQ(words.size(), 32u);
  EXPECT_EQ(words.front(), on(1, 100));
  EXPECT_EQ(words.back(), off(5, 0));
  for (int32_t w : words) EXPECT_NE(w, on(99, 100));
}

TEST(MidiWordQueue, ReleasesReplaceTheOldestNoteOnWhenFull) {
  QX_MidiWordQueue q;
  for (int i = 0; i < 16; ++i) {
    q.push(off(i, 0));
    q.push(on(i, 1));
  }
  ASSERT_EQ(q.size(), 32);
  q.push(kPanic);  // an all-notes-off counts as a release
  // A note-on with velocity 0 counts as a release too, so it takes the place of on(1) as the panic
  // took that of on(0). The replaced word is removed and the new one goes to the end, so the rest
  // keep their order.
  q.push(on(50, 0));
  EXPECT_EQ(q.size(), 32);
  std::vector<int32_t> v(q.begin(), q.end());
  EXPECT_EQ(v[0], off(0, 0));
  EXPECT_EQ(v[1], off(1, 0)) << "on(0) and on(1) made room";
  EXPECT_EQ(v[30], kPanic);
  EXPECT_EQ(v[31], on(50, 0));

  // With no note-on left to give up, the queue keeps what it has, and the newest word is lost, so
  // the last entry is still off(31).
  QX_MidiWordQueue releases;
  for (int i = 0; i < 32; ++i) releases.push(off(i, 0));
  releases.push(off(40, 0));  // nothing to replace: dropped
  EXPECT_EQ(std::vector<int32_t>(releases.begin(), releases.end()).back(), off(31, 0));
}
