// The control-value modules in the plug-in's own drum graph, from an "Init" program: host
// parameters and MIDI reach the sequencer's inputs as solo counts, Flow and Fracture
// amounts, and the level and cutoff values of the sound path. Receivers are recording
// wrappers of their classes; S is the first sample of the block in which a change applies.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QX_DSP_Drumweave_MidiSwitch.h"
#include "QX_DSP_Drumweave_MidiTrigger.h"
#include "QX_DSP_Pan_Multi.h"
#include "QX_ModuleTypeIds.h"
#include "QX_TagMap.h"
#include "recording.h"

using namespace dwtest;
namespace pt = qx::paramtable;
namespace types = qx::types;

namespace {

// Module indices of the drum graph.
constexpr int kTriggerOfKick = 63, kSwitchOfKick = 71, kChannelGlide = 62, kKickCutoffAdder = 95;
constexpr int kPanMixer = 3146;

// The tags the checks set, by name.
static_assert(pt::kSolo.tag(1) == 55 && pt::kSolo.tag(6) == 60);
static_assert(pt::kBendFract.tag(0) == 182 && pt::fractureAmountTag(0) == 402);
static_assert(pt::kFractureSettings.tag(0, pt::kFractPitch) == 63 &&
              pt::kFractureSettings.tag(0, pt::kFractStep) == 62);
static_assert(pt::kWheelFlow.tag(0) == 174 && pt::flowAmountTag(0) == 401);
static_assert(pt::kMainVolumeTag == 45 && pt::kBoost.tag(0) == 2177 && pt::kLevel.tag(0) == 21);
static_assert(pt::soundTag(0, pt::kSoundFilterCut) == 1824);

constexpr int kInitProgram = 1;

// The drum graph with the given overrides, program "Init 001" loaded before the first
// block, then one block run.
struct InitGraph {
  explicit InitGraph(std::initializer_list<QX_ModuleType> overrides, float rate = 44100.0f)
      : g(overrides, 128, rate) {
    g.e->setProgram(kInitProgram);
    EXPECT_EQ(std::strncmp(g.e->getProgramNamePtr(), "Init", 4), 0);
    g.block();
  }
  void set(int tag, float position) { g.e->setParameter(tag, position); }
  // The next block's first sample.
  uint64_t next() const { return g.e->graph.sampleClock.load(); }
  void blocks(int n) {
    for (int i = 0; i < n; ++i) g.block();
  }
  bool asleep(int module) const { return g.e->graph.runStateOf(module) & QX_ModuleBase::kAsleep; }
  const float* ring(int module, int pin = 0) const { return g.e->graph.modules[module]->outputBuffers[pin]; }
  DrumGraph g;
};

std::vector<Received> appliedAt(int module, int16_t pin) {
  std::vector<Received> v;
  for (const Received& r : journal().applied)
    if (r.module == module && r.inPin == pin) v.push_back(r);
  return v;
}

template <class T>
QX_ModuleType wrapped(int first, int last) {
  return {first, last, createPlain<Recording<T>>};
}

}  // namespace

TEST(DrumGraphControlValues, SoloCountReachesEveryNoteSwitch) {
  InitGraph d({wrapped<QX_DSP_Drumweave_MidiSwitch>(types::noteSwitchType(0), types::noteSwitchType(7))});
  for (int k = 0; k < 8; ++k) d.set(pt::kSolo.tag(k), 0.0f);
  d.blocks(2);
  const struct {
    std::vector<std::pair<int, float>> changes;
    int32_t count;
  } steps[] = {{{{55, 1.0f}, {60, 1.0f}}, 2}, {{{55, 0.0f}}, 1}};
  for (const auto& step : steps) {
    journal().clear();
    const uint64_t s = d.next();
    for (auto [tag, position] : step.changes) d.set(tag, position);
    d.g.block();
    for (int m = kSwitchOfKick; m < kSwitchOfKick + 8; ++m) {
      const auto got = appliedAt(m, QX_DSP_Drumweave_MidiSwitch::kInSoloCount);
      ASSERT_EQ(got.size(), 1u) << "module " << m;
      EXPECT_EQ(got[0].time, s);
      EXPECT_EQ(got[0].intValue, step.count);
      EXPECT_EQ(got[0].floatValue, static_cast<float>(step.count));
    }
  }
}

// (pitch bend x Bend Fract + Fracture) x Fract Pitch and x Fract Step; mod wheel x Wheel
// Flow + Flow.
TEST(DrumGraphControlValues, FractureAndFlowAmountsFromPitchBendAndTheWheel) {
  InitGraph d({wrapped<QX_DSP_Drumweave_MidiTrigger>(types::stepTriggerType(0), types::stepTriggerType(7)),
               wrapped<QX_DSP_Drumweave_MidiSwitch>(types::noteSwitchType(0), types::noteSwitchType(7))});
  journal().clear();
  const uint64_t s = d.next();
  VstMidiEvent bend{};
  bend.type = kVstMidiType;
  bend.byteSize = sizeof bend;
  bend.midiData[0] = static_cast<char>(0xE0);  // both data bytes 0: the lowest bend
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&bend);
  d.g.e->processEvents(&events);
  d.set(182, 0.5f);
  d.set(402, 0.625f);
  d.set(63, 1.0f);
  d.set(62, 1.0f);
  d.g.e->setParameter(pt::kModTag, 0.5f);
  d.set(174, 1.0f);
  d.set(401, 0.2f);
  d.g.block();
  const struct {
    int module;
    int16_t pin;
    float expected;
  } checks[] = {{kTriggerOfKick, QX_DSP_Drumweave_MidiTrigger::kInFracturePitch, -0.5f},
                {kTriggerOfKick, QX_DSP_Drumweave_MidiTrigger::kInFracture, -0.25f},
                {kSwitchOfKick, QX_DSP_Drumweave_MidiSwitch::kInFlowAmount, 0.7f}};
  for (const auto& c : checks) {
    const auto got = appliedAt(c.module, c.pin);
    ASSERT_FALSE(got.empty()) << c.module << " pin " << c.pin;
    EXPECT_EQ(got.back().time, s);
    EXPECT_NEAR(got.back().floatValue, c.expected, 1e-6) << c.module << " pin " << c.pin;
  }
}

// Kick Level from 0.5 to 1.0 (Main Volume 0.5, Boost 0): the channel glide ramps over
// 30 ms, the pan mixer's level input is told live at S and constant once 100 ms have
// passed, then the glide sleeps until the next value.
TEST(DrumGraphControlValues, LevelRampOfTheChannelGlide) {
  const struct {
    float rate;
    int glide;
    uint64_t constantAfter;
  } rates[] = {{44100.0f, 1323, 4480}, {48000.0f, 1440, 4864}};
  for (const auto& r : rates) {
    InitGraph d({wrapped<QX_DSP_Pan_Multi>(types::kPanMixer, types::kPanMixer)}, r.rate);
    d.set(pt::kMainVolumeTag, 0.5f);
    d.set(pt::kBoost.tag(0), 0.0f);
    d.set(pt::kLevel.tag(0), 0.5f);
    d.blocks(60);
    ASSERT_TRUE(d.asleep(kChannelGlide));
    ASSERT_EQ(d.ring(kChannelGlide)[17], 0.5f) << "settled";

    journal().clear();
    const uint64_t s = d.next();
    d.set(pt::kLevel.tag(0), 1.0f);
    std::vector<float> level;
    for (int b = 0; b < 60; ++b) {
      d.g.block();
      level.insert(level.end(), d.ring(kChannelGlide), d.ring(kChannelGlide) + 128);
    }
    for (int n = 0; n < r.glide; ++n)
      ASSERT_NEAR(level[n], 0.5 + (n + 1) * 0.5 / r.glide, 1e-6) << r.rate << " n " << n;
    for (size_t n = r.glide; n < level.size(); ++n) ASSERT_EQ(level[n], 1.0f) << n;

    const auto told = appliedAt(kPanMixer, QX_DSP_Pan_Multi::kInLevel);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].time, s);
    EXPECT_EQ(told[0].active, 1);
    EXPECT_EQ(told[0].intValue, 0);
    EXPECT_EQ(told[0].floatValue, 1.0f);
    EXPECT_EQ(told[1].time, s + r.constantAfter);
    EXPECT_EQ(told[1].active, 0);
    EXPECT_EQ(told[1].intValue, 1);
    EXPECT_EQ(told[1].floatValue, 1.0f);
    EXPECT_TRUE(d.asleep(kChannelGlide));

    d.set(pt::kLevel.tag(0), 0.5f);
    d.g.block();
    EXPECT_FALSE(d.asleep(kChannelGlide)) << "awake for the next value";
  }
}

// A rebuild sends every value again while the engine is not running: no ramp.
TEST(DrumGraphControlValues, LevelIsConstantInTheFirstBlockAfterARebuild) {
  InitGraph d({wrapped<QX_DSP_Pan_Multi>(types::kPanMixer, types::kPanMixer)});
  d.set(pt::kMainVolumeTag, 0.5f);
  d.set(pt::kBoost.tag(0), 0.0f);
  d.set(pt::kLevel.tag(0), 1.0f);
  d.blocks(60);
  d.g.e->setSampleRate(48000.0f);
  d.g.e->resume();
  journal().clear();
  const uint64_t s = d.next();
  d.g.block();
  for (int i = 0; i < 128; ++i) ASSERT_EQ(d.ring(kChannelGlide)[i], 1.0f) << i;
  const auto told = appliedAt(kPanMixer, QX_DSP_Pan_Multi::kInLevel);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].time, s);
  EXPECT_EQ(told[0].active, 0);
  EXPECT_EQ(told[0].floatValue, 1.0f);
}

// Kick Filter Cut as a pitch through the frequency-mode glide and the cutoff adder, which
// holds it within 0 .. 1.1: 15 kHz and 20 Hz.
TEST(DrumGraphControlValues, FilterCutoffSettlesAsAPitch) {
  InitGraph d({});
  const struct {
    float position;
    double pitch;
  } cases[] = {{1.0f, 1.0091315}, {0.0f, 0.0540568}};
  for (const auto& c : cases) {
    d.set(pt::soundTag(0, pt::kSoundFilterCut), c.position);
    d.blocks(60);
    EXPECT_TRUE(d.asleep(kKickCutoffAdder));
    for (int i = 0; i < 128; ++i) ASSERT_NEAR(d.ring(kKickCutoffAdder)[i], c.pitch, 1e-5) << c.position;
  }
}
