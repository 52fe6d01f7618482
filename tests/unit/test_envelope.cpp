// The attack-hold-decay envelope on small tables: a signal source gives its audio and
// level, tags its trigger and times, a probe reads its outputs; built with a test
// allocator in a one-voice group it ends its voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "QX_DSP_AD_Lev.h"
#include "QX_DSP_Adder.h"
#include "mixed_graph.h"

using namespace dwtest;
using E = QX_DSP_AD_Lev;
using VA = QX_VoiceAllocator;

namespace {

constexpr int kEnvelopeType = 6400;           // built without an allocator
constexpr int kVoiceEnvelopeType = 6417;      // built with the voice's allocator
constexpr int kAdderType = 6125;
constexpr int kAllocatorType = 6811;
constexpr int kAudioTag = 2400, kRightTag = 2401, kLevelTag = 2402, kSlaveTag = 2403;
constexpr int kSource = 0, kEnvelope = 1;
constexpr int kPinTag = 2410;  // + envelope pin

int16_t pinTag(int pin) { return static_cast<int16_t>(kPinTag + pin); }
TagEvent pinAt(uint64_t at, int pin, float v) { return valueAt(at, pinTag(pin), v); }
TagEvent triggerAt(uint64_t at) { return pinAt(at, E::kInTrigger, 1.0f); }

struct Options {
  std::vector<int> tagPins;  // envelope pins fed by tags (the trigger always is)
  bool stereo = false;
  bool adderAfter = false;   // an adder between envelope and probe reads what it announces
};

// Source, envelope, probe: probe inputs 0 and 1 read the envelope's outputs.
LayoutTable envelopeTable(const Options& o) {
  LayoutTable t;
  t.module(kSignalSource, {tagLink(0, kAudioTag), tagLink(1, kRightTag), tagLink(2, kLevelTag)});
  std::vector<QX_DSPLink> links{moduleLink(E::kInAudio, kSignalSource, 0),
                                moduleLink(E::kInLevel, kSignalSource, 2),
                                tagLink(E::kInTrigger, pinTag(E::kInTrigger))};
  if (o.stereo) links.push_back(moduleLink(E::kInAudioRight, kSignalSource, 1));
  for (int pin : o.tagPins) links.push_back(tagLink(static_cast<uint8_t>(pin), pinTag(pin)));
  addModule(t, kEnvelopeType, links);
  if (o.adderAfter) {
    t.module(kAdderType, {moduleLink(QX_DSP_Adder::kInData, kEnvelopeType, E::kOutAudio)});
    t.module(kProbe, {moduleLink(0, kAdderType, QX_DSP_Adder::kOutSum)});
  } else {
    std::vector<QX_DSPLink> probe{moduleLink(0, kEnvelopeType, E::kOutAudio)};
    if (o.stereo) probe.push_back(moduleLink(1, kEnvelopeType, E::kOutAudioRight));
    addModule(t, kProbe, probe);
  }
  return t.end();
}

// Constant audio 1.0 and level 1.0 from sample 2 on: the output is the curved envelope.
std::vector<TagEvent> unitSignal() {
  return {valueAt(2, kAudioTag, 1.0f), valueAt(2, kRightTag, 1.0f), valueAt(2, kLevelTag, 1.0f)};
}

std::vector<TagEvent> withUnit(std::initializer_list<TagEvent> more) {
  std::vector<TagEvent> ev = unitSignal();
  ev.insert(ev.end(), more);
  return ev;
}

// Index (from `from`) of the first sample that satisfies pred, or -1.
template <class Pred>
int64_t firstWhere(const std::vector<float>& v, size_t from, Pred pred) {
  for (size_t i = from; i < v.size(); ++i)
    if (pred(v[i])) return static_cast<int64_t>(i - from);
  return -1;
}

}  // namespace

// Times arrive in units of 10 ms and become (int)(samples per 10 ms x t + 1) samples.
TEST(Envelope, TimesBecomeWholeSamples) {
  const uint64_t t0 = 300;  // the trigger's sample
  const struct {
    const char* what;
    float rate;
    std::vector<int> tagPins;
    std::vector<TagEvent> times;
    int64_t firstAtOne;  // samples after the trigger at which the level first is 1
    int64_t decayFrom;   // the first sample below 1 after the hold (-1: none)
    int decaySamples;    // c of the decay
  } cases[] = {
      {"attack 1.0: c = 442", 44100, {E::kInAttack}, {pinAt(1, E::kInAttack, 1.0f)}, 441, -1, 0},
      {"hold 2.0: 883 after the note's sample", 44100, {E::kInHold, E::kInDecay},
       {pinAt(1, E::kInHold, 2.0f), pinAt(1, E::kInDecay, 0.5f)}, 0, 884, 221},
      {"hold 2.0 at 48 kHz: 961", 48000, {E::kInHold, E::kInDecay},
       {pinAt(1, E::kInHold, 2.0f), pinAt(1, E::kInDecay, 0.5f)}, 0, 962, 241},
      {"attack 0: c = 1, the hold starts on the second sample", 44100,
       {E::kInAttack, E::kInHold, E::kInDecay},
       {pinAt(1, E::kInAttack, 0.0f), pinAt(1, E::kInHold, 2.0f), pinAt(1, E::kInDecay, 0.5f)}, 0, 885, 221},
      {"no decay message: 10 ms", 44100, {E::kInHold}, {pinAt(1, E::kInHold, 0.0f)}, 0, 2, 442},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MixedGraph g(envelopeTable({c.tagPins}), {}, 128, c.rate);
    std::vector<TagEvent> ev = unitSignal();
    ev.insert(ev.end(), c.times.begin(), c.times.end());
    ev.push_back(triggerAt(t0));
    const auto out = g.render(ev, 2000)[0];
    const size_t at = t0 - 1;
    EXPECT_EQ(firstWhere(out, at, [](float v) { return v == 1.0f; }), c.firstAtOne);
    if (c.firstAtOne > 0) {
      EXPECT_FLOAT_EQ(out[at], 1.0f / 442.0f) << "rises from the trigger's sample";
      EXPECT_LT(out[at + c.firstAtOne - 1], 1.0f);
    }
    if (c.decayFrom < 0) {
      for (size_t i = at + c.firstAtOne; i < out.size(); ++i) ASSERT_EQ(out[i], 1.0f) << "held";
      continue;
    }
    const size_t d = at + c.decayFrom;
    EXPECT_EQ(out[d - 1], 1.0f);
    for (int j = 0; j + 1 < c.decaySamples; ++j)
      ASSERT_NEAR(out[d + j], 1.0 - (j + 1.0) / c.decaySamples, 1e-5) << j;
    // 0 at the first sample at which it would fall below (the steps' rounding decides
    // between the last two).
    const int64_t zero = firstWhere(out, d, [](float v) { return v == 0.0f; });
    EXPECT_TRUE(zero == c.decaySamples - 1 || zero == c.decaySamples) << zero;
    for (size_t i = d + c.decaySamples; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
  }
}

// Curves at x = 0.5 (an attack of c = 2 reaches it at the trigger's sample), mono and
// stereo alike; curves other than 1 and 2 are linear in both.
TEST(Envelope, CurvesAtHalfTheLevel) {
  const struct {
    int curve;
    float expected;
  } cases[] = {{0, 0.5f}, {1, 0.25f}, {2, 0.75f}, {5, 0.5f}, {-3, 0.5f}};
  for (bool stereo : {false, true}) {
    for (const auto& c : cases) {
      MixedGraph g(envelopeTable({{E::kInAttack, E::kInCurve}, stereo}));
      const auto out = g.render(withUnit({pinAt(1, E::kInAttack, 0.003f),
                                          {1, pinTag(E::kInCurve), 0.0f, c.curve}, triggerAt(200)}),
                                400);
      EXPECT_FLOAT_EQ(out[0][199], c.expected) << "curve " << c.curve << (stereo ? " stereo" : "");
      EXPECT_EQ(out[1][199], stereo ? c.expected : 0.0f) << "curve " << c.curve;
      EXPECT_EQ(out[0][200], 1.0f);
    }
  }
}

// Input x level x envelope, sample by sample, on both channels of a stereo envelope.
TEST(Envelope, ShapesLiveInputsTimesTheLevel) {
  MixedGraph g(envelopeTable({{E::kInAttack}, true}));
  const auto out = g.render({liveAt(2, kAudioTag, 0.0f, 800), liveAt(2, kRightTag, 0.1f, 500),
                             liveAt(2, kLevelTag, 0.5f, 300), pinAt(1, E::kInAttack, 1.0f), triggerAt(100)},
                            800);
  for (uint64_t t = 100; t <= 800; t += 3) {
    const double env = std::min(1.0, (t - 99) / 442.0);
    const double level = 0.5 + 0.3 * SignalSource::liveWiggle(2, t);
    EXPECT_NEAR(out[0][t - 1], 0.8 * SignalSource::liveWiggle(0, t) * level * env, 1e-5) << t;
    EXPECT_NEAR(out[1][t - 1], (0.1 + 0.5 * SignalSource::liveWiggle(1, t)) * level * env, 1e-5) << t;
  }
  for (uint64_t t = 1; t < 100; ++t) ASSERT_EQ(out[0][t - 1], 0.0f) << "asleep before the trigger";
}

// While a constant 0 comes in, the output is 0 and the envelope still keeps its time: an
// input that turns live meets the level reached by then, in the attack, the hold and the
// decay alike, whatever the host's blocks.
TEST(Envelope, SilentInputKeepsTheEnvelopesTime) {
  for (int hostBlock : {128, 7}) {
    MixedGraph g(envelopeTable({{E::kInAttack, E::kInHold, E::kInDecay}}));
    const auto out = g.render({valueAt(2, kAudioTag, 0.0f), valueAt(2, kLevelTag, 1.0f), pinAt(1, E::kInAttack, 1.0f),
                               pinAt(1, E::kInHold, 1.0f), pinAt(1, E::kInDecay, 1.0f), triggerAt(100),
                               liveAt(300, kAudioTag, 0.0f, 1000), valueAt(400, kAudioTag, 0.0f),
                               liveAt(800, kAudioTag, 0.0f, 1000), valueAt(900, kAudioTag, 0.0f),
                               liveAt(1200, kAudioTag, 0.0f, 1000)},
                              1500, hostBlock)[0];
    const auto envelopeAt = [](uint64_t t) {
      const int64_t i = static_cast<int64_t>(t) - 100;  // samples after the trigger's
      if (i < 441) return (i + 1) / 442.0;               // attack: c = 442
      if (i <= 441 + 442) return 1.0;                    // hold: c = 442
      return std::max(0.0, 1.0 - (i - 441 - 442) / 442.0);
    };
    for (uint64_t t = 100; t <= 1500; ++t) {
      const bool live = (t >= 300 && t < 400) || (t >= 800 && t < 900) || t >= 1200;
      const double expected = live ? SignalSource::liveWiggle(0, t) * envelopeAt(t) : 0.0;
      ASSERT_NEAR(out[t - 1], expected, 1e-5) << t << ", blocks of " << hostBlock;
    }
  }
}

// A trigger restarts from 0 at once, also during the decay; a gate-off does nothing;
// enable 0 gives zeros from its sample and ignores triggers; enabling again waits for the
// next trigger.
TEST(Envelope, RetriggerGateOffAndEnable) {
  MixedGraph g(envelopeTable({{E::kInAttack, E::kInHold, E::kInDecay, E::kInEnable}}));
  const auto out = g.render(withUnit({pinAt(1, E::kInEnable, 1.0f), pinAt(1, E::kInAttack, 1.0f),
                                      pinAt(1, E::kInHold, 0.0f), pinAt(1, E::kInDecay, 10.0f),
                                      triggerAt(100), pinAt(700, E::kInTrigger, 0.0f), triggerAt(800),
                                      pinAt(1500, E::kInEnable, 0.0f), triggerAt(1600),
                                      pinAt(1700, E::kInEnable, 1.0f), triggerAt(2500)}),
                            3000)[0];
  EXPECT_LT(out[698], 1.0f) << "decaying";
  EXPECT_LT(out[699], out[698]) << "a gate-off changes nothing";
  EXPECT_FLOAT_EQ(out[799], 1.0f / 442.0f) << "restarted at the trigger's sample";
  EXPECT_GT(out[1498], 0.0f);
  for (size_t i = 1499; i < 2499; ++i) ASSERT_EQ(out[i], 0.0f) << i + 1;
  EXPECT_FLOAT_EQ(out[2499], 1.0f / 442.0f);
}

// A constant input other than 0 makes the output change with the envelope: it is
// announced live, so a reader that takes constants once still follows the envelope.
TEST(Envelope, ConstantInputShapedIsLiveForReaders) {
  Options o{{E::kInHold, E::kInDecay}};
  o.adderAfter = true;
  MixedGraph g(envelopeTable(o));
  const auto out = g.render({valueAt(2, kAudioTag, 0.5f), valueAt(2, kLevelTag, 1.0f),
                             pinAt(1, E::kInHold, 0.0f), pinAt(1, E::kInDecay, 2.0f), triggerAt(100)},
                            1500)[0];
  EXPECT_FLOAT_EQ(out[99], 0.5f);
  EXPECT_NEAR(out[99 + 401], 0.5 * (1 - 400.0 / 883), 1e-5) << "a hold of 1, then the decay";
  EXPECT_EQ(out[99 + 900], 0.0f);
  EXPECT_TRUE(g.runState(kEnvelope) & QX_ModuleBase::kAsleep) << "asleep after its zeros";
}

// After the decay: one constant announcement, zeros for at least two rings, then sleep.
TEST(Envelope, EndsWithAnnouncedZerosThenSleeps) {
  MixedGraph g(envelopeTable({{E::kInHold, E::kInDecay}}));
  constexpr int kProbeIndex = 2;
  g.render(withUnit({pinAt(1, E::kInHold, 0.0f), pinAt(1, E::kInDecay, 0.5f), triggerAt(100)}), 100 + 300);
  const auto announced = appliedTo(kProbeIndex, 0);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[0].active, 1) << "constant 1.0 in: live while it moves";
  EXPECT_EQ(announced[1].active, 0);
  const uint64_t offStart = announced[1].time;
  EXPECT_GE(offStart, 100u + 223);
  int64_t asleepFrom = -1;
  while (asleepFrom < 0 && g.now() < 2000) {
    const auto out = g.render({}, 1);
    ASSERT_EQ(out[0][0], 0.0f);
    if (g.runState(kEnvelope) & QX_ModuleBase::kAsleep) asleepFrom = static_cast<int64_t>(g.now());
  }
  EXPECT_EQ(appliedTo(kProbeIndex, 0).size(), 2u) << "announced once";
  EXPECT_GT(asleepFrom - static_cast<int64_t>(offStart), 2 * 128) << "zeros for more than two rings";
  EXPECT_LE(asleepFrom - static_cast<int64_t>(offStart), 2 * 128 + 2);
}

TEST(Envelope, HostBlockLengthChangesNoSample) {
  const std::vector<TagEvent> script =
      withUnit({pinAt(1, E::kInAttack, 0.7f), pinAt(1, E::kInHold, 0.4f), pinAt(1, E::kInDecay, 1.5f),
                pinAt(1, E::kInCurve, 0.2f), triggerAt(77), triggerAt(250), liveAt(400, kLevelTag, 0.5f, 400)});
  std::vector<float> reference;
  for (int hostBlock : {128, 1, 37, 1000}) {
    MixedGraph g(envelopeTable({{E::kInAttack, E::kInHold, E::kInDecay, E::kInCurve}}));
    const auto out = g.render(script, 1200, hostBlock)[0];
    if (reference.empty()) reference = out;
    else EXPECT_EQ(out, reference) << "blocks of " << hostBlock;
  }
}

// ---- Built with the voice's allocator ------------------------------------------------

namespace {

constexpr int kVoiceEnvelope = 2, kVoiceProbe = 3;

// Source, allocator, one voice holding the envelope (slaves: pin 19 from source output 3),
// probe.
struct VoiceEnvelope {
  explicit VoiceEnvelope(bool slave = false)
      : g(table(slave), {{kAllocatorType, kAllocatorType, createOutsideVoices<TestAllocator>}}) {}
  static LayoutTable table(bool slave) {
    LayoutTable t;
    t.module(kSignalSource, {tagLink(0, kAudioTag), tagLink(2, kLevelTag), tagLink(3, kSlaveTag)});
    t.module(kAllocatorType).group(1);
    std::vector<QX_DSPLink> links{moduleLink(E::kInAudio, kSignalSource, 0),
                                  moduleLink(E::kInLevel, kSignalSource, 2),
                                  tagLink(E::kInTrigger, pinTag(E::kInTrigger)),
                                  tagLink(E::kInHold, pinTag(E::kInHold)),
                                  tagLink(E::kInDecay, pinTag(E::kInDecay))};
    if (slave) links.push_back(moduleLink(E::kInSlave, kSignalSource, 3));
    addModule(t, kVoiceEnvelopeType, links);
    t.groupEnd();
    t.module(kProbe, {moduleLink(0, kVoiceEnvelopeType, E::kOutAudio)});
    return t.end();
  }
  TestAllocator& allocator() const { return *moduleAt<TestAllocator>(*g.e, 1); }
  E& envelope() const { return *moduleAt<E>(*g.e, kVoiceEnvelope); }
  void startVoice() {
    allocator().voiceFlags[0] = VA::kPlaying | 60;
    allocator().Voice_ON(0);
  }
  bool voiceOff() const { return g.runState(kVoiceEnvelope) & VA::kVoiceOff; }
  MixedGraph g;
};

}  // namespace

TEST(VoiceEnvelope, EndsItsVoiceAfterTheZerosOfItsHold) {
  VoiceEnvelope v;
  v.startVoice();
  v.g.render(withUnit({pinAt(1, E::kInHold, 1.0f), pinAt(1, E::kInDecay, 1.0f), triggerAt(100)}), 100 + 884);
  EXPECT_FALSE(v.voiceOff()) << "decayed, zeros being written";
  v.g.render({}, 256);
  EXPECT_FALSE(v.voiceOff());
  v.g.render({}, 128);
  EXPECT_TRUE(v.voiceOff());
  EXPECT_EQ(v.allocator().voiceFlags[0], VA::kFree);
  // The next note starts it again from a ring that holds zeros before its trigger.
  v.startVoice();
  const uint64_t t = v.g.now() + 50;
  const auto out = v.g.render({triggerAt(t)}, 100)[0];
  for (int i = 0; i < 50; ++i) ASSERT_EQ(out[i], 0.0f);
  EXPECT_EQ(out[50], 1.0f);
}

// All-notes-off: from the next run a linear fall over 19 ms (837.9 samples at 44.1 kHz)
// without the curve, announced live; a ring of zeros (countdown 837 + blockSize), the
// constant announced, and the voice ends.
TEST(VoiceEnvelope, AllNotesOffFadesOver19msAndEndsTheVoice) {
  VoiceEnvelope v;
  v.startVoice();
  v.g.render(withUnit({pinAt(1, E::kInHold, 1000.0f), triggerAt(10)}), 128 * 3);
  v.envelope().All_Notes_Off();
  const uint64_t fadeStart = v.g.now();
  const auto out = v.g.render({}, 837 + 127)[0];
  for (int i = 0; i < 837; i += 11)
    ASSERT_NEAR(out[i], 1.0 - (i + 1) / (44100 * 0.019), 2e-5) << i;
  for (int i = 837; i < 837 + 127; ++i) ASSERT_EQ(out[i], 0.0f) << i;
  EXPECT_FALSE(v.voiceOff()) << "one sample of the countdown left";
  v.g.render({}, 1);
  EXPECT_TRUE(v.voiceOff());
  EXPECT_EQ(v.allocator().voiceFlags[0], VA::kFree);
  const auto announced = appliedTo(kVoiceProbe, 0);
  ASSERT_GE(announced.size(), 2u);
  EXPECT_EQ(announced[announced.size() - 2].active, 1) << "live from the trigger on";
  EXPECT_EQ(announced.back().active, 0);
  EXPECT_EQ(announced.back().time, fadeStart + 837 + 127) << "at the run that ends the countdown";
}

// With slaves linked it waits until every slave has announced a constant 0.
TEST(VoiceEnvelope, WaitsForItsSlaves) {
  VoiceEnvelope v(true);
  v.startVoice();
  v.g.render(withUnit({liveAt(2, kSlaveTag, 0.5f), pinAt(1, E::kInHold, 0.0f), pinAt(1, E::kInDecay, 0.5f),
                       triggerAt(10)}),
             2000);
  EXPECT_FALSE(v.voiceOff()) << "a live slave";
  uint64_t t = v.g.now() + 10;
  v.g.render({valueAt(t, kSlaveTag, 0.25f)}, 500);
  EXPECT_FALSE(v.voiceOff()) << "a constant slave of 0.25";
  t = v.g.now() + 10;
  v.g.render({valueAt(t, kSlaveTag, 0.0f)}, 100);
  EXPECT_TRUE(v.voiceOff()) << "every slave a constant 0";
  EXPECT_EQ(v.allocator().voiceFlags[0], VA::kFree);
}
