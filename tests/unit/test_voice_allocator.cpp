// The drum voice allocator on a small graph: a MIDI adder on its return path, a group of
// recording voices and the real voice collector.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>
#include <string>

#include "QX_Contouring.h"
#include "voice_fixture.h"

using namespace dwtest;
using Gen2 = QX_DSP_Midi_to_Poly_Gen2;
using VA = QX_VoiceAllocator;

namespace {

constexpr uint64_t kStart = 1000;  // a time well after the graph's first sub-block

// Sixteen Kick-like notes, voice v's at start + 10 v; with release, each note-off one
// sample after its note-on.
void fillVoices(VoiceGraph& g, uint64_t start, bool release) {
  for (int v = 0; v < 16; ++v) {
    g.noteOn(start + 10 * v, 30 + v);
    if (release) g.noteOff(start + 10 * v + 1, 30 + v);
  }
  g.runTo(start + 200);
}

// The first sample of the 128-sample sub-block that holds time t (the clock starts at 1).
uint64_t subBlockStart(uint64_t t) { return 1 + (t - 1) / 128 * 128; }

std::vector<int16_t> pinsOf(const std::vector<Received>& messages) {
  std::vector<int16_t> pins;
  for (const Received& r : messages) pins.push_back(r.inPin);
  return pins;
}

// Everything voice v's recorder applied at one time, in order.
std::vector<Received> voiceGotAt(const VoiceGraph& g, int v, uint64_t time) {
  std::vector<Received> got;
  for (const Received& r : journal().applied)
    if (r.module == g.voiceModule(v, 0) && r.time == time) got.push_back(r);
  return got;
}

}  // namespace

// Fade length, deferral and note-age window in single precision as the rate gives them.
TEST(VoiceAllocator, SampleCountsFollowTheRate) {
  struct Case {
    float rate;
    int fade, collectorFade, window;
  } cases[] = {{44100.0f, 442, 441, 2205}, {48000.0f, 481, 480, 2400}, {96000.0f, 961, 960, 4800}};
  for (const Case& c : cases) {
    VoiceGraph g({.sampleRate = c.rate});
    EXPECT_EQ(g.allocator().fadeLength, c.fade) << c.rate;
    EXPECT_EQ(g.collector().fadeLength, c.collectorFade) << c.rate;
    EXPECT_EQ(g.allocator().noteAgeWindow, c.window) << c.rate;
    // A note-on and its note-off at one sample: the note-off comes back two fades later.
    g.noteOn(kStart, 40);
    g.noteOff(kStart, 40);
    g.runTo(kStart + 2 * c.fade + 256);
    std::vector<uint64_t> handedBack;
    for (const Received& r : journal().queued)
      if (r.module == 1 && r.inPin == QX_DSP_Midi_Adder::kInHandBack) handedBack.push_back(r.time);
    ASSERT_EQ(handedBack.size(), 1u) << c.rate;
    EXPECT_EQ(handedBack[0], kStart + 2 * c.fade) << c.rate;
    const auto gate = g.voiceGot(0, Gen2::kOutGate);
    ASSERT_EQ(gate.size(), 2u) << c.rate;
    EXPECT_EQ(gate[1].intValue, 0);
    EXPECT_EQ(gate[1].time, kStart + 2 * c.fade) << "released when the word came back";
    EXPECT_EQ(g.allocator().voiceFlags[0], VA::kReleased);
  }
}

// A note into a free voice sends every linked output once, in the order the voices rely
// on (the gate last, so it finds pitch and velocity in place).
TEST(VoiceAllocator, NoteStartSendsEachOutputInOrder) {
  VoiceGraph g;
  g.toAllocator(kStart - 1, Gen2::kInGlideOn, 0, 1.0f);
  g.toAllocator(kStart - 1, Gen2::kInSendPreviousPitch, 1);
  g.toAllocator(kStart - 1, Gen2::kInOctaveThreshold, 0, 0.5f);  // velocities above 63.5
  g.noteOn(kStart, 72, 100);
  g.runTo(kStart + 128);
  const auto got = voiceGotAt(g, 0, kStart);
  const std::vector<int16_t> order = {50, 25, 29, 37, 1, 19, 2, 36, 6, 9, 0};
  EXPECT_EQ(pinsOf(got), order);
  ASSERT_EQ(got.size(), order.size());
  const float pitch = (72 - 9) / 120.0f;
  auto at = [&](int16_t pin) {
    for (const Received& r : got)
      if (r.inPin == pin) return r;
    return Received{};
  };
  EXPECT_EQ(at(50).intValue, 10);
  EXPECT_FLOAT_EQ(at(50).floatValue, 1.0f);
  EXPECT_FLOAT_EQ(at(25).floatValue, 0.425f) << "the pitch before this note";
  EXPECT_FLOAT_EQ(at(29).floatValue, 13.75f * std::exp2(pitch));
  EXPECT_FLOAT_EQ(at(37).floatValue, pitch - 0.425f);
  EXPECT_EQ(at(1).intValue, 72);
  EXPECT_FLOAT_EQ(at(1).floatValue, pitch + 0.1f) << "an octave up above the threshold";
  EXPECT_EQ(at(19).intValue, 72);
  EXPECT_FLOAT_EQ(at(19).floatValue, (60 - 9) / 120.0f + 0.1f) << "glide from note 60";
  EXPECT_EQ(at(2).intValue, 100);
  EXPECT_FLOAT_EQ(at(2).floatValue, 100.0f / 127.0f);
  EXPECT_FLOAT_EQ(at(36).floatValue, 100.0f / 127.0f);
  EXPECT_FLOAT_EQ(at(6).floatValue, 0.0f);
  EXPECT_EQ(at(9).intValue, 10);
  EXPECT_EQ(at(0).intValue, 10);
  EXPECT_FLOAT_EQ(at(0).floatValue, 10.0f);
  for (const Received& r : got) EXPECT_EQ(r.active, 0) << r.inPin;
  EXPECT_EQ(g.allocator().voiceFlags[0], VA::kPlaying + 72);
  EXPECT_EQ(g.allocator().keyToVoice[72], 0);
  EXPECT_EQ(g.allocator().startTimes[0], kStart);
  EXPECT_EQ(g.e->graph.runStateOf(g.voiceModule(0, 0)) & VA::kVoiceOff, 0);
  EXPECT_NE(g.e->graph.runStateOf(g.voiceModule(1, 0)) & VA::kVoiceOff, 0) << "voice 1 stays off";
}

TEST(VoiceAllocator, CurvesShapeVelocityAndPressure) {
  const float x = 0.25f, d = x - 0.5f;
  const float shapes[] = {x, x * x, x * x * x * x, 1 - 0.75f * 0.75f, 0.5f + 2 * d * std::fabs(d),
                          0.5f + 4 * d * d * d, x + d - 2 * d * std::fabs(d),
                          1 - 0.75f * 0.75f * 0.75f * 0.75f};
  for (int curve = 0; curve <= 7; ++curve) EXPECT_FLOAT_EQ(Contouring(curve, x), shapes[curve]) << curve;
  EXPECT_FLOAT_EQ(Contouring(8, x), x);
  EXPECT_FLOAT_EQ(Vel_Contour_Sensitivity(1, x, 1.0f), x * x);
  EXPECT_FLOAT_EQ(Vel_Contour_Sensitivity(1, x, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(Vel_Contour_Sensitivity(1, x, 0.5f), x * x * 0.5f + 0.5f);
  EXPECT_FLOAT_EQ(Vel_Contour_Sensitivity(7, x, 1.0f), x) << "the velocity form knows curves 1 to 6";

  // The allocator's velocity output follows curve and sensitivity, and key tracking
  // scales it by the note's distance from the centre.
  VoiceGraph g;
  g.toAllocator(kStart - 2, Gen2::kInVelocityCurve, 1);
  g.toAllocator(kStart - 2, Gen2::kInVelocitySensitivity, 0, 0.5f);
  g.noteOn(kStart, 60, 64);
  g.runTo(kStart + 128);
  const float u = Vel_Contour_Sensitivity(1, 64.0f / 127.0f, 0.5f);
  ASSERT_EQ(g.voiceGot(0, Gen2::kOutVelocity).size(), 1u);
  EXPECT_FLOAT_EQ(g.voiceGot(0, Gen2::kOutVelocity)[0].floatValue, u);
  EXPECT_EQ(g.voiceGot(0, Gen2::kOutVelocity)[0].intValue, static_cast<int>(127.0f * u));
  EXPECT_FLOAT_EQ(g.voiceGot(0, Gen2::kOutSecondVelocity)[0].floatValue,
                  Vel_Contour_Sensitivity(1, 64.0f / 127.0f, 1.0f))
      << "the second velocity has its own sensitivity, 1.0 until set";
}

// Which voice a note takes when none is free; a second note at the same sample passes
// over the first one's voice, whose fade ends later.
TEST(VoiceAllocator, StealingTakesTheEarliestFadingThenReleasedThenPlayingVoice) {
  struct Case {
    const char* what;
    std::vector<int> released;   // voices released before the new notes
    std::vector<int> faded;      // of those, the ones a release kill then fades out
    int expected, second;
  } cases[] = {
      {"all playing: the earliest started", {}, {}, 0, 1},
      {"released before playing", {9, 4, 12}, {}, 4, 9},
      {"fading before released", {4, 9}, {9}, 9, 4},
  };
  for (const Case& c : cases) {
    VoiceGraph g;
    fillVoices(g, kStart, false);
    for (int v : c.released)
      if (std::find(c.faded.begin(), c.faded.end(), v) != c.faded.end()) g.noteOff(kStart + 300, 30 + v);
    g.runTo(kStart + 400);
    if (!c.faded.empty()) {
      // Release kill: a note-on (on a voice that fell silent) turns the released voices
      // into fade-outs that keep their old start times.
      g.allocator().Voice_OFF(15);
      g.toAllocator(kStart + 500, Gen2::kInReleaseKill, 1);
      g.noteOn(kStart + 500, 100);
      g.runTo(kStart + 510);
      for (int v : c.faded) ASSERT_EQ(g.allocator().voiceFlags[v], VA::kFadeRunning) << c.what;
    }
    for (int v : c.released)
      if (std::find(c.faded.begin(), c.faded.end(), v) == c.faded.end()) g.noteOff(kStart + 550, 30 + v);
    g.runTo(kStart + 600);
    const uint64_t t = g.now() + 3;
    journal().clear();
    g.noteOn(t, 90);
    g.noteOn(t, 91);
    g.runTo(t + 1);
    const VA& a = g.allocator();
    EXPECT_EQ(a.keyToVoice[90], c.expected) << c.what;
    EXPECT_EQ(a.voiceFlags[c.expected] & VA::kNoteBits, 90u) << c.what;
    EXPECT_NE(a.voiceFlags[c.expected] & VA::kFadingBits, 0u) << c.what;
    EXPECT_EQ(a.pendingWords[c.expected], noteOnWord(90)) << c.what;
    EXPECT_EQ(a.keyToVoice[91], c.second) << c.what;
    EXPECT_EQ(a.startTimes[c.second], t + 442) << c.what;
    EXPECT_EQ(g.gateOnVoiceAt(t), -1) << c.what << ": nothing sounds before the fade";
  }
}

TEST(VoiceAllocator, NotesStartedAtThisSampleAreNeverTaken) {
  VoiceGraph g;
  for (int v = 0; v < 16; ++v) g.noteOn(kStart, 30 + v);
  g.noteOn(kStart, 90);
  g.runTo(kStart + 128);
  EXPECT_EQ(g.allocator().keyToVoice[90], -1) << "dropped";
  for (int v = 0; v < 16; ++v) EXPECT_EQ(g.allocator().voiceFlags[v], VA::kPlaying + 30 + v);
}

TEST(VoiceAllocator, WithoutStealingANoteIsDroppedAndItsKeyStaysDown) {
  VoiceGraph g;
  g.toAllocator(kStart - 1, Gen2::kInNoStealing, 1);
  fillVoices(g, kStart, true);
  g.noteOn(g.now() + 1, 90);
  g.runTo(g.now() + 128);
  const Gen2& a = g.allocator();
  EXPECT_EQ(a.keyToVoice[90], -1);
  EXPECT_EQ(a.keyStates[90], Gen2::kKeyDown);
  EXPECT_EQ(a.heldKeyCount, 1);
  for (int v = 0; v < 16; ++v) EXPECT_EQ(a.voiceFlags[v], VA::kReleased) << v;
  g.noteOff(g.now() + 1, 90);
  g.runTo(g.now() + 128);
  EXPECT_EQ(a.keyStates[90], 0);
  EXPECT_EQ(a.heldKeyCount, 0);
}

// A key still down (the note-off deferred while its voice is taken over) ignores a new
// note-on of the same key; a key that is up plays again on a new voice.
TEST(VoiceAllocator, NoteOnOfAKeyStillDownIsIgnored) {
  VoiceGraph g;
  g.noteOn(kStart, 40);
  g.noteOn(kStart + 50, 40);
  g.runTo(kStart + 128);
  EXPECT_EQ(g.allocator().voiceFlags[1], VA::kFree);
  EXPECT_EQ(g.allocator().heldKeyCount, 1);
  g.noteOff(kStart + 200, 40);
  g.noteOn(kStart + 300, 40);
  g.runTo(kStart + 400);
  EXPECT_EQ(g.allocator().voiceFlags[0], VA::kReleased);
  EXPECT_EQ(g.allocator().voiceFlags[1], VA::kPlaying + 40);
  EXPECT_EQ(g.allocator().keyToVoice[40], 1);
}

TEST(VoiceAllocator, SustainHoldsReleasesAndTheLocksOverrideThePedal) {
  VoiceGraph g;
  const Gen2& a = g.allocator();
  auto gateOffs = [&](int v) {
    int n = 0;
    for (const Received& r : g.voiceGot(v, Gen2::kOutGate)) n += r.intValue == 0;
    return n;
  };
  g.toAllocator(kStart, Gen2::kInMidi, 0x7F40B0);  // pedal down
  g.noteOn(kStart + 10, 50);
  g.noteOff(kStart + 20, 50, 33);
  g.noteOn(kStart + 30, 52);
  g.noteOff(kStart + 40, 52, 77);
  g.runTo(kStart + 128);
  EXPECT_EQ(gateOffs(0) + gateOffs(1), 0) << "note-offs only mark their keys";
  EXPECT_EQ(a.keyStates[50], 34);
  EXPECT_EQ(a.keyStates[52], 78);
  EXPECT_EQ(a.heldKeyCount, 2) << "sustained keys still count";

  g.toAllocator(kStart + 200, Gen2::kInMidi, 0x40B0);  // pedal up
  g.runTo(kStart + 256);
  EXPECT_EQ(gateOffs(0), 1);
  EXPECT_EQ(gateOffs(1), 1);
  ASSERT_EQ(g.voiceGot(0, Gen2::kOutReleaseVelocity).size(), 1u);
  EXPECT_EQ(g.voiceGot(0, Gen2::kOutReleaseVelocity)[0].intValue, 33);
  EXPECT_FLOAT_EQ(g.voiceGot(1, Gen2::kOutReleaseVelocity)[0].floatValue, 77.0f / 127.0f);
  EXPECT_EQ(a.heldKeyCount, 0);
  EXPECT_EQ(a.voiceFlags[0], VA::kReleased);

  // A sustained key pressed again is counted once, so the count returns to 0.
  uint64_t t0 = g.now() + 1;
  g.toAllocator(t0, Gen2::kInMidi, 0x7F40B0);
  g.noteOn(t0 + 1, 55);
  g.noteOff(t0 + 2, 55);
  g.noteOn(t0 + 3, 55);
  g.noteOff(t0 + 4, 55);
  g.runTo(t0 + 64);
  EXPECT_EQ(a.heldKeyCount, 1);
  g.toAllocator(g.now() + 1, Gen2::kInMidi, 0x40B0);
  g.runTo(g.now() + 64);
  EXPECT_EQ(a.heldKeyCount, 0);

  // Either lock releases sustained keys at once and keeps the pedal out until both are off.
  for (int16_t lock : {Gen2::kInSustainLock, Gen2::kInSecondSustainLock}) {
    journal().clear();
    uint64_t t = g.now() + 1;
    g.toAllocator(t, Gen2::kInMidi, 0x7F40B0);
    g.noteOn(t + 1, 60);
    g.noteOff(t + 2, 60);
    g.toAllocator(t + 3, lock, 1);
    g.runTo(t + 64);
    EXPECT_EQ(a.keyStates[60], 0) << lock;
    EXPECT_EQ(a.keyToVoice[60], -1) << lock;
    t = g.now() + 1;
    g.toAllocator(t, Gen2::kInMidi, 0x7F40B0);  // ignored while locked
    g.noteOn(t + 1, 61);
    g.noteOff(t + 2, 61);
    g.runTo(t + 64);
    EXPECT_EQ(a.keyStates[61], 0) << lock << ": released at once";
    t = g.now() + 1;
    g.toAllocator(t, lock, 0);  // unlocked: the last pedal value (down) holds again
    g.noteOn(t + 1, 62);
    g.noteOff(t + 2, 62, 5);
    g.runTo(t + 64);
    EXPECT_EQ(a.keyStates[62], 6) << lock;
    g.toAllocator(g.now() + 1, Gen2::kInMidi, 0x40B0);
    g.runTo(g.now() + 64);
    EXPECT_EQ(a.keyStates[62], 0) << lock;
  }
}

// Release kill: a note-on fades out every released voice; a note held longer than the
// note-age window before the last note-on fades out at its note-off.
TEST(VoiceAllocator, ReleaseKillFadesReleasedVoicesAndEndsThem) {
  VoiceGraph g;
  const Gen2& a = g.allocator();
  g.toAllocator(kStart - 1, Gen2::kInReleaseKill, 1);
  g.noteOn(kStart, 40);
  g.noteOff(kStart + 10, 40);
  g.noteOn(kStart + 20, 41);  // held on
  g.runTo(kStart + 128);
  EXPECT_EQ(a.voiceFlags[0], VA::kFadeRunning) << "faded with nothing to follow";
  EXPECT_EQ(a.voiceFlags[1], VA::kPlaying + 41);
  g.runTo(kStart + 1000);
  EXPECT_EQ(a.voiceFlags[0], VA::kFree) << "ended after the fade";
  EXPECT_NE(g.e->graph.runStateOf(g.voiceModule(0, 1)) & VA::kVoiceOff, 0);

  g.noteOn(kStart + 4000, 42);  // voice 41 is now older than the note-age window
  g.noteOff(kStart + 4010, 41);
  g.runTo(kStart + 4100);
  EXPECT_NE(a.voiceFlags[1] & VA::kFadingBits, 0u);
  EXPECT_EQ(a.pendingWords[1], 0);
}

// Mono with the note stack: hold C, then E, release E: C plays again; release C: gate-off.
TEST(VoiceAllocator, MonoStackPlaysTheHeldNoteAgain) {
  for (int legato : {0, 1}) {
    VoiceGraph g;
    const Gen2& a = g.allocator();
    g.toAllocator(kStart - 2, Gen2::kInMonoMode, 1);
    g.toAllocator(kStart - 2, Gen2::kInLegato, legato);
    g.noteOn(kStart, 60);
    g.noteOn(kStart + 2000, 64);
    g.runTo(kStart + 3000);
    ASSERT_EQ(a.voiceFlags[0], VA::kPlaying + 64) << legato;
    g.noteOff(kStart + 4000, 64);
    g.runTo(kStart + 5000);
    EXPECT_EQ(a.voiceFlags[0], VA::kPlaying + 60) << legato << ": C again";
    EXPECT_EQ(a.keyToVoice[60], 0) << legato;
    EXPECT_EQ(a.heldKeyCount, 1) << legato;
    const auto gate = g.voiceGot(0, Gen2::kOutGate);
    const auto pitch = g.voiceGot(0, Gen2::kOutPitch);
    ASSERT_EQ(pitch.size(), 3u) << legato;
    EXPECT_EQ(pitch[2].intValue, 60);
    if (legato) {
      EXPECT_EQ(gate.size(), 1u) << "one gate for the whole phrase";
      EXPECT_EQ(pitch[1].time, kStart + 2000u) << "no fade";
      EXPECT_EQ(pitch[2].time, kStart + 4000u);
    } else {
      ASSERT_EQ(gate.size(), 3u);
      EXPECT_EQ(pitch[1].time, subBlockStart(kStart + 2000) + 512) << "after the collector's fade";
      EXPECT_EQ(pitch[2].time, subBlockStart(kStart + 4000) + 512);
      for (const Received& r : gate) EXPECT_EQ(r.intValue, 10);
    }
    g.noteOff(kStart + 6000, 60);
    g.runTo(kStart + 6100);
    ASSERT_FALSE(g.voiceGot(0, Gen2::kOutGate).empty());
    EXPECT_EQ(g.voiceGot(0, Gen2::kOutGate).back().intValue, 0) << legato;
    EXPECT_EQ(a.heldKeyCount, 0);
  }
}

TEST(VoiceAllocator, MonoNoteOnsWithinTwoFadesOfTheLastAreIgnored) {
  VoiceGraph g;
  g.toAllocator(kStart - 1, Gen2::kInMonoMode, 1);
  g.noteOn(kStart, 60);
  g.noteOn(kStart + 883, 62);
  g.noteOn(kStart + 884, 64);
  g.runTo(kStart + 2000);
  EXPECT_EQ(g.allocator().keyStates[62], 0) << "ignored";
  EXPECT_EQ(g.allocator().voiceFlags[0], VA::kPlaying + 64);
}

// The transpose moves notes only: channel pressure and controllers carry no note and are
// never dropped for it.
TEST(VoiceAllocator, TransposeDropsOnlyNotesOutOfRange) {
  VoiceGraph g;
  g.toAllocator(kStart - 1, Gen2::kInTranspose, 100);
  g.noteOn(kStart, 20);  // 120
  g.noteOn(kStart + 1, 30);  // 130: dropped
  g.toAllocator(kStart + 2, Gen2::kInMidi, 0x40D0);
  g.toAllocator(kStart + 3, Gen2::kInMidi, 0x7F40B0);
  g.noteOff(kStart + 4, 20);
  g.runTo(kStart + 128);
  const Gen2& a = g.allocator();
  EXPECT_EQ(a.voiceFlags[0], VA::kPlaying + 120) << "sustained";
  EXPECT_EQ(a.voiceFlags[1], VA::kFree);
  EXPECT_EQ(a.keyStates[120], 1);
  ASSERT_EQ(g.voiceGot(0, Gen2::kOutPressure).size(), 2u);
  EXPECT_FLOAT_EQ(g.voiceGot(0, Gen2::kOutPressure)[1].floatValue, 64 / 127.0f);
}

TEST(VoiceAllocator, PressureReachesVoicesAndTheForwardInput) {
  VoiceGraph g({.linkPressureSink = true});
  g.noteOn(kStart, 40);
  g.noteOn(kStart + 3000, 41);
  g.runTo(kStart + 3100);
  struct Case {
    int32_t word;
    bool poly;
    int curve, window;
    float value;
    std::vector<int> voices, without;
  } cases[] = {
      {0x40D0, false, 0, 0, 64 / 127.0f, {0, 1, 2, 15}, {}},  // channel pressure: every voice
      {0x40D0, false, 1, 0, (64 / 127.0f) * (64 / 127.0f), {0, 1}, {}},
      {0x40D0, false, 0, 1, 64 / 127.0f, {1}, {0, 2}},  // voices of the note-age window only
      {0x5029A0, true, 0, 0, 0x50 / 127.0f, {1}, {0, 2}},  // poly pressure of key 41
  };
  for (const Case& c : cases) {
    journal().clear();
    g.sink().records.clear();
    const uint64_t t = g.now() + 1;
    g.toAllocator(t, Gen2::kInPressureCurve, c.curve);
    g.toAllocator(t, Gen2::kInPressureWindow, c.window);
    g.toAllocator(t, Gen2::kInForwardPressure, 0, 1.0f);
    g.toAllocator(t, Gen2::kInMidi, c.word);
    g.runTo(t + 128);
    for (int v : c.voices) {
      ASSERT_EQ(g.voiceGot(v, Gen2::kOutPressure).size(), 1u) << std::hex << c.word << " voice " << v;
      EXPECT_FLOAT_EQ(g.voiceGot(v, Gen2::kOutPressure)[0].floatValue, c.value);
    }
    for (int v : c.without) EXPECT_TRUE(g.voiceGot(v, Gen2::kOutPressure).empty()) << v;
    ASSERT_EQ(g.sink().records.size(), 1u);
    EXPECT_FLOAT_EQ(g.sink().records[0].floatValue, c.value);
  }
  // A new note carries the channel pressure last sent.
  journal().clear();
  g.noteOn(g.now() + 1, 42);
  g.runTo(g.now() + 128);
  ASSERT_EQ(g.voiceGot(2, Gen2::kOutPressure).size(), 1u);
  EXPECT_FLOAT_EQ(g.voiceGot(2, Gen2::kOutPressure)[0].floatValue, 64 / 127.0f);
}

// With the reset trigger off for every note, the first note of each voice after open or
// a program change still sends it.
TEST(VoiceAllocator, ResetTriggerAfterOpenAndProgramChange) {
  VoiceGraph g;
  auto resets = [&](int v) { return g.voiceGot(v, Gen2::kOutReset).size(); };
  g.toAllocator(kStart - 1, Gen2::kInResetTrigger, 0);
  g.noteOn(kStart, 40);
  g.noteOn(kStart + 10, 41);
  g.noteOff(kStart + 20, 40);
  g.noteOff(kStart + 20, 41);
  g.runTo(kStart + 128);
  g.allocator().Voice_OFF(0);
  g.allocator().Voice_OFF(1);
  g.noteOn(kStart + 200, 42);
  g.runTo(kStart + 256);
  EXPECT_EQ(resets(0), 1u) << "voice 0's second note sends none";
  EXPECT_EQ(resets(1), 1u);
  g.allocator().SetProgramChanged();
  g.noteOn(kStart + 300, 43);
  g.runTo(kStart + 384);
  EXPECT_EQ(resets(1), 2u);
  g.toAllocator(kStart + 400, Gen2::kInResetPending, 0, 1.0f);
  g.noteOff(kStart + 401, 42);
  g.noteOff(kStart + 401, 43);
  g.runTo(kStart + 512);
  g.allocator().Voice_OFF(0);
  g.noteOn(kStart + 520, 44);
  g.runTo(kStart + 640);
  EXPECT_EQ(resets(0), 2u) << "pin 30 set every voice's flag";
}

TEST(VoiceAllocator, AllNotesOffSendsGateOffToEveryVoiceAndKeepsVoicesSounding) {
  VoiceGraph g({.voices = 16});
  g.toAllocator(kStart - 1, Gen2::kInVoicesInUse, 4);
  g.noteOn(kStart, 40);
  g.noteOn(kStart + 1, 41);
  g.runTo(kStart + 128);
  for (int32_t word : {0x7BB0, 0x78B3}) {  // controller 123, and 120 on another channel
    journal().clear();
    const uint64_t t = g.now() + 5;
    g.toAllocator(t, Gen2::kInMidi, word);
    g.runTo(t + 128);
    for (int v = 0; v < 16; ++v) {
      const auto gate = g.voiceGot(v, Gen2::kOutGate);
      ASSERT_EQ(gate.size(), 1u) << v << ": beyond the voices in use too";
      EXPECT_EQ(gate[0].intValue, 0);
      EXPECT_EQ(gate[0].time, t);
    }
    EXPECT_EQ(g.voiceRecorder(1).allNotesOff, word == 0x7BB0 ? 1 : 2) << "on the voices that run";
    EXPECT_EQ(g.voiceRecorder(2).allNotesOff, 0) << "not on voices that are off";
    EXPECT_EQ(g.allocator().heldKeyCount, 0);
    EXPECT_EQ(g.allocator().keyStates[40], 0);
    EXPECT_EQ(g.allocator().voiceFlags[0], VA::kPlaying + 40) << "ends when its modules fall silent";
  }
  journal().clear();
  g.toAllocator(g.now() + 1, Gen2::kInAllNotesOff, 7);  // a changed value on pin 18
  g.toAllocator(g.now() + 2, Gen2::kInAllNotesOff, 7);
  g.runTo(g.now() + 128);
  EXPECT_EQ(g.voiceGot(0, Gen2::kOutGate).size(), 1u);
}

// A choke fades every sounding voice out; a note of the choke's own sample is spared
// whichever message came first, and notes during the fade take free voices.
TEST(VoiceAllocator, ChokeFadesSoundingVoicesAndSparesNotesOfItsSample) {
  for (bool noteFirst : {true, false}) {
    VoiceGraph g;
    const Gen2& a = g.allocator();
    g.noteOn(kStart, 40);
    g.noteOff(kStart + 1, 40);
    g.noteOn(kStart + 10, 41);
    g.runTo(kStart + 128);
    const uint64_t t = g.now() + 20;
    if (noteFirst) g.noteOn(t, 42);
    g.toAllocator(t, Gen2::kInChoke + 3, 10, 10.0f);
    if (!noteFirst) g.noteOn(t, 42);
    g.noteOn(t + 30, 43);
    g.runTo(t + 100);
    EXPECT_NE(a.voiceFlags[0] & VA::kFadingBits, 0u) << noteFirst;
    EXPECT_NE(a.voiceFlags[1] & VA::kFadingBits, 0u) << noteFirst;
    EXPECT_EQ(a.pendingWords[1], 0);
    EXPECT_EQ(a.keyToVoice[41], -1);
    EXPECT_EQ(a.voiceFlags[2], VA::kPlaying + 42) << noteFirst << ": spared";
    EXPECT_EQ(a.voiceFlags[3], VA::kPlaying + 43) << noteFirst << ": a free voice";
    g.runTo(t + 1000);
    EXPECT_EQ(a.voiceFlags[0], VA::kFree);
    EXPECT_EQ(a.voiceFlags[1], VA::kFree);
    EXPECT_EQ(a.voiceFlags[2], VA::kPlaying + 42);
  }
}

TEST(VoiceAllocator, MonoModeChangeFadesEverySoundingVoice) {
  VoiceGraph g;
  g.noteOn(kStart, 40);
  g.noteOn(kStart + 10, 41);
  g.toAllocator(kStart + 20, Gen2::kInMonoMode, 0);  // no change
  g.runTo(kStart + 128);
  EXPECT_EQ(g.allocator().voiceFlags[0], VA::kPlaying + 40);
  g.toAllocator(kStart + 130, Gen2::kInMonoMode, 1);
  g.runTo(kStart + 256);
  EXPECT_NE(g.allocator().voiceFlags[0] & VA::kFadingBits, 0u);
  EXPECT_NE(g.allocator().voiceFlags[1] & VA::kFadingBits, 0u);
}

// Pin 6 limits the voices notes take; the voice ids and the pan spread go to the voices in
// use at open and again after each pin 6 message.
TEST(VoiceAllocator, VoicesInUseLimitNotesAndSpread) {
  VoiceGraph g;
  auto last = [&](int v, int16_t pin) { return g.voiceGot(v, pin).back(); };
  g.runTo(256);
  ASSERT_EQ(g.voiceGot(15, Gen2::kOutVoiceId).size(), 1u) << "sent at open";
  EXPECT_FLOAT_EQ(last(15, Gen2::kOutVoiceId).floatValue, 15.0f);
  EXPECT_FLOAT_EQ(last(3, Gen2::kOutPanSpread).floatValue, -3.0f / 16.0f);
  EXPECT_FLOAT_EQ(last(2, Gen2::kOutPanSpread).floatValue, 2.0f / 16.0f);
  g.toAllocator(kStart, Gen2::kInVoicesInUse, 3);
  for (int i = 0; i < 4; ++i) g.noteOn(kStart + 10 + i, 40 + i);
  g.runTo(kStart + 128);
  EXPECT_FLOAT_EQ(last(2, Gen2::kOutPanSpread).floatValue, 2.0f / 3.0f);
  EXPECT_EQ(last(2, Gen2::kOutPanSpread).intValue, 2);
  EXPECT_EQ(g.allocator().voiceFlags[3], VA::kFree);
  EXPECT_EQ(g.allocator().keyToVoice[43], 0) << "the fourth note took the earliest of three";
  g.toAllocator(kStart + 200, Gen2::kInVoicesInUse, 40);
  g.runTo(kStart + 256);
  EXPECT_EQ(g.allocator().voicesInUse, 16) << "capped at the voice count";
}

// A voice's key entry is cleared only while it still names that voice: a voice released
// (its flag word then holds no note) that ends, is taken over or is choked leaves key 0
// playing on another voice mapped.
TEST(VoiceAllocator, EndingAReleasedVoiceLeavesKeyZerosMapping) {
  for (const char* how : {"Voice_OFF", "take-over", "choke"}) {
    VoiceGraph g;
    const Gen2& a = g.allocator();
    g.toAllocator(kStart - 1, Gen2::kInVoicesInUse, 2);
    g.noteOn(kStart, 50);
    g.noteOff(kStart + 1, 50);
    g.runTo(kStart + 128);
    const uint64_t t = g.now() + 10;
    g.noteOn(t, 0);  // key 0 on voice 1
    if (std::string(how) == "take-over") g.noteOn(t + 1, 51);
    if (std::string(how) == "choke") g.toAllocator(t, Gen2::kInChoke, 10, 10.0f);
    g.runTo(t + 64);
    ASSERT_EQ(a.voiceFlags[1], VA::kPlaying + 0) << how;
    if (std::string(how) == "Voice_OFF") g.allocator().Voice_OFF(0);
    EXPECT_EQ(a.keyToVoice[0], 1) << how;
    g.runTo(t + 1000);
    EXPECT_EQ(a.keyToVoice[0], 1) << how << ", after the fade";
  }
}

// Random notes, note-offs, chokes and voices ending on 16 busy voices: no voice is free
// while the collector fades it, and every key's voice plays (or is about to play) it.
TEST(VoiceAllocator, RandomNotesKeepVoicesAndKeysConsistent) {
  VoiceGraph g;
  const Gen2& a = g.allocator();
  std::mt19937 random(18);
  std::uniform_int_distribution<int> note(30, 70), gap(0, 60), action(0, 99);
  uint64_t t = kStart;
  int notes = 0;
  while (notes < 10000) {
    const uint64_t blockEnd = g.now() + 128;
    for (; t < blockEnd; t += static_cast<uint64_t>(gap(random))) {
      const int n = note(random), what = action(random);
      if (what < 45) {
        g.noteOn(t, n, 1 + what);
        ++notes;
      } else if (what < 90) {
        g.noteOff(t, n);
      } else if (what < 92) {
        g.toAllocator(t, Gen2::kInChoke + what % 8, 10, 10.0f);
      }
    }
    g.block(128);
    // Released voices fall silent now and then, as their last filters would report.
    if (action(random) < 20) g.allocator().Voice_OFF(static_cast<int16_t>(action(random) % 16));
    for (int v = 0; v < 16; ++v) {
      ASSERT_FALSE(a.voiceFlags[v] == VA::kFree && g.collector().fadeCountdown[v] > 0) << v;
      ASSERT_FALSE(VA::isFading(a.voiceFlags[v]) == false && g.collector().fadeCountdown[v] > 0 &&
                   a.voiceFlags[v] != VA::kFree)
          << "a fade runs only for a fading voice";
    }
    for (int k = 0; k < 128; ++k) {
      const int v = a.keyToVoice[k];
      if (v < 0) continue;
      ASSERT_LT(v, 16);
      const uint32_t f = a.voiceFlags[v];
      ASSERT_EQ(f & VA::kNoteBits, static_cast<uint32_t>(k)) << "key " << k << " voice " << v;
      ASSERT_TRUE((f & VA::kPlaying) || (VA::isFading(f) && a.pendingWords[v] != 0))
          << "key " << k << " voice " << v << std::hex << " flag " << f;
    }
  }
  EXPECT_EQ(g.e->graph.droppedMessages.load(), 0u);
}

// Suspending ends every voice; the next note after resuming takes voice 0.
TEST(VoiceAllocator, SuspendEndsEveryVoice) {
  VoiceGraph g;
  fillVoices(g, kStart, true);
  g.noteOn(g.now() + 1, 90);  // a fade in progress
  g.runTo(g.now() + 128);
  g.e->suspend();
  const Gen2& a = g.allocator();
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(a.voiceFlags[v], VA::kFree) << v;
    EXPECT_NE(g.e->graph.runStateOf(g.voiceModule(v, 1)) & VA::kVoiceOff, 0) << v;
  }
  EXPECT_EQ(a.keyToVoice[90], -1);
  EXPECT_EQ(a.heldKeyCount, 0);
  g.e->resume();
  journal().clear();
  g.noteOn(g.now() + 3, 60);
  g.runTo(g.now() + 256);
  EXPECT_EQ(a.keyToVoice[60], 0);
  EXPECT_EQ(g.gateOnVoiceAt(4), 0) << "the clock restarted at 1";
  EXPECT_EQ(g.collector().fadeCountdown[0], 0) << "the cut fade does not touch the new note";
  EXPECT_EQ(a.voiceFlags[0], VA::kPlaying + 60);
}
