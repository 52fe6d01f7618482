// The first-generation voice allocator, built by the plug-in's registry, with a group of
// four recording voices and the plug-in's voice collector.
#include <gtest/gtest.h>

#include <vector>

#include "QX_AudioThread.h"
#include "QX_Contouring.h"
#include "QX_DSP_Midi_to_Poly.h"
#include "QX_DSP_Poly_to_Mono.h"
#include "small_graph.h"
#include "voice_fixture.h"

using namespace dwtest;
using MP = QX_DSP_Midi_to_Poly;
using VA = QX_VoiceAllocator;

namespace {

constexpr int kAllocatorType = 6804;
constexpr int kSinkType = 6650, kVoiceType = 6651, kOnesType = 6652;
constexpr int kCollectorType = 6785;
constexpr int kVoices = 4;
constexpr int kAllocator = 1;
constexpr uint64_t kStart = 1000;  // well after the graph's first sub-block
constexpr int16_t kRecorded[] = {0, 1, 2, 5, 6, 9, 19, 20};

int32_t controllerWord(int number, int value) { return 0xB0 | number << 8 | value << 16; }

// Module 0 a message sink feeding allocator input 29; voice v is a recorder of the
// allocator's outputs (module 2 + 2v) and a ones output that the collector sums.
LayoutTable firstGenTable() {
  LayoutTable t;
  t.module(kSinkType);
  t.module(kAllocatorType, {moduleLink(29, kSinkType, 0)});
  t.group(kVoices);
  t.module(kVoiceType);
  int i = 0;
  for (int16_t pin : kRecorded)
    t.records.back().links[i++] = moduleLink(static_cast<uint8_t>(pin), kAllocatorType, static_cast<uint8_t>(pin));
  t.records.back().links[i].inPin = qx::kLinksEnd;
  t.module(kOnesType);
  t.groupEnd();
  t.module(kCollectorType, {moduleLink(0, kOnesType, 0)});
  return t.end();
}

struct FirstGen {
  SmallGraph g{firstGenTable(),
               {{kSinkType, kSinkType, createPlain<MessageSink>},
                {kVoiceType, kVoiceType, createPlain<VoiceRecorder>},
                {kOnesType, kOnesType, createPlain<OnesOutput>}}};

  MP& allocator() const { return g.module<MP>(kAllocator); }
  static int voiceModule(int v) { return 2 + 2 * v; }
  void toAllocator(uint64_t time, int16_t pin, int32_t intValue, float floatValue = 0.0f) {
    g.queue(kAllocator, time, pin, intValue, floatValue);
  }
  void noteOn(uint64_t time, int note, int velocity = 100) {
    toAllocator(time, MP::kInMidi, noteOnWord(note, velocity));
  }
  void noteOff(uint64_t time, int note, int velocity = 0) {
    toAllocator(time, MP::kInMidi, noteOffWord(note, velocity));
  }
  // What voice v's recorder applied on a pin (= the allocator's output), in order.
  static std::vector<Received> voiceGot(int v, int16_t pin) { return appliedTo(voiceModule(v), pin); }
  bool voiceOff(int v) const { return (g.runState(voiceModule(v)) & VA::kVoiceOff) != 0; }
};

std::vector<int32_t> intsOf(const std::vector<Received>& messages) {
  std::vector<int32_t> ints;
  for (const Received& r : messages) ints.push_back(r.intValue);
  return ints;
}

}  // namespace

TEST(FirstGenAllocator, TheBuilderGivesItItsVoiceGroup) {
  FirstGen f;
  EXPECT_EQ(f.allocator().voiceCount, kVoices);
  EXPECT_EQ(f.allocator().firstVoiceModule, 2);
  EXPECT_EQ(f.allocator().modulesPerVoice, 2);
  for (int out = 1; out <= 9; ++out)
    EXPECT_EQ(f.allocator().outputUsed[out], out == 1 || out == 2 || out == 5 || out == 6 || out == 9)
        << out;
  EXPECT_EQ(f.allocator().noteAgeWindow, 2205);
}

// Pitch, velocity-pitch, glide, velocity, pressure, reset trigger, then the gate: each
// once, at the note's sample.
TEST(FirstGenAllocator, NoteStartSendsItsOutputsInOrder) {
  FirstGen f;
  f.toAllocator(kStart - 5, MP::kInGlideOn, 0, 1.0f);
  f.toAllocator(kStart - 5, MP::kInVelocityPitch, 0, 0.5f);
  f.toAllocator(kStart - 5, MP::kInMidi, 0xD0 | 40 << 8);  // channel pressure 40
  f.noteOn(kStart, 72, 100);
  f.g.runTo(kStart + 128);
  std::vector<Received> got;
  for (const Received& r : journal().applied)
    if (r.module == FirstGen::voiceModule(0) && r.time == kStart) got.push_back(r);
  std::vector<int16_t> pins;
  for (const Received& r : got) pins.push_back(r.inPin);
  EXPECT_EQ(pins, (std::vector<int16_t>{1, 20, 19, 2, 6, 9, 0}));
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].intValue, 72);
  EXPECT_FLOAT_EQ(got[0].floatValue, (72 - 9) / 120.0f);
  EXPECT_EQ(got[1].intValue, 72);
  EXPECT_FLOAT_EQ(got[1].floatValue, 100.0f * 0.5f / -120.0f) << "velocity x pin 19 / -120";
  EXPECT_FLOAT_EQ(got[2].floatValue, (60 - 9) / 120.0f) << "glides from note 60";
  EXPECT_EQ(got[3].intValue, 100);
  EXPECT_FLOAT_EQ(got[3].floatValue, 100.0f / 127.0f);
  EXPECT_EQ(got[4].intValue, 40);
  EXPECT_FLOAT_EQ(got[4].floatValue, 40.0f / 127.0f);
  EXPECT_EQ(got[5].intValue, 10) << "the reset trigger on every note by default";
  EXPECT_EQ(got[6].intValue, 10);
  EXPECT_EQ(f.allocator().voiceFlags[0], VA::kPlaying + 72);
  EXPECT_EQ(f.allocator().startTimes[0], kStart);
  EXPECT_FALSE(f.voiceOff(0));
  EXPECT_TRUE(f.voiceOff(1));

  // The same pitch again sends no glide; pin 21 holds the glide back until controller 65.
  f.toAllocator(kStart + 200, MP::kInGlideWithPedal, 1);
  f.noteOn(kStart + 300, 74);
  f.toAllocator(kStart + 400, MP::kInMidi, controllerWord(65, 127));
  f.noteOn(kStart + 500, 76);
  f.g.runTo(kStart + 640);
  std::vector<uint64_t> glideTimes;
  for (int v = 0; v < kVoices; ++v)
    for (const Received& r : FirstGen::voiceGot(v, MP::kOutPreviousPitch)) glideTimes.push_back(r.time);
  EXPECT_EQ(glideTimes, (std::vector<uint64_t>{kStart, kStart + 500}));
}

TEST(FirstGenAllocator, ARepeatedNoteFadesItsVoiceAndStartsOnAFreeOne) {
  FirstGen f;
  f.noteOn(kStart, 60);
  f.noteOn(kStart + 100, 60);
  f.g.runTo(kStart + 128);
  const MP& a = f.allocator();
  EXPECT_TRUE(VA::isFading(a.voiceFlags[0]));
  EXPECT_EQ(a.voiceFlags[0] & VA::kNoteBits, 0u) << "nothing follows the fade";
  EXPECT_EQ(a.pendingWords[0], 0);
  EXPECT_EQ(a.voiceFlags[1], VA::kPlaying + 60);
  EXPECT_EQ(a.keyToVoice[60], 1);
  ASSERT_EQ(FirstGen::voiceGot(1, MP::kOutGate).size(), 1u);
  EXPECT_EQ(FirstGen::voiceGot(1, MP::kOutGate)[0].time, kStart + 100);
  // The collector's fade ends the old voice; the new one plays on.
  f.g.runTo(kStart + 1000);
  EXPECT_EQ(a.voiceFlags[0], VA::kFree);
  EXPECT_TRUE(f.voiceOff(0));
  EXPECT_EQ(a.voiceFlags[1], VA::kPlaying + 60);

  // With no stealing the repeated note spares the sounding voice.
  f.toAllocator(kStart + 1100, MP::kInNoStealing, 1);
  f.noteOn(kStart + 1200, 60);
  f.g.runTo(kStart + 1300);
  EXPECT_EQ(a.voiceFlags[1], VA::kPlaying + 60);
  EXPECT_EQ(a.voiceFlags[0], VA::kPlaying + 60);
}

TEST(FirstGenAllocator, ANoteOffAtItsNoteOnsSampleEndsTheVoiceAtOnce) {
  FirstGen f;
  f.noteOn(kStart, 50);
  f.noteOff(kStart, 50);
  f.g.runTo(1 + (kStart - 1) / 128 * 128 + 128);  // to the end of the note's sub-block
  EXPECT_EQ(f.allocator().voiceFlags[0], VA::kFree);
  EXPECT_TRUE(f.voiceOff(0)) << "both modules of the voice";
  EXPECT_TRUE((f.g.runState(FirstGen::voiceModule(0) + 1) & VA::kVoiceOff) != 0);
  EXPECT_EQ(intsOf(FirstGen::voiceGot(0, MP::kOutGate)), (std::vector<int32_t>{10})) << "no gate-off";
  EXPECT_EQ(f.allocator().keyToVoice[50], -1);
  // One sample later a note-off releases the voice with a gate-off.
  f.noteOn(kStart + 300, 52);
  f.noteOff(kStart + 301, 52, 33);
  f.g.runTo(kStart + 500);
  EXPECT_EQ(f.allocator().voiceFlags[0], VA::kReleased);
  const auto gate = FirstGen::voiceGot(0, MP::kOutGate);
  ASSERT_EQ(gate.size(), 3u);
  EXPECT_EQ(gate[2].intValue, 0);
  EXPECT_EQ(gate[2].time, kStart + 301);
  ASSERT_EQ(FirstGen::voiceGot(0, MP::kOutReleaseVelocity).size(), 1u);
  EXPECT_EQ(FirstGen::voiceGot(0, MP::kOutReleaseVelocity)[0].intValue, 33);
}

// With every voice busy a note takes over the released voice that started earliest, else
// the playing one; the voice keeps its start time, and a note-off during the take-over
// releases it like any voice.
TEST(FirstGenAllocator, TakeOverKeepsTheStartTimeAndANoteOffReleasesIt) {
  struct Case {
    std::vector<int> released;  // notes 40 + v released before the fifth note
    int expected;
  } cases[] = {{{}, 0}, {{2}, 2}, {{3, 1}, 1}};
  for (const Case& c : cases) {
    FirstGen f;
    for (int v = 0; v < kVoices; ++v) f.noteOn(kStart + 10 * v, 40 + v);
    for (int v : c.released) f.noteOff(kStart + 50, 40 + v);
    f.noteOn(kStart + 100, 70);
    f.g.runTo(kStart + 128);
    const MP& a = f.allocator();
    const int v = c.expected;
    EXPECT_TRUE(VA::isFading(a.voiceFlags[v])) << v;
    EXPECT_EQ(a.voiceFlags[v] & VA::kNoteBits, 70u) << v;
    EXPECT_EQ(a.pendingWords[v], noteOnWord(70)) << v;
    EXPECT_EQ(a.startTimes[v], kStart + 10 * static_cast<uint64_t>(v)) << "the start time stays";
    EXPECT_EQ(a.keyToVoice[70], v);

    f.noteOff(kStart + 200, 70);
    f.g.runTo(kStart + 300);
    EXPECT_EQ(a.voiceFlags[v], 0xf000u) << v;
    EXPECT_EQ(FirstGen::voiceGot(v, MP::kOutGate).back().intValue, 0) << v;
    EXPECT_EQ(FirstGen::voiceGot(v, MP::kOutGate).back().time, kStart + 200) << v;
  }

  // With no stealing the fifth note is dropped.
  FirstGen f;
  f.toAllocator(kStart - 1, MP::kInNoStealing, 1);
  for (int v = 0; v < kVoices; ++v) f.noteOn(kStart + 10 * v, 40 + v);
  f.noteOn(kStart + 100, 70);
  f.g.runTo(kStart + 256);
  for (int v = 0; v < kVoices; ++v) EXPECT_EQ(f.allocator().voiceFlags[v], VA::kPlaying + 40 + v);
  EXPECT_EQ(f.allocator().keyToVoice[70], -1);
}

// Controller 88 raises the velocity of later notes and their release velocity; being
// no note, it is not dropped by a transpose that would push its number below 0.
TEST(FirstGenAllocator, Controller88OffsetsLaterVelocities) {
  FirstGen f;
  f.noteOn(kStart, 60, 64);
  f.toAllocator(kStart + 10, MP::kInTranspose, -100);
  f.toAllocator(kStart + 10, MP::kInMidi, controllerWord(88, 127));
  f.noteOn(kStart + 20, 120, 64);  // note 20
  f.noteOff(kStart + 40, 120, 32);
  f.g.runTo(kStart + 256);
  const auto first = FirstGen::voiceGot(0, MP::kOutVelocity);
  const auto later = FirstGen::voiceGot(1, MP::kOutVelocity);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_FLOAT_EQ(first[0].floatValue, 64.0f / 127.0f);
  EXPECT_FLOAT_EQ(later[0].floatValue, 64.0f / 127.0f + 1.0f);
  EXPECT_EQ(later[0].intValue, static_cast<int32_t>(127.0f * (64.0f / 127.0f + 1.0f)));
  EXPECT_EQ(FirstGen::voiceGot(1, MP::kOutPitch)[0].intValue, 20);
  const auto release = FirstGen::voiceGot(1, MP::kOutReleaseVelocity);
  ASSERT_EQ(release.size(), 1u);
  EXPECT_EQ(release[0].intValue, 32);
  EXPECT_FLOAT_EQ(release[0].floatValue, 32.0f / 127.0f + 1.0f);
}

// Channel pressure and controller 2 reach every voice of the group (with pin 8 only the
// young ones) and, with pin 20, the module on input 29; poly pressure only its key's voice.
TEST(FirstGenAllocator, PressureReachesVoicesAndTheSink) {
  FirstGen f;
  f.toAllocator(kStart - 1, MP::kInForwardPressure, 0, 1.0f);
  f.noteOn(kStart, 40);
  f.noteOn(kStart + 5000, 41);  // voice 0 is now older than the 50 ms window
  f.toAllocator(kStart + 5010, MP::kInMidi, 0xD0 | 64 << 8);
  f.toAllocator(kStart + 5020, MP::kInMidi, 0xA0 | 41 << 8 | 90 << 16);
  f.toAllocator(kStart + 5030, MP::kInPressureWindow, 1);
  f.toAllocator(kStart + 5040, MP::kInMidi, controllerWord(2, 20));
  f.g.runTo(kStart + 5200);
  auto pressureAfter = [](int v, uint64_t from) {
    std::vector<int32_t> got;
    for (const Received& r : FirstGen::voiceGot(v, MP::kOutPressure))
      if (r.time >= from) got.push_back(r.intValue);
    return got;
  };
  EXPECT_EQ(pressureAfter(0, kStart + 5010), (std::vector<int32_t>{64}));
  EXPECT_EQ(pressureAfter(1, kStart + 5010), (std::vector<int32_t>{64, 90, 20}));
  EXPECT_EQ(pressureAfter(3, kStart + 5010), (std::vector<int32_t>{64})) << "free voices of the group too";
  const auto& sunk = f.g.module<MessageSink>(0).records;
  ASSERT_EQ(sunk.size(), 3u);
  EXPECT_FLOAT_EQ(sunk[0].floatValue, 64.0f / 127.0f);
  EXPECT_FLOAT_EQ(sunk[1].floatValue, 90.0f / 127.0f);
  EXPECT_FLOAT_EQ(sunk[2].floatValue, 20.0f / 127.0f);
}

// All-notes-off sends the gate-off to every voice of the group and All_Notes_Off only to
// the running ones; voice flags stay until the voices fall silent.
TEST(FirstGenAllocator, AllNotesOffClosesEveryGate) {
  for (int controller : {120, 123}) {
    FirstGen f;
    f.toAllocator(kStart - 1, MP::kInVoicesInUse, 2);
    f.noteOn(kStart, 40);
    f.toAllocator(kStart + 10, MP::kInMidi, controllerWord(controller, 0) | 0x05);
    f.g.runTo(kStart + 128);
    for (int v = 0; v < kVoices; ++v) {
      EXPECT_EQ(FirstGen::voiceGot(v, MP::kOutGate).back().intValue, 0) << controller << " " << v;
      EXPECT_EQ(f.g.module<VoiceRecorder>(FirstGen::voiceModule(v)).allNotesOff, v == 0 ? 1 : 0);
    }
    EXPECT_EQ(f.allocator().voiceFlags[0], VA::kPlaying + 40);
  }
}

// With release kill on, a note-on makes the next run fade out every released voice; pin
// 23 asks for it only while the sustain pedal is down.
TEST(FirstGenAllocator, ReleaseKillFadesReleasedVoices) {
  struct Case {
    int killWithSustain, pedal;
    bool killed;
  } cases[] = {{0, 0, true}, {1, 0, false}, {1, 127, true}};
  for (const Case& c : cases) {
    FirstGen f;
    f.toAllocator(kStart - 1, MP::kInReleaseKill, 1);
    f.toAllocator(kStart - 1, MP::kInKillWithSustain, c.killWithSustain);
    f.toAllocator(kStart - 1, MP::kInMidi, controllerWord(64, c.pedal));
    f.noteOn(kStart, 40);
    f.noteOff(kStart + 10, 40);
    f.noteOn(kStart + 20, 41);
    f.g.runTo(kStart + 128);
    const uint32_t flag = f.allocator().voiceFlags[0];
    EXPECT_EQ(VA::isFading(flag), c.killed) << c.killWithSustain << " " << c.pedal;
    EXPECT_EQ(flag == VA::kReleased, !c.killed);
    EXPECT_EQ(f.allocator().voiceFlags[1], VA::kPlaying + 41);
  }
}

// The pan spread of this class sends the whole-number quotient i / voices in use: 0.
TEST(FirstGenAllocator, PanSpreadSendsZeroToEveryVoice) {
  FirstGen f;
  f.g.runTo(kStart);
  {
    qx::AudioThreadScope audio;
    f.allocator().SendMsg_Pan_Spread(kStart + 5, 0, MP::kOutPitch, 0, 7, 0.9f, nullptr);
  }
  f.g.runTo(kStart + 128);
  for (int v = 0; v < kVoices; ++v) {
    const auto got = FirstGen::voiceGot(v, MP::kOutPitch);
    ASSERT_EQ(got.size(), 1u) << v;
    EXPECT_EQ(got[0].intValue, 7);
    EXPECT_EQ(got[0].floatValue, 0.0f);
  }
}

// The host stopping ends every voice, fading or not, and forgets every key.
TEST(FirstGenAllocator, SuspendEndsEveryVoice) {
  FirstGen f;
  for (int v = 0; v < kVoices; ++v) f.noteOn(kStart + 10 * v, 40 + v);
  f.noteOn(kStart + 100, 70);  // takes voice 0 over: it fades
  f.g.runTo(kStart + 256);
  ASSERT_TRUE(VA::isFading(f.allocator().voiceFlags[0]));
  f.g.e->suspend();
  for (int v = 0; v < kVoices; ++v) {
    EXPECT_EQ(f.allocator().voiceFlags[v], VA::kFree) << v;
    EXPECT_TRUE(f.voiceOff(v)) << v;
  }
  for (int note : {40, 41, 42, 43, 70}) EXPECT_EQ(f.allocator().keyToVoice[note], -1) << note;
  EXPECT_EQ(f.allocator().heldKeyCount, 0);
}
