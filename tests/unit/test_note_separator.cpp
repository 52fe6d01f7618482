// The note separator on its own: pitch classes to drums, fixed velocity, the other MIDI
// words and the panic, the relayed sequencer settings, and the Fill roll engine with its
// table, velocity sequence and envelopes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QX_DSP_Drumweave_MidiNotesSeparator.h"
#include "QX_HeadlessEditor.h"
#include "QX_ModuleTypeIds.h"
#include "module_rig.h"

using namespace dwtest;
using Separator = QX_DSP_Drumweave_MidiNotesSeparator;

namespace {

constexpr int kSeparatorType = qx::types::kNotesSeparator;
constexpr int kDisplayTag = 2384;
// The recorder is the second record of the layout, after the separator, so its module index is 1.
// If the order of the records changes, this index and the 0 in sep() have to follow.
constexpr int kSink = 1;
constexpr int kKick = 0, kSnare = 1, kTom = 3;

// Packs a MIDI word with the status in the low byte, the note in bits 8 to 15 and the velocity in
// bits 16 to 23: on(36, 100) is 0x642490. The channel bits stay 0 and the top byte is free.
constexpr int32_t on(int note, int velocity) { return 0x90 | note << 8 | velocity << 16; }
constexpr int32_t off(int note, int velocity) { return 0x80 | note << 8 | velocity << 16; }

// The separator with a recorder on every output.
struct SeparatorRig {
  SeparatorRig() : factory(testFactory(), {{kSeparatorType, kSeparatorType, createPlain<Separator>}}) {
    std::vector<QX_DSPLink> outs;
    // Each output goes to the recorder's input pin of the same number, so the inPin of a received
    // message tells which output sent it. An output has to be linked here before a test can check
    // what it sends.
    auto out = [&](int p) { outs.push_back(moduleLink(static_cast<uint8_t>(p), kSeparatorType, static_cast<uint8_t>(p))); };
    for (int p = 0; p <= 9; ++p) out(p);
    out(19);
    for (int d = 0; d < 8; ++d) out(20 + d);
    for (int d = 0; d < 8; ++d) out(30 + d);
    out(39);
    layout.raw(recordWith(kSeparatorType, {guiLink(Separator::kSlotFillVelocitySequence, kDisplayTag, 0)}));
    layout.raw(recordWith(kRecorderFirst, outs)).module(kRampOutput).end();
    e = engineWith(layout, factory.factory());
    // One block runs first and its messages are cleared, so what the separator sends at the start
    // is not counted. t0 then lies 10 samples past the clock, which lets settings sent at now()
    // arrive before the first message of a test.
    runBlock(*e, 128);
    clear();
    t0 = now() + 10;
  }
  Separator& sep() { return *moduleAt<Separator>(*e, 0); }
  uint64_t now() const { return e->graph.sampleClock; }
  void at(uint64_t t, int16_t pin, int32_t i, float f = 0.0f) { sep().AddLinkMsg(t, pin, 0, i, f, nullptr); }
  void midi(uint64_t t, int32_t word) { at(t, Separator::kInMidi, word); }
  void fill(uint64_t t, int drum, bool on) { at(t, static_cast<int16_t>(Separator::kInFillSwitch + drum), on ? 10 : 0); }
  void pulse(uint64_t t) { at(t, Separator::kInFillPulse, 10, 1.0f); }
  // Every Fill velocity at v, the amplitude curve in samples (seconds x 0.1 on the pin).
  void velocities(float v) {
    for (int i = 0; i < 16; ++i) at(now(), static_cast<int16_t>(Separator::kInFillVelocity + i), 0, v);
  }
  // Runs whole blocks until the clock has passed t, so a message at t itself has been handled. Up
  // to 127 samples after t are processed too, and messages scheduled there have then also taken
  // effect.
  void runUntil(uint64_t t) {
    while (now() <= t) runBlock(*e, 128);
  }
  void clear() {
    journal().clear();
    QX_ClearHeadlessNotices();
  }
  std::vector<Received> sent(int pin) const {
    std::vector<Received> v;
    for (const Received& q : journal().queued)
      if (q.module == kSink && q.inPin == pin) v.push_back(q);
    return v;
  }
  // The Fill note-ons of a drum: velocities, notes, times.
  std::vector<Received> fillNotes(int drum) const {
    std::vector<Received> v;
    // Only the status nibble is compared, so a note-on with velocity 0 would count as well, while
    // the note-offs that follow the notes of a roll are left out.
    for (const Received& q : sent(Separator::kOutFillNotes + drum))
      if ((q.intValue & 0xF0) == 0x90) v.push_back(q);
    return v;
  }
  std::vector<float> display() const {
    std::vector<float> v;
    for (const QX_GuiNotice& g : QX_HeadlessNotices())
      if (g.tag == kDisplayTag && g.code == Separator::kDisplayCode) v.push_back(g.value);
    return v;
  }
  LayoutTable layout;
  FactoryWith factory;
  std::unique_ptr<QX_DSP_VST> e;
  uint64_t t0 = 0;
};

int velocityOf(const Received& q) { return (q.intValue >> 16) & 0x7F; }
int noteOf(const Received& q) { return (q.intValue >> 8) & 0x7F; }

// Fill pulses at "1/16" and 120 BPM: every 5,512.5 samples.
uint64_t pulseTime(uint64_t first, int k) { return first + static_cast<uint64_t>(std::floor(k * 5512.5)); }

}  // namespace

TEST(NoteSeparator, PitchClassesChooseTheDrumAndLowerTheNote) {
  // The drum follows from note % 12, and each pitch class is lowered by a fixed amount in any
  // octave. 41, 43 and 45 share output 3 and all drop by 5, so they keep their distances as 36, 38
  // and 40; 57 has the pitch class of 45 and goes to 52.
  struct Case {
    int note, output, lowered;
  } cases[] = {
      {36, 0, 36}, {37, 4, 36}, {38, 1, 36}, {39, 5, 36}, {40, 2, 36}, {41, 3, 36},
      {42, 5, 39}, {43, 3, 38}, {44, 5, 41}, {45, 3, 40}, {46, 6, 36}, {47, 7, 36},
      {57, 3, 52}, {0, 0, 0},   {11, 7, 0},  {127, 3, 122}, {10, 6, 0},
  };
  SeparatorRig r;
  uint64_t t = r.t0;
  for (const Case& c : cases) {
    r.midi(t, on(c.note, 100) | 0x55 << 24);
    r.midi(t + 1, off(c.note, 33));
    t += 2;
  }
  r.runUntil(t);
  t = r.t0;
  for (const Case& c : cases) {
    const auto words = r.sent(c.output);
    bool found = false;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      // Several cases share an output, such as 39, 42 and 44 on output 5. Each case has two
      // samples of its own, so the time picks out its note-on, and the next word on that output is
      // its note-off.
      if (words[i].time != t) continue;
      found = true;
      const int32_t expectedOn = c.output == kKick ? on(c.note, 100) | 0x55 << 24 : on(c.lowered, 100);
      EXPECT_EQ(words[i].intValue, expectedOn) << c.note << ": only the Kick keeps the top byte";
      EXPECT_EQ(words[i + 1].intValue, off(c.lowered, 33)) << c.note;
      EXPECT_EQ(words[i + 1].time, t + 1);
    }
    EXPECT_TRUE(found) << c.note;
    t += 2;
  }
  // The 17 cases make 34 words. The loop above looks at the expected output only, so a word that
  // also went to a second drum shows up in this sum.
  size_t total = 0;
  for (int d = 0; d < 8; ++d) total += r.sent(d).size();
  EXPECT_EQ(total, 2 * std::size(cases)) << "each word reaches one drum only";
  EXPECT_TRUE(r.sent(Separator::kOutOtherMidi).empty());
  EXPECT_TRUE(r.sent(Separator::kOutNeverSent).empty());
}

TEST(NoteSeparator, FixedVelocityRaisesNoteOnsOnly) {
  SeparatorRig r;
  // The setting and the first note share a sample, and the setting already counts for that note:
  // 20 becomes 127. Velocity 0 has to stay 0, because raising it would turn a release into a
  // sounding note.
  r.at(r.t0, Separator::kInFixedVelocity, 10, 1.0f);
  r.midi(r.t0, on(38, 20));
  r.midi(r.t0 + 1, on(38, 0));
  r.midi(r.t0 + 2, off(38, 64));
  r.at(r.t0 + 3, Separator::kInFixedVelocity, 0, 0.0f);
  r.midi(r.t0 + 4, on(38, 20));
  r.runUntil(r.t0 + 4);
  const auto words = r.sent(kSnare);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0].intValue, on(36, 127));
  EXPECT_EQ(words[1].intValue, on(36, 0)) << "a release stays a release";
  EXPECT_EQ(words[2].intValue, off(36, 64));
  EXPECT_EQ(words[3].intValue, on(36, 20));
}

TEST(NoteSeparator, OtherWordsAndThePanic) {
  // Controllers 120 and 123 are the panic on any channel. The word itself leaves unchanged on the
  // output for other MIDI, while each drum gets the fixed word 0x7BB0, controller 123 on the first
  // channel, even when 120 came in on another channel.
  struct Case {
    int32_t word;
    bool panic;
  } cases[] = {
      {0xB0 | 123 << 8, true}, {0xB3 | 120 << 8 | 5 << 16, true}, {0xB0 | 7 << 8 | 99 << 16, false},
      {0xE0 | 0x40 << 16, false}, {0xA0 | 36 << 8 | 9 << 16, false}, {0xD0 | 3 << 8, false},
  };
  for (const Case& c : cases) {
    SeparatorRig r;
    r.midi(r.t0, c.word);
    r.runUntil(r.t0);
    const auto other = r.sent(Separator::kOutOtherMidi);
    ASSERT_EQ(other.size(), 1u) << std::hex << c.word;
    EXPECT_EQ(other[0].intValue, c.word);
    EXPECT_EQ(other[0].time, r.t0);
    for (int d = 0; d < 8; ++d) {
      const auto words = r.sent(d);
      ASSERT_EQ(words.size(), c.panic ? 1u : 0u) << std::hex << c.word << " drum " << d;
      if (c.panic) {
        EXPECT_EQ(words[0].intValue, 0x7BB0);
        EXPECT_EQ(words[0].time, r.t0);
      }
    }
  }
}

// The shift goes out times 16, so 3 becomes 48. Humanise goes out as a quarter with the remainder
// dropped, and the float is a tenth of that: 40 gives 10 and 1.0, 60 gives 15 and 1.5. An input of
// 3 gives 0, which is still sent.
TEST(NoteSeparator, PatternShiftAndHumaniseAreRelayed) {
  SeparatorRig r;
  r.at(r.t0, Separator::kInPatternShift, 3);
  r.at(r.t0 + 1, Separator::kInHumanise, 40);
  r.at(r.t0 + 2, Separator::kInHumanise, 60);
  r.at(r.t0 + 3, Separator::kInHumanise, 3);
  r.runUntil(r.t0 + 3);
  const auto shift = r.sent(Separator::kOutPatternOffset);
  ASSERT_EQ(shift.size(), 1u);
  EXPECT_EQ(shift[0].intValue, 48);
  EXPECT_EQ(shift[0].floatValue, 0.0f);
  const auto h = r.sent(Separator::kOutKickSnareHumanise);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].intValue, 10);
  EXPECT_FLOAT_EQ(h[0].floatValue, 1.0f);
  EXPECT_EQ(h[1].intValue, 15);
  EXPECT_FLOAT_EQ(h[1].floatValue, 1.5f);
  EXPECT_EQ(h[2].intValue, 0);
  EXPECT_EQ(h[2].time, r.t0 + 3);
}

// "Snare Fill" on, D2 held, pulses at "1/16", velocities 1.0, amplitude curve 2.5 s:
// the velocity falls from 127 along the curve, and at the first pulse 110,250 samples or
// more after the first the roll ends.
TEST(NoteSeparator, RollFollowsTheAmplitudeEnvelopeAndEnds) {
  SeparatorRig r;
  r.velocities(1.0f);
  r.at(r.t0, Separator::kInFillAmpCurve, 0, 0.25f);  // 110,250 samples
  r.fill(r.t0, kSnare, true);
  r.midi(r.t0 + 3, on(38, 100));
  const uint64_t first = r.t0 + 100;
  // Pulse 20 lies exactly 110,250 samples after the first and ends the roll. Pulses 21 and 22 are
  // there to show that nothing more is played once it has ended.
  for (int k = 0; k <= 22; ++k) r.pulse(pulseTime(first, k));
  r.runUntil(pulseTime(first, 22) + 2);

  const auto running = r.sent(Separator::kOutFillRunning + kSnare);
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[0].intValue, 10);
  EXPECT_EQ(running[0].floatValue, 10.0f);
  EXPECT_EQ(running[0].time, r.t0 + 3);
  EXPECT_EQ(running[1].intValue, 0);
  EXPECT_EQ(running[1].time, pulseTime(first, 20));
  // The end of a roll is told to all eight drums, not just to the one that rolled. The others were
  // never told of a start, so this one message is all they get.
  for (int d = 0; d < 8; ++d)
    if (d != kSnare) {
      ASSERT_EQ(r.sent(Separator::kOutFillRunning + d).size(), 1u) << d;
      EXPECT_EQ(r.sent(Separator::kOutFillRunning + d)[0].time, pulseTime(first, 20));
    }

  // Each value is 127 x (1 - elapsed / 110,250), cut to an integer, with the time counted from the
  // first pulse and not from the key press. Pulse 1 gives 127 x (1 - 5,512 / 110,250) = 120.65, so
  // 120; pulse 10 gives 63.5, so 63.
  const int expected[] = {127, 120, 114, 107, 101, 95, 88, 82, 76, 69, 63, 57, 50, 44, 38, 31, 25, 19, 12, 6};
  const auto notes = r.fillNotes(kSnare);
  ASSERT_EQ(notes.size(), std::size(expected));
  const auto all = r.sent(Separator::kOutFillNotes + kSnare);
  ASSERT_EQ(all.size(), 2 * notes.size());
  for (size_t k = 0; k < notes.size(); ++k) {
    EXPECT_EQ(velocityOf(notes[k]), expected[k]) << k;
    EXPECT_EQ(noteOf(notes[k]), 36) << k;
    EXPECT_EQ(notes[k].time, pulseTime(first, static_cast<int>(k)));
    // The note-off differs from its note-on in the status nibble alone: note and velocity are
    // kept, and it follows one sample later.
    EXPECT_EQ(all[2 * k + 1].intValue, (notes[k].intValue & ~0xF0) | 0x80);
    EXPECT_EQ(all[2 * k + 1].time, notes[k].time + 1);
  }
  const auto shown = r.display();
  ASSERT_GE(shown.size(), 21u);
  // The display gets the step plus 0.2 at each pulse. No length is set here, so the steps wrap at
  // 16 and pulse 16 shows 0.2 again; -1 is the value shown once the roll is over.
  for (size_t k = 0; k < 20; ++k) EXPECT_FLOAT_EQ(shown[k], static_cast<float>(k % 16) + 0.2f) << k;
  EXPECT_EQ(shown.back(), -1.0f);
  EXPECT_TRUE(r.sent(kSnare).size() == 1u) << "the press itself still goes out on the live output";
}

TEST(NoteSeparator, SustainedRollGoesOnUntilTheRelease) {
  SeparatorRig r;
  r.velocities(1.0f);
  r.at(r.t0, Separator::kInFillAmpCurve, 0, 0.001f);  // ends at once without sustain
  r.at(r.t0, Separator::kInFillSustain, 10);
  r.fill(r.t0, kSnare, true);
  r.midi(r.t0 + 1, on(38, 100));
  const uint64_t first = r.t0 + 50;
  for (int k = 0; k < 40; ++k) r.pulse(pulseTime(first, k));
  // The release falls 7 samples after pulse 30, so pulses 0 to 30 play 31 notes and the last nine
  // play none. The roll stops at the release itself and does not wait for the next pulse. Messages
  // take effect by their time, so this one may be added after later pulses.
  r.midi(pulseTime(first, 30) + 7, off(38, 0));
  r.runUntil(pulseTime(first, 39) + 2);
  const auto notes = r.fillNotes(kSnare);
  ASSERT_EQ(notes.size(), 31u);
  for (const Received& n : notes) EXPECT_EQ(velocityOf(n), 127);
  const auto running = r.sent(Separator::kOutFillRunning + kSnare);
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[1].intValue, 0);
  EXPECT_EQ(running[1].time, pulseTime(first, 30) + 7);
  EXPECT_EQ(r.display().back(), -1.0f);
}

// Fill Length sets where the velocity sequence wraps; 0 and 99 act as 1 and 16.
TEST(NoteSeparator, FillLengthWrapsTheVelocitySequence) {
  struct Case {
    int32_t length;
    int wrap;
  } cases[] = {{4, 4}, {1, 1}, {0, 1}, {99, 16}, {16, 16}, {-3, 1}};
  for (const Case& c : cases) {
    SeparatorRig r;
    // Each step gets a velocity of its own, so the velocity of a note shows which step was played.
    // With length 4, pulse 5 is step 1: 2 / 16 x 127 = 15.875 goes out as 15, and the display
    // shows 1.2.
    for (int i = 0; i < 16; ++i)
      r.at(r.now(), static_cast<int16_t>(Separator::kInFillVelocity + i), 0, static_cast<float>(i + 1) / 16.0f);
    r.at(r.t0, Separator::kInFillSustain, 10);
    r.at(r.t0, Separator::kInFillLength, c.length);
    r.fill(r.t0, kKick, true);
    r.midi(r.t0 + 1, on(36, 100));
    for (int k = 0; k < 20; ++k) r.pulse(r.t0 + 10 + 100 * k);
    r.runUntil(r.t0 + 2010);
    const auto notes = r.fillNotes(kKick);
    ASSERT_EQ(notes.size(), 20u) << c.length;
    const auto shown = r.display();
    for (int k = 0; k < 20; ++k) {
      const int step = k % c.wrap;
      EXPECT_EQ(velocityOf(notes[k]), static_cast<int>(static_cast<float>(step + 1) / 16.0f * 127.0f))
          << c.length << " pulse " << k;
      EXPECT_FLOAT_EQ(shown[k], static_cast<float>(step) + 0.2f) << c.length << " pulse " << k;
    }
  }
}

// Pitch sweep and curve of 55,125 samples, height 12: the note rises over the sweep,
// falls back over the curve; with Fill Loop each pass of the sequence sweeps again.
TEST(NoteSeparator, PitchEnvelopeAndLoop) {
  // The pulses fall at 0, 0.5, 1, 1.5, 2 and 2.5 times the sweep. Just before half way 12 x 27,562
  // / 55,125 is a little under 6 and is cut to 5, which gives 41; on the way back it is a little
  // over 6, which gives 42. A loop of two steps starts the sweep again at every second pulse, so
  // the note never gets past 41.
  struct Case {
    const char* what;
    int32_t loop, length;
    std::vector<int> notes;
  } cases[] = {
      {"one sweep", 0, 16, {36, 41, 48, 42, 36, 36}},
      {"loop of two steps", 10, 2, {36, 41, 36, 41, 36, 41}},
      {"length 2 without loop", 0, 2, {36, 41, 48, 42, 36, 36}},
  };
  for (const Case& c : cases) {
    SeparatorRig r;
    r.velocities(1.0f);
    r.at(r.t0, Separator::kInFillSustain, 10);
    r.at(r.t0, Separator::kInFillPitchSweep, 0, 0.125f);  // 55,125 samples
    r.at(r.t0, Separator::kInFillPitchCurve, 0, 0.125f);
    r.at(r.t0, Separator::kInFillPitchHeight, 120, 12.0f);
    r.at(r.t0, Separator::kInFillLoop, c.loop);
    r.at(r.t0, Separator::kInFillLength, c.length);
    r.fill(r.t0, kSnare, true);
    r.midi(r.t0 + 1, on(38, 100));
    const uint64_t first = r.t0 + 10;
    const uint64_t times[] = {0, 27562, 55125, 82687, 110250, 137812};
    for (uint64_t dt : times) r.pulse(first + dt);
    r.runUntil(first + times[5] + 2);
    const auto notes = r.fillNotes(kSnare);
    ASSERT_EQ(notes.size(), c.notes.size()) << c.what;
    for (size_t k = 0; k < notes.size(); ++k) EXPECT_EQ(noteOf(notes[k]), c.notes[k]) << c.what << " " << k;
  }
}

TEST(NoteSeparator, RaisedFillNotesStopAt127) {
  SeparatorRig r;
  r.velocities(1.0f);
  r.at(r.t0, Separator::kInFillSustain, 10);
  r.at(r.t0, Separator::kInFillPitchCurve, 0, 0.125f);
  r.at(r.t0, Separator::kInFillPitchHeight, 240, 24.0f);
  r.fill(r.t0, kTom, true);
  r.midi(r.t0 + 1, on(127, 100));
  r.pulse(r.t0 + 5);
  r.runUntil(r.t0 + 6);
  const auto notes = r.fillNotes(kTom);
  ASSERT_EQ(notes.size(), 1u);
  // Note 127 belongs to a pitch class that is lowered by 5. The limit of 127 applies to the note
  // before it is lowered, so the highest note this drum can get here is 122.
  EXPECT_EQ(noteOf(notes[0]), 127 - 5);
}

TEST(NoteSeparator, HeldNotesOfTwoDrumsTakeTurns) {
  SeparatorRig r;
  r.velocities(1.0f);
  r.at(r.t0, Separator::kInFillSustain, 10);
  r.fill(r.t0, kKick, true);
  r.fill(r.t0, kSnare, true);
  r.midi(r.t0 + 1, on(36, 100));
  r.midi(r.t0 + 2, on(38, 100));
  // Each pulse plays one held note and then moves on to the next one in the table, so kick and
  // snare alternate. Once the snare is switched off, its entry costs no pulse: the kick plays at
  // both 410 and 510.
  for (int k = 0; k < 6; ++k) r.pulse(r.t0 + 10 + 100 * k);
  r.fill(r.t0 + 320, kSnare, false);  // its notes are skipped from then on
  r.runUntil(r.t0 + 600);
  const auto kick = r.fillNotes(kKick), snare = r.fillNotes(kSnare);
  ASSERT_EQ(kick.size(), 4u);
  ASSERT_EQ(snare.size(), 2u);
  EXPECT_EQ(kick[0].time, r.t0 + 10);
  EXPECT_EQ(snare[0].time, r.t0 + 110);
  EXPECT_EQ(kick[1].time, r.t0 + 210);
  EXPECT_EQ(snare[1].time, r.t0 + 310);
  EXPECT_EQ(kick[2].time, r.t0 + 410);
  EXPECT_EQ(kick[3].time, r.t0 + 510);
  const auto snareRunning = r.sent(Separator::kOutFillRunning + kSnare);
  ASSERT_EQ(snareRunning.size(), 2u);
  EXPECT_EQ(snareRunning[1].intValue, 0);
  EXPECT_EQ(snareRunning[1].time, r.t0 + 320);
}

// Switched back on while its notes are still held, the drum's Fill runs again: the switch
// is told, or it would drop the roll's notes.
TEST(NoteSeparator, FillSwitchedBackOnWithHeldNotesRunsAgain) {
  SeparatorRig r;
  r.velocities(1.0f);
  r.at(r.t0, Separator::kInFillSustain, 10);
  r.fill(r.t0, kSnare, true);
  r.midi(r.t0 + 1, on(38, 100));
  r.fill(r.t0 + 20, kSnare, false);
  r.pulse(r.t0 + 30);
  r.fill(r.t0 + 40, kSnare, true);
  r.pulse(r.t0 + 50);
  r.runUntil(r.t0 + 60);
  // The three messages are the start at the press, the stop at 20 and the new start at 40. The
  // pulse at 30 falls in the gap and plays nothing, so only the one at 50 gives a note.
  const auto running = r.sent(Separator::kOutFillRunning + kSnare);
  ASSERT_EQ(running.size(), 3u);
  EXPECT_EQ(running[1].intValue, 0);
  EXPECT_EQ(running[2].intValue, 10);
  EXPECT_EQ(running[2].time, r.t0 + 40);
  const auto notes = r.fillNotes(kSnare);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].time, r.t0 + 50);
}

// A release made while the Fill switch is off still leaves the table, so the note does
// not roll when the switch comes back on.
TEST(NoteSeparator, ReleaseWhileFillIsOffForgetsTheNote) {
  SeparatorRig r;
  r.velocities(1.0f);
  r.at(r.t0, Separator::kInFillSustain, 10);
  r.fill(r.t0, kSnare, true);
  r.midi(r.t0 + 1, on(38, 100));
  r.fill(r.t0 + 2, kSnare, false);
  r.midi(r.t0 + 3, off(38, 0));
  r.fill(r.t0 + 4, kSnare, true);
  for (int k = 0; k < 4; ++k) r.pulse(r.t0 + 10 + 100 * k);
  r.runUntil(r.t0 + 400);
  EXPECT_TRUE(r.fillNotes(kSnare).empty());
  const auto running = r.sent(Separator::kOutFillRunning + kSnare);
  ASSERT_FALSE(running.empty());
  // Had the note stayed in the table, switching back on would have sent a 10 last, as in the test
  // above.
  EXPECT_EQ(running.back().intValue, 0);
}

TEST(NoteSeparator, PanicEndsASustainedRoll) {
  SeparatorRig r;
  r.velocities(1.0f);
  r.at(r.t0, Separator::kInFillSustain, 10);
  r.fill(r.t0, kSnare, true);
  r.midi(r.t0 + 1, on(38, 100));
  r.pulse(r.t0 + 10);
  r.midi(r.t0 + 50, 0xB0 | 123 << 8);
  r.pulse(r.t0 + 110);
  r.midi(r.t0 + 150, off(38, 0));  // the key's own release finds nothing
  r.runUntil(r.t0 + 200);
  EXPECT_EQ(r.fillNotes(kSnare).size(), 1u);
  for (int d = 0; d < 8; ++d) {
    const auto running = r.sent(Separator::kOutFillRunning + d);
    ASSERT_FALSE(running.empty()) << d;
    EXPECT_EQ(running.back().intValue, 0);
    // The stop carries the time of the panic, so the release at 150 has not sent a second one. The
    // roll had sustain on, which does not hold it against a panic.
    EXPECT_EQ(running.back().time, r.t0 + 50);
  }
  EXPECT_EQ(r.display().back(), -1.0f);
}

TEST(NoteSeparator, AmplitudeSweepSilencesTheFirstPulse) {
  SeparatorRig r;
  r.velocities(1.0f);
  r.at(r.t0, Separator::kInFillAmpSweep, 0, 0.001f);  // 441 samples
  r.at(r.t0, Separator::kInFillSustain, 10);
  r.fill(r.t0, kSnare, true);
  r.midi(r.t0 + 1, on(38, 100));
  r.pulse(r.t0 + 10);
  r.pulse(r.t0 + 230);
  r.pulse(r.t0 + 500);
  r.runUntil(r.t0 + 600);
  const auto notes = r.fillNotes(kSnare);
  ASSERT_EQ(notes.size(), 2u);
  // The time runs from the first pulse, where the level is 0 and no note is sent. The second pulse
  // is 220 samples later and gives 127 x 220 / 442 = 63.2, so 63; the third, at 490 samples, is
  // past the sweep and has the full 127.
  EXPECT_EQ(velocityOf(notes[0]), static_cast<int>(127.0f * 220.0f / 442.0f));
  EXPECT_EQ(velocityOf(notes[1]), 127);
  const auto shown = r.display();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_FLOAT_EQ(shown[1], 1.2f) << "the silent first pulse still took step 0";
}

TEST(NoteSeparator, FullTableIgnoresFurtherNotes) {
  SeparatorRig r;
  r.fill(r.t0, kKick, true);
  // The notes 36, 48 and 60 all have pitch class 0 and go to the kick. Each press that finds room
  // in the table sends one running message, even for a note already held, so the number of
  // messages gives the number of entries.
  for (int i = 0; i < Separator::kFillTableSize + 2; ++i) r.midi(r.t0 + 1, on(36 + 12 * (i % 3), 100));
  r.runUntil(r.t0 + 2);
  EXPECT_EQ(r.sent(Separator::kOutFillRunning + kKick).size(), static_cast<size_t>(Separator::kFillTableSize));
  EXPECT_EQ(r.sent(kKick).size(), static_cast<size_t>(Separator::kFillTableSize + 2)) << "live notes still pass";
}
