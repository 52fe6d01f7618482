// Voice allocation in the plug-in's own drum graph: MIDI words queued on the drums'
// allocators (as their note switches will send them), the voices' first modules and the
// main envelopes recording what they are sent.
#include <gtest/gtest.h>

#include "QX_AudioThread.h"
#include "QX_DSP_AD_Lev.h"
#include "QX_DSP_Float_to_Volt.h"
#include "QX_DSP_Pitch_to_PlayRateF.h"
#include "QX_ModuleTypeIds.h"
#include "voice_fixture.h"

using namespace dwtest;
namespace types = qx::types;
using Gen2 = QX_DSP_Midi_to_Poly_Gen2;
using VA = QX_VoiceAllocator;

namespace {

constexpr int kKick = 0, kHiHat = 6, kCymbal = 7;
constexpr int kKickNote = 36, kHiHatNote = 46;
constexpr int kMainEnvelope = 19;
constexpr uint64_t S = 1 + 8 * 128;  // the first sample of a sub-block at every block size

int allocatorOf(int k) { return 96 + 372 * k; }
int midiAdderOf(int k) { return 2 + k; }
int b(int k, int v) { return 97 + 372 * k + 23 * v; }  // voice v's first module

QX_ModuleCreate recordingEnvelope = createWithAllocator<Recording<QX_DSP_AD_Lev>>;

struct Drums : DrumGraph {
  explicit Drums(int blockSize = 128)
      : DrumGraph({{types::velocityLevelType(0), types::velocityLevelType(7),
                    createPlain<Recording<QX_DSP_Float_to_Volt>>},
                   {types::playRateType(0, types::kNoteRate), types::playRateType(7, types::kHitTuneRate),
                    createPlain<Recording<QX_DSP_Pitch_to_PlayRateF>>},
                   {types::mainEnvelopeType(0), types::mainEnvelopeType(7), recordingEnvelope},
                   {types::midiAdderType(0), types::midiAdderType(7), createPlain<Recording<QX_DSP_Midi_Adder>>},
                   {types::allocatorType(0), types::allocatorType(7),
                    createOutsideVoices<Recording<Gen2>>}},
                  blockSize),
        ring(blockSize) {}
  Gen2& allocator(int k) const { return *moduleAt<Gen2>(*e, allocatorOf(k)); }
  uint64_t now() const { return e->graph.sampleClock.load(); }
  void runTo(uint64_t time) {
    while (now() < time) block(ring);
  }
  void midi(int k, uint64_t time, int32_t word) { queueOn(allocator(k), time, Gen2::kInMidi, word); }
  // A hit as the note switch makes it: the note-on, its note-off one sample later.
  void hit(int k, uint64_t time, int note) {
    midi(k, time, noteOnWord(note, 100));
    midi(k, time + 1, noteOffWord(note, 100));
  }
  std::vector<Received> got(int module, int16_t pin) const {
    std::vector<Received> r;
    for (const Received& m : journal().applied)
      if (m.module == module && m.inPin == pin) r.push_back(m);
    return r;
  }
  bool voiceOn(int k, int v) const {
    for (int m = 0; m < 23; ++m)
      if (e->graph.runStateOf(b(k, v) + m) & VA::kVoiceOff) return false;
    return true;
  }
  bool voiceOff(int k, int v) const {
    for (int m = 0; m < 23; ++m)
      if (!(e->graph.runStateOf(b(k, v) + m) & VA::kVoiceOff)) return false;
    return true;
  }
  int ring;
};

struct Gate {
  int32_t intValue;
  float floatValue;
  uint64_t time;
  bool operator==(const Gate&) const = default;
};
std::vector<Gate> gates(const Drums& d, int k, int v) {
  std::vector<Gate> g;
  for (const Received& r : d.got(b(k, v) + kMainEnvelope, QX_DSP_AD_Lev::kInTrigger))
    g.push_back({r.intValue, r.floatValue, r.time});
  return g;
}

uint64_t subBlockStart(uint64_t t, int ring) { return 1 + (t - 1) / ring * ring; }

}  // namespace

TEST(VoiceDrumGraph, SixteenKickNotesStartSixteenVoices) {
  Drums d;
  for (int v = 0; v < 16; ++v) d.hit(kKick, S + 1000 * v, kKickNote);
  d.runTo(S + 16000);
  for (int v = 0; v < 16; ++v) {
    const uint64_t t = S + 1000 * v;
    EXPECT_EQ(gates(d, kKick, v), (std::vector<Gate>{{10, 10.0f, t}, {0, 0.0f, t + 1}})) << v;
    const auto velocity = d.got(b(kKick, v) + 0, QX_DSP_Float_to_Volt::kInValue);
    ASSERT_EQ(velocity.size(), 1u) << v;
    EXPECT_FLOAT_EQ(velocity[0].floatValue, 100.0f / 127.0f);
    EXPECT_EQ(velocity[0].time, t);
    // The voice's velocity level holds it and tells the main envelope, with that float.
    EXPECT_FLOAT_EQ(d.e->graph.modules[b(kKick, v)]->outputBuffers[QX_DSP_Float_to_Volt::kOutValue][0],
                    100.0f / 127.0f);
    const auto level = d.got(b(kKick, v) + kMainEnvelope, QX_DSP_AD_Lev::kInLevel);
    ASSERT_FALSE(level.empty()) << v;
    EXPECT_EQ(level.back().active, 0);
    EXPECT_FLOAT_EQ(level.back().floatValue, 100.0f / 127.0f);
    EXPECT_EQ(level.back().appliedAt, t);
    const auto pitch = d.got(b(kKick, v) + 2, QX_DSP_Pitch_to_PlayRateF::kInPitch);
    ASSERT_EQ(pitch.size(), 1u) << v;
    EXPECT_FLOAT_EQ(pitch[0].floatValue, 0.225f);
    EXPECT_TRUE(d.voiceOn(kKick, v)) << v;
    EXPECT_EQ(d.allocator(kKick).voiceFlags[v], VA::kReleased) << v;
  }
  EXPECT_TRUE(d.voiceOff(kKick + 1, 0)) << "the Snare's voices stay off";
  EXPECT_EQ(d.e->graph.droppedMessages.load(), 0u);
}

// A 17th note takes over voice 0 (released, started earliest): it sounds once the
// collector has faded the voice out, and its note-off, deferred through the MIDI adder,
// releases it two fade lengths later.
TEST(VoiceDrumGraph, SeventeenthNoteWaitsForTheFadeAndItsNoteOffComesBack) {
  struct Case {
    int block;
    uint64_t T;
    int64_t gateAfterRun;  // the gate's time after the first sample of T's sub-block
  } cases[] = {{128, S + 16000 + 40, 512}, {32, S + 16000 + 40, 448}, {1, S + 16000 + 40, 441}};
  for (const Case& c : cases) {
    Drums d(c.block);
    for (int v = 0; v < 16; ++v) d.hit(kKick, S + 1000 * v, kKickNote);
    d.runTo(subBlockStart(c.T, c.block));
    journal().clear();
    d.hit(kKick, c.T, kKickNote);
    d.midi(kKick, c.T + 300, noteOnWord(kKickNote, 80));  // the key is still down: ignored
    d.runTo(c.T + 1200);
    const uint64_t run = subBlockStart(c.T, c.block);
    const uint64_t gateOn = run + static_cast<uint64_t>(c.gateAfterRun);
    EXPECT_EQ(gates(d, kKick, 0), (std::vector<Gate>{{10, 10.0f, gateOn}, {0, 0.0f, c.T + 885}}))
        << c.block;
    for (int v = 1; v < 16; ++v) EXPECT_TRUE(gates(d, kKick, v).empty()) << c.block << " voice " << v;
    const auto back = d.got(allocatorOf(kKick), Gen2::kInReturnedMidi);
    ASSERT_EQ(back.size(), 1u) << c.block;
    EXPECT_EQ(back[0].time, c.T + 885);
    EXPECT_EQ(back[0].intValue, noteOffWord(kKickNote, 100));
    const auto handed = d.got(midiAdderOf(kKick), QX_DSP_Midi_Adder::kInHandBack);
    ASSERT_EQ(handed.size(), 1u) << "module 2 sent it on output 1";
    EXPECT_EQ(handed[0].time, c.T + 885);
    EXPECT_EQ(d.got(b(kKick, 0) + 0, QX_DSP_Float_to_Volt::kInValue).size(), 1u)
        << c.block << ": one velocity, the first note-on's";
    EXPECT_EQ(d.allocator(kKick).voiceFlags[0], VA::kReleased) << c.block;
  }
}

// "Kick Choke" on HiHat: a Kick note chokes every sounding HiHat voice; a HiHat note of
// the same sample sounds on a free voice. The note switch sends its choke with time 0,
// which applies at the start of the sub-block it arrives in, so a HiHat note earlier in
// that sub-block (at S + 950) comes after it; a choke at the Kick note's own sample
// takes that voice too.
TEST(VoiceDrumGraph, KickChokesHiHat) {
  struct Case {
    const char* what;
    uint64_t chokeTime;
    std::vector<int> choked, sounding;
  } cases[] = {
      {"choke at time 0", 0, {0, 1, 2}, {3, 4}},
      {"choke at the Kick note's sample", S + 1000, {0, 1, 2, 3}, {4}},
  };
  for (const Case& c : cases) {
    Drums d;
    d.hit(kHiHat, S, kHiHatNote);
    d.hit(kHiHat, S + 100, kHiHatNote);
    d.hit(kHiHat, S + 200, kHiHatNote);
    d.runTo(subBlockStart(S + 1000, 128));
    for (int v = 0; v < 3; ++v) EXPECT_EQ(gates(d, kHiHat, v).size(), 2u) << v;
    d.hit(kHiHat, S + 950, kHiHatNote);
    d.hit(kKick, S + 1000, kKickNote);
    d.hit(kHiHat, S + 1000, kHiHatNote);
    queueOn(d.allocator(kHiHat), c.chokeTime, Gen2::kInChoke + kKick, 10, 10.0f);
    d.runTo(S + 1280);
    for (int v : c.choked) EXPECT_TRUE(d.voiceOn(kHiHat, v)) << c.what << " " << v << ": still fading";
    d.runTo(S + 1408);
    for (int v : c.choked) EXPECT_TRUE(d.voiceOff(kHiHat, v)) << c.what << " " << v;
    for (int v : c.sounding) {
      EXPECT_EQ(d.allocator(kHiHat).voiceFlags[v], VA::kReleased) << c.what << " " << v;
      EXPECT_TRUE(d.voiceOn(kHiHat, v)) << c.what << " " << v;
    }
    EXPECT_EQ(gates(d, kHiHat, 4).front(), (Gate{10, 10.0f, S + 1000})) << c.what;
    EXPECT_TRUE(d.voiceOn(kKick, 0));
    d.hit(kHiHat, S + 1500, kHiHatNote);
    d.runTo(S + 1600);
    ASSERT_EQ(gates(d, kHiHat, 0).size(), 4u) << c.what;
    EXPECT_EQ(gates(d, kHiHat, 0)[2], (Gate{10, 10.0f, S + 1500})) << "voice 0 is free again";
  }
}

// "Cymbal Choke" on HiHat with both drums hit at one sample: the new HiHat voice sounds.
TEST(VoiceDrumGraph, ChokeAtTheSampleOfTheTargetsNoteSparesIt) {
  Drums d;
  d.hit(kHiHat, S, kHiHatNote);
  const uint64_t t = S + 3 * 128 + 17;
  d.runTo(subBlockStart(t, 128));
  d.hit(kHiHat, t, kHiHatNote);
  queueOn(d.allocator(kHiHat), 0, Gen2::kInChoke + kCymbal, 10, 10.0f);
  d.hit(kCymbal, t, 40);
  // A choke that arrives after the note at that very sample spares the note too.
  queueOn(d.allocator(kHiHat), t, Gen2::kInChoke + kCymbal, 10, 10.0f);
  d.runTo(t + 1000);
  EXPECT_TRUE(d.voiceOff(kHiHat, 0)) << "the earlier HiHat is choked";
  EXPECT_EQ(d.allocator(kHiHat).voiceFlags[1], VA::kReleased);
  EXPECT_TRUE(d.voiceOn(kHiHat, 1));
  EXPECT_EQ(gates(d, kHiHat, 1), (std::vector<Gate>{{10, 10.0f, t}, {0, 0.0f, t + 1}}));
}

// All-notes-off reaches every voice of every drum at its sample; the host's suspend ends
// every voice, and after resuming the next note takes voice 0.
TEST(VoiceDrumGraph, AllNotesOffAndMainsOffAndOn) {
  Drums d;
  for (int k = 0; k < 8; ++k) d.hit(k, S + 10 * k, kKickNote);
  d.hit(kKick, S + 200, kKickNote);
  d.runTo(S + 256);
  journal().clear();
  for (int k = 0; k < 8; ++k) d.midi(k, S + 256 + 5, 0x7BB0);
  d.runTo(S + 512);
  for (int k = 0; k < 8; ++k)
    for (int v = 0; v < 16; ++v)
      EXPECT_EQ(gates(d, k, v), (std::vector<Gate>{{0, 0.0f, S + 256 + 5}})) << k << " voice " << v;

  d.e->suspend();
  for (int k = 0; k < 8; ++k)
    for (int v = 0; v < 16; ++v) ASSERT_TRUE(d.voiceOff(k, v)) << k << " voice " << v;
  d.e->resume();
  journal().clear();
  d.hit(kKick, d.now() + 3, 50);
  d.runTo(d.now() + 128);
  EXPECT_EQ(d.allocator(kKick).voiceFlags[0], VA::kReleased);
  EXPECT_EQ(gates(d, kKick, 0).size(), 2u);
  EXPECT_TRUE(d.voiceOn(kKick, 0));
  EXPECT_TRUE(d.voiceOff(kKick, 1));
}
