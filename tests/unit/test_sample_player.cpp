// The sample player on small elements: the interpolation kinds of every format, the copy
// path at unity and when a note takes it, start offsets, loops and the end of a note,
// positions that leave the entry, the notices, and what a trigger or a null element does
// to a note that plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "player_rig.h"

using namespace dwtest;
using P = QX_DSP_DFD_Inst_SamplePlayback;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Values between -0.9 and 0.9 that no low polynomial fits, the same on every machine.
std::vector<float> roughSamples(size_t n, uint32_t seed) {
  std::vector<float> s(n);
  for (float& v : s) {
    seed = seed * 1664525u + 1013904223u;
    v = 0.9f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
  }
  return s;
}

// One channel of an entry as the player reads it (16-bit through the player's scale).
std::vector<float> channelOf(const dwkit::Entry& e, int channel) {
  std::vector<float> v;
  for (int f = 0; f < e.frames; ++f) {
    const size_t i = static_cast<size_t>(f) * e.channels + channel;
    if (e.sixteenBit) {
      int16_t s;
      std::memcpy(&s, e.data.data() + 2 * i, 2);
      v.push_back(static_cast<float>(s) * P::kSixteenBitScale);
    } else {
      float s;
      std::memcpy(&s, e.data.data() + 4 * i, 4);
      v.push_back(s);
    }
  }
  return v;
}

// The kinds' values in double, from the frames around f (zeros outside the entry). The
// two Hermite kinds are checked against the textbook form of their common polynomial.
double expectedValue(int kind, const std::vector<float>& d, int64_t f, double x) {
  auto y = [&](int k) {
    const int64_t i = f + k;
    return i >= 0 && i < static_cast<int64_t>(d.size()) ? static_cast<double>(d[static_cast<size_t>(i)]) : 0.0;
  };
  const double ym2 = y(-2), ym1 = y(-1), y0 = y(0), y1 = y(1), y2 = y(2), y3 = y(3);
  switch (kind) {
    case P::kNone: return y0;
    case P::kSpline5: {
      const double a1 = 16 * (y1 - ym1) + 2 * (ym2 - y2);
      const double a2 = 16 * (y1 + ym1) - ym2 - 30 * y0 - y2;
      const double a3 = 66 * y1 - 70 * y0 - 33 * y2 + 39 * ym1 + 7 * y3 - 9 * ym2;
      const double a4 = 126 * y0 - 124 * y1 + 61 * y2 - 64 * ym1 - 12 * y3 + 13 * ym2;
      const double a5 = 50 * (y1 - y0) + 25 * (ym1 - y2) + 5 * (y3 - ym2);
      return y0 + x / 24 * (a1 + x * (a2 + x * (a3 + x * (a4 + x * a5))));
    }
    case P::kCubicHermite:
    case P::kHermite4pt3o:
      return y0 + 0.5 * x * (y1 - ym1 + x * (2 * ym1 - 5 * y0 + 4 * y1 - y2 + x * (3 * (y0 - y1) + y2 - ym1)));
    default: return y0 + (y1 - y0) * x;
  }
}

std::vector<float> times1024(const std::vector<float>& v, size_t from, size_t n) {
  std::vector<float> r;
  for (size_t i = from; i < from + n; ++i) r.push_back(v[i] * 1024.0f);
  return r;
}

bool allZero(const std::vector<float>& v, size_t from, size_t to) {
  for (size_t i = from; i < to && i < v.size(); ++i)
    if (v[i] != 0.0f) return false;
  return true;
}

}  // namespace

// Every routine at the fractions of a step of 0.3125 frames (all sixteenths, each frame
// from its start): each kind's formula, each channel read on its own, the neighbours of
// the first frames read as zeros. Kind 7 is no kind and plays linear.
TEST(SamplePlayer, EveryRoutineFollowsItsFormula) {
  const int kinds[] = {P::kNone, P::kLinear, P::kSpline5, P::kCubicHermite, P::kHermite4pt3o, 7};
  for (int channels : {1, 2}) {
    for (bool sixteenBit : {false, true}) {
      const std::vector<float> s = roughSamples(64 * static_cast<size_t>(channels), 7u + channels);
      const dwkit::Entry e = sixteenBit ? dwkit::entry16(s, channels) : dwkit::entryFloat(s, channels);
      const std::vector<float> left = channelOf(e, 0), right = channelOf(e, channels - 1);
      for (int kind : kinds) {
        PlayerRig rig(elementOf({e}));
        rig.toPlayer(1, P::kInInterpolation, kind);
        rig.note(1);
        rig.rate(1, 0.03125f);  // step 0.3125
        const auto out = rig.render(160);
        for (int i = 0; i < 150; ++i) {
          const double pos = 0.3125 * i;
          const auto f = static_cast<int64_t>(pos);
          const std::string where = std::to_string(channels) + " ch, " + (sixteenBit ? "16" : "32") +
                                    "-bit, kind " + std::to_string(kind) + ", sample " + std::to_string(i);
          ASSERT_NEAR(out[0][i], expectedValue(kind, left, f, pos - f), 5e-5) << where;
          ASSERT_NEAR(out[1][i], expectedValue(kind, right, f, pos - f), 5e-5) << where;
        }
      }
    }
  }
}

// The 16-bit extremes, through the copy path (a first note at the open's unity) and the
// stepped one.
TEST(SamplePlayer, SixteenBitExtremes) {
  dwkit::Entry e;
  e.frames = 3;
  e.sixteenBit = true;
  for (int16_t v : {int16_t{-32768}, int16_t{32767}, int16_t{0}}) {
    e.data.push_back(static_cast<uint8_t>(v & 0xFF));
    e.data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  for (bool stepped : {false, true}) {
    PlayerRig rig(elementOf({e}));
    rig.toPlayer(1, P::kInInterpolation, P::kNone);
    rig.note(1);
    if (stepped) rig.rate(1, 0.03125f);
    const auto out = rig.render(16);
    const size_t second = stepped ? 4 : 1;  // the first sample at frame 1
    EXPECT_NEAR(out[0][0], -0.999980f, 1e-6) << stepped;
    EXPECT_FLOAT_EQ(out[0][0], -32768.0f * P::kSixteenBitScale);
    EXPECT_NEAR(out[0][second], 0.999949f, 1e-6) << stepped;
    EXPECT_FLOAT_EQ(out[1][second], 32767.0f * P::kSixteenBitScale);
  }
}

// An entry recorded at 48,000 Hz steps 48/44.1 frames per sample at rate 0.1; one at the
// engine's rate gives its frames exactly, in its first note and in the next.
TEST(SamplePlayer, EntryRateSetsTheStep) {
  PlayerRig rig(elementOf({rampEntry(2000, 48000), rampEntry(2000, 44100)}));
  rig.note(1);
  rig.rate(1, 0.1f);
  for (uint64_t t : {1001u, 1501u}) {
    rig.toPlayer(t - 1, P::kInEntry, 1);
    rig.note(t);
    rig.rate(t, 0.1f);
  }
  const auto out = rig.render(2000);
  for (int i = 1; i < 900; ++i) ASSERT_NEAR(1024.0f * (out[0][i] - out[0][i - 1]), 1.0884, 1e-3) << i;
  EXPECT_NEAR(1024.0f * out[0][899], 899 * 48000.0 / 44100.0, 0.01);
  for (int note : {1000, 1500})
    for (int k = 0; k < 500; ++k) ASSERT_EQ(out[0][note + k], k / 1024.0f) << note << " + " << k;
}

// A step inside 0.9998 .. 1.0001 waits for the next note to copy frames; one outside
// the band stops the copying at its sample, and the next note does not copy either. On the ramp an output x 1024 is the position.
TEST(SamplePlayer, UnityBandTakesEffectAtTheNextTrigger) {
  PlayerRig rig(elementOf({rampEntry(2000)}));
  rig.note(1);
  rig.rate(1, 0.10002f);    // step 1.0002: no copying, now
  rig.rate(201, 0.100005f);  // step 1.00005: copying from the next note
  rig.note(401);
  rig.rate(401, 0.100005f);
  rig.rate(601, 0.10002f);  // outside again: this note stops copying at once
  rig.note(801);            // and the next one does not copy
  const auto out = rig.render(1000);
  const float outside = 0.10002f * 10.0f, inside = 0.100005f * 10.0f;
  double pos = 0;
  for (int i = 0; i < 400; ++i) {
    ASSERT_NEAR(1024.0f * out[0][i], pos, 2e-3) << i;
    pos += i < 200 ? outside : inside;
  }
  EXPECT_GT(std::abs(1024.0f * out[0][399] - 399.0f), 0.04f) << "the first note interpolates throughout";
  for (int k = 0; k < 200; ++k) ASSERT_EQ(out[0][400 + k], k / 1024.0f) << k;
  pos = 200;
  for (int i = 600; i < 800; ++i, pos += outside) ASSERT_NEAR(1024.0f * out[0][i], pos, 2e-3) << i;
  pos = 0;
  for (int i = 800; i < 1000; ++i, pos += outside) ASSERT_NEAR(1024.0f * out[0][i], pos, 2e-3) << i;
}

// Input 4's float x 10 is milliseconds of the entry's own frames. A start at or past the
// end gives zeros and ends the note in its first run, or starts at frame 0 when looping;
// a start before frame 0 starts at frame 0. Through the copy path and the stepped one.
TEST(SamplePlayer, StartOffset) {
  struct Case {
    int frames;
    uint32_t rate;
    float offset;
    bool loop;
    double firstPosition;  // -1: the note ends at once
  } cases[] = {
      {1000, 44100, 1.0f, false, 441}, {1000, 48000, 1.0f, false, 480}, {440, 44100, 1.0f, false, -1},
      {441, 44100, 1.0f, false, -1},   {442, 44100, 1.0f, false, 441},  {440, 44100, 1.0f, true, 0},
      {100, 44100, 1e30f, false, -1},  {100, 44100, 1e30f, true, 0},    {100, 44100, -1.0f, false, 0},
      {100, 44100, kNaN, false, -1},
  };
  for (const Case& c : cases) {
    for (bool stepped : {false, true}) {
      PlayerRig rig(elementOf({rampEntry(c.frames, c.rate)}));
      rig.toPlayer(1, P::kInStartOffset, 0, c.offset);
      rig.toPlayer(1, P::kInLoop, c.loop ? 1 : 0);
      rig.toPlayer(1, P::kInInterpolation, P::kNone);
      rig.note(1);
      if (stepped) rig.rate(1, 0.2f);  // two frames a sample and more
      const auto out = rig.render(256);
      const std::string where = std::to_string(c.frames) + " frames, offset " + std::to_string(c.offset) +
                                (c.loop ? ", loop" : "") + (stepped ? ", stepped" : ", copied");
      const auto live = rig.announced(P::kOutLeft);
      if (c.firstPosition < 0) {
        EXPECT_TRUE(allZero(out[0], 0, out[0].size())) << where;
        ASSERT_EQ(live.size(), 2u) << where;
        EXPECT_EQ(live[0].active, 1) << where;
        EXPECT_EQ(live[1].active, 0) << where;
        EXPECT_EQ(live[1].time, 129u) << where << ": the next run is silent and says so";
        continue;
      }
      EXPECT_FLOAT_EQ(1024.0f * out[0][0], static_cast<float>(c.firstPosition)) << where;
      const double next = c.firstPosition + (stepped ? 2 : 1);
      EXPECT_FLOAT_EQ(1024.0f * out[0][1], next < c.frames ? static_cast<float>(next) : 0.0f) << where;
    }
  }
}

// At the end a looping note reads frame 0 with the fraction it had, then goes on from
// frame 0 plus one step: the fraction is dropped at the wrap. The frame after the last
// is the block's zero padding. Without the loop the note ends there.
TEST(SamplePlayer, LoopWrapDropsTheFraction) {
  for (bool loop : {true, false}) {
    PlayerRig rig(elementOf({rampEntry(10)}));
    rig.toPlayer(1, P::kInLoop, loop ? 1 : 0);
    rig.note(1);
    rig.rate(1, 0.15625f);  // 1.5625 frames a sample
    const auto out = rig.render(12);
    const std::vector<float> expected =
        loop ? std::vector<float>{0, 1.5625f, 3.125f, 4.6875f, 6.25f, 7.8125f, 5.625f, 0.9375f, 1.5625f, 3.125f}
             : std::vector<float>{0, 1.5625f, 3.125f, 4.6875f, 6.25f, 7.8125f, 5.625f, 0, 0, 0};
    EXPECT_EQ(times1024(out[0], 0, 10), expected) << loop;
  }
}

// Whole frames at unity in runs of every length, split further by messages inside the
// host blocks: frames 0..99 once each, then zeros; a looping note cycles them.
TEST(SamplePlayer, UnityCopiesEveryFrameOnceAcrossRuns) {
  for (bool loop : {false, true}) {
    for (int hostBlock : {1, 7, 37, 128}) {
      PlayerRig rig(elementOf({rampEntry(100)}));
      rig.toPlayer(1, P::kInLoop, loop ? 1 : 0);
      rig.note(1);
      rig.rate(1, 0.1f);
      for (uint64_t t : {13u, 50u, 99u, 100u, 101u, 102u, 160u}) rig.toPlayer(t, P::kInEnable, 10, 1.0f);
      rig.note(301);  // the copy path again, from frame 0
      const auto out = rig.render(600, hostBlock);
      for (int start : {0, 300}) {
        for (int k = 0; k < 100; ++k)
          ASSERT_EQ(out[0][start + k], k / 1024.0f) << hostBlock << " " << start << " + " << k;
        if (!loop) {
          EXPECT_TRUE(allZero(out[0], start + 100, start + 300)) << hostBlock;
          continue;
        }
        for (int k = 0; k < 200; ++k)
          ASSERT_EQ(out[0][start + 100 + k], k % 100 / 1024.0f) << hostBlock << " " << start << " loops at " << k;
      }
    }
  }
}

// After the end: one constant announcement on each output, at least two rings of zeros,
// then sleep; the voice is ended only when input 19 asked for it.
TEST(SamplePlayer, EndOfNoteAnnouncesZerosSleepsAndEndsTheVoiceWhenAsked) {
  for (bool requested : {false, true}) {
    PlayerRig rig(elementOf({rampEntry(100)}));
    if (requested) rig.toPlayer(1, P::kInVoiceOffRequest, 0);
    rig.note(1);
    rig.render(1);
    uint64_t asleepAt = 0;
    std::vector<float> out;
    for (uint64_t t = 2; t < 1000 && !asleepAt; ++t) {
      out.push_back(rig.render(1, 1)[0][0]);
      if (rig.runState()) asleepAt = t;
    }
    ASSERT_NE(asleepAt, 0u);
    EXPECT_EQ(out[98], 99 / 1024.0f);
    EXPECT_TRUE(allZero(out, 99, out.size()));
    EXPECT_GE(asleepAt - 101 + 1, 2u * 128) << "zeros from sample 101 until it sleeps";
    for (int16_t pin : {P::kOutLeft, P::kOutRight}) {
      const auto live = rig.announced(pin);
      ASSERT_EQ(live.size(), 2u);
      EXPECT_EQ(live[0].active, 1);
      EXPECT_EQ(live[0].time, 1u);
      EXPECT_EQ(live[1].active, 0);
      EXPECT_EQ(live[1].time, 102u);
    }
    EXPECT_EQ((rig.runState() & QX_ModuleBase::kVoiceOff) != 0, requested);
    EXPECT_EQ((rig.runState() & QX_ModuleBase::kAsleep) != 0, true);
  }
}

// The notice goes to the module feeding input 29 or 30: its pin + 1, -1 at a start and 0
// at the stop. The user byte goes out on output 2 at each start.
TEST(SamplePlayer, NoticesAndTheUserByte) {
  for (int pin : {29, 30}) {
    dwkit::Entry e = rampEntry(50);
    e.userByte = 77;
    PlayerRigOptions options;
    options.noticePin = pin;
    PlayerRig rig(elementOf({e}), options);
    rig.note(1);
    rig.note(301);
    rig.render(600);
    const auto& r = rig.sink().records;
    ASSERT_EQ(r.size(), 4u) << pin;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(r[i].time, static_cast<uint64_t>(pin + 1));
      EXPECT_EQ(r[i].intValue, i % 2 == 0 ? P::kNoticeStart : P::kNoticeStop) << i;
      EXPECT_EQ(r[i].floatValue, 0.0f);
    }
    const auto user = rig.announced(P::kOutUserByte);
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[0].intValue, 77);
    EXPECT_EQ(user[0].time, 1u);
    EXPECT_EQ(user[1].time, 301u);
  }
}

// A trigger that finds nothing to play, a gate-off and a disabled player leave the note
// that plays as it would have played.
TEST(SamplePlayer, TriggersThatStartNothingLeaveTheNotePlaying) {
  dwkit::Entry empty = rampEntry(100);
  empty.empty = true;
  dwkit::Entry noFrames = rampEntry(100);
  noFrames.frames = 0;
  noFrames.data.clear();
  const dwkit::Entry threeChannels = dwkit::entryFloat(roughSamples(300, 3), 3);
  const dwkit::ElementSpec spec = elementOf({rampEntry(2000), empty, noFrames, threeChannels, rampEntry(100)});
  PlayerRigOptions options;
  options.unloadedEntries = {4};
  struct Case {
    const char* what;
    int16_t pin;
    int32_t intValue;
    float floatValue;
    int32_t triggerInt;
  } cases[] = {
      {"gate off", P::kInEnable, 10, 1.0f, 0},
      {"negative gate", P::kInEnable, 10, 1.0f, -10},
      {"disabled", P::kInEnable, 0, 0.0f, 10},
      {"disabled by NaN", P::kInEnable, 0, kNaN, 10},
      {"empty entry", P::kInEntry, 1, 0.1f, 10},
      {"no frames", P::kInEntry, 2, 0.2f, 10},
      {"three channels", P::kInEntry, 3, 0.3f, 10},
      {"unloaded entry", P::kInEntry, 4, 0.4f, 10},
      {"past the entry count", P::kInEntry, 5, 0.5f, 10},
      {"past the entry count, as 16 bits", P::kInEntry, 0x10005, 0.5f, 10},
  };
  PlayerRig plain(spec, options);
  plain.note(1);
  plain.rate(1, 0.07f);
  const auto expected = plain.render(1000, 37);
  for (const Case& c : cases) {
    PlayerRig rig(spec, options);
    rig.note(1);
    rig.rate(1, 0.07f);
    rig.toPlayer(300, c.pin, c.intValue, c.floatValue);
    rig.toPlayer(301, P::kInTrigger, c.triggerInt, static_cast<float>(c.triggerInt));
    EXPECT_EQ(rig.render(1000, 37), expected) << c.what;
  }
}

// Without an element, or before an entry number arrives, a trigger plays nothing and
// nothing is announced.
TEST(SamplePlayer, NothingToPlayWithoutElementOrEntryNumber) {
  for (bool element : {false, true}) {
    PlayerRigOptions options;
    options.sendElement = element;
    options.sendEntry = !element;
    PlayerRig rig(elementOf({rampEntry(100)}), options);
    rig.note(1);
    EXPECT_TRUE(allZero(rig.render(300)[0], 0, 300)) << element;
    EXPECT_TRUE(rig.announced(P::kOutLeft).empty()) << element;
    EXPECT_TRUE(rig.runState() & QX_ModuleBase::kAsleep) << element;
  }
}

// A null element silences a playing note from the sample it arrives at; triggers then
// play nothing until an element comes again.
TEST(SamplePlayer, NullElementSilencesFromItsSample) {
  PlayerRig rig(elementOf({rampEntry(2000)}));
  rig.note(1);
  rig.toPlayer(78, P::kInElement, 0, 0.0f, nullptr);
  rig.note(200);
  rig.toPlayer(400, P::kInElement, 0, 0.0f, &rig.descriptor);
  rig.note(500);
  const auto out = rig.render(700, 64);
  EXPECT_EQ(out[0][76], 76 / 1024.0f);
  EXPECT_TRUE(allZero(out[0], 77, 499));
  EXPECT_TRUE(allZero(out[1], 77, 499));
  EXPECT_EQ(out[0][499], 0.0f);
  EXPECT_EQ(out[0][500], 1 / 1024.0f);
  const auto live = rig.announced(P::kOutLeft);
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(live[1].time, 78u);
  EXPECT_EQ(live[1].active, 0);
  EXPECT_EQ(live[2].time, 500u);
}

// A live rate moves the position by its sample times the step ratio, sample by sample; a
// constant rate after it steps evenly on from where the live one left off.
TEST(SamplePlayer, LiveRateStepsByEachSampleOfItsBuffer) {
  PlayerRig rig(elementOf({rampEntry(4000)}));
  rig.note(1);
  rig.rate(1, 0.1f, true, 50);
  rig.rate(301, 0.2f);
  const auto out = rig.render(600, 37);
  double pos = 0;
  for (int i = 0; i < 600; ++i) {
    ASSERT_NEAR(1024.0f * out[0][i], pos, 2e-3) << i;
    const uint64_t t = static_cast<uint64_t>(i) + 1;
    pos += (t < 301 ? PlayerRig::liveRate(0.1f, 50, t) : 0.2f) * 10.0f;
  }
}

// A position below frame 0, or NaN, ends the note at that sample, looping or not.
TEST(SamplePlayer, PositionBelowFrameZeroOrNaNEndsTheNote) {
  struct Case {
    const char* what;
    float rate;
    bool live;
    size_t endsAt;  // the first silent sample
  } cases[] = {
      {"backwards", -0.1f, false, 45},  // from 44.1 one frame a sample: 0.1 is the last
      {"backwards, live", -0.1f, true, 45},
      {"NaN", kNaN, false, 1},
      {"NaN, live", kNaN, true, 1},
  };
  for (const Case& c : cases) {
    for (bool loop : {false, true}) {
      PlayerRig rig(elementOf({rampEntry(100)}));
      rig.toPlayer(1, P::kInStartOffset, 0, 0.1f);  // 1 ms: 44.1 frames
      rig.toPlayer(1, P::kInLoop, loop ? 1 : 0);
      rig.note(1);
      rig.rate(1, c.rate, c.live);
      const auto out = rig.render(256);
      EXPECT_NE(out[0][c.endsAt - 1], 0.0f) << c.what << (loop ? ", loop" : "");
      EXPECT_TRUE(allZero(out[0], c.endsAt, out[0].size())) << c.what << (loop ? ", loop" : "");
      const auto live = rig.announced(P::kOutLeft);
      ASSERT_FALSE(live.empty());
      EXPECT_EQ(live.back().active, 0) << c.what;
    }
  }
}

// A constant step that is no simple fraction (a 44,100 Hz entry at 48,000 Hz) from a start
// offset between frames, looping over the entry's end: every sample reads the position
// the one-by-one sum of the steps reaches, wraps included, in any run lengths.
TEST(SamplePlayer, ConstantStepFollowsTheSumOfItsSteps) {
  PlayerRigOptions options;
  options.sampleRate = 48000.0f;
  const dwkit::Entry ramp = rampEntry(300);
  const float step = 0.1f * (44100.0f / 48000.0f * 10.0f);
  std::vector<double> expected;
  double pos = 44100.0 * (static_cast<double>(0.37f) * 10.0) / 1000.0;
  for (int i = 0; i < 1000; ++i) {
    double base = pos;
    if (pos >= 300) base = 0, pos = pos - std::floor(pos);
    const auto f = static_cast<int64_t>(std::floor(pos));
    const double x = pos - static_cast<double>(f), y0 = f / 1024.0, y1 = f + 1 < 300 ? (f + 1) / 1024.0 : 0.0;
    expected.push_back(y0 + (y1 - y0) * x);
    pos = base + step;
  }
  for (int hostBlock : {128, 37, 1}) {
    PlayerRig rig(elementOf({ramp}), options);
    rig.toPlayer(1, P::kInStartOffset, 0, 0.37f);
    rig.toPlayer(1, P::kInLoop, 1);
    rig.note(1);
    rig.rate(1, 0.1f);
    const auto out = rig.render(1000, hostBlock);
    for (int i = 0; i < 1000; ++i) ASSERT_NEAR(out[0][i], expected[i], 1e-6) << "blocks of " << hostBlock << ", sample " << i;
  }
}

// A layer the crossfader gives no gain is left unwritten, yet its note moves on: with the
// control at either end and changing at samples inside the host's blocks, and player B's
// entry ending while unheard, the mix is the same sample for sample as when something
// reads player B's right output too (which keeps B writing), at unity (frames copied) and
// at a stepped rate, in host blocks of 128, 37 and 1.
TEST(SamplePlayer, AnUnheardLayerMovesOnUnwritten) {
  std::vector<float> a(3000), b(1200);
  for (size_t k = 0; k < a.size(); ++k) a[k] = static_cast<float>(k % 700) / 1024.0f;
  for (size_t k = 0; k < b.size(); ++k) b[k] = 0.5f - static_cast<float>(k) / 4096.0f;
  const dwkit::ElementSpec spec = elementOf({dwkit::entryFloat(a, 1), dwkit::entryFloat(b, 1)});
  for (float rate : {0.1f, 0.0731f}) {
    for (int hostBlock : {128, 37, 1}) {
      auto render = [&](bool listenToB) {
        LayerPairRig rig(spec, listenToB);
        rig.control(1, -0.5f);  // all A
        rig.note(3);
        rig.rate(3, rate);  // the step takes the rate of the note's entry
        rig.control(301, 0.0f);  // both, from a sample inside a block
        rig.control(555, 0.5f);  // all B
        rig.control(777, -0.5f);
        rig.note(1001);
        rig.rate(1001, rate);
        rig.control(2300, 0.25f);  // B's note has ended (at unity), unheard
        return rig.render(2600, hostBlock);
      };
      const auto mix = render(false), reference = render(true);
      const std::string where = "rate " + std::to_string(rate) + ", blocks of " + std::to_string(hostBlock);
      ASSERT_EQ(mix, reference) << where;
      EXPECT_NEAR(reference[600], b[rate == 0.1f ? 597 : 436], 1e-3) << where << ": B alone";
    }
  }
  // The control's first value waits in the crossfader's queue during the first block, so
  // B writes that one; from the second block on an unheard B leaves its ring as it was.
  for (bool listenToB : {false, true}) {
    LayerPairRig rig(spec, listenToB);
    rig.control(1, -0.5f);
    rig.note(3);
    rig.rate(3, 0.1f);
    rig.render(256);
    const float* ring = rig.graph->e->graph.modules[LayerPairRig::kPlayerB]->outputBuffers[P::kOutLeft];
    EXPECT_EQ(ring[2], listenToB ? b[128] : b[0]) << (listenToB ? "heard" : "unheard");
  }
}

// Notes, rate changes, a loop, a start offset and a new element at samples that fall
// anywhere in the host's blocks render alike whatever the blocks' length.
TEST(SamplePlayer, HostBlockLengthChangesNoSample) {
  const dwkit::ElementSpec spec =
      elementOf({rampEntry(700, 48000), dwkit::entry16(roughSamples(1200, 5), 2, 22050), rampEntry(90)});
  std::vector<std::vector<float>> reference;
  for (int hostBlock : {128, 1, 37, 100, 5}) {
    PlayerRig rig(spec);
    rig.toPlayer(1, P::kInInterpolation, P::kSpline5);
    rig.note(3);
    rig.rate(3, 0.13f, true, 40);
    rig.rate(250, 0.09f);
    rig.toPlayer(400, P::kInEntry, 1);
    rig.toPlayer(400, P::kInStartOffset, 0, 0.3f);
    rig.note(402);
    rig.rate(402, 0.1f);
    rig.rate(777, 0.1f, true, 90);
    rig.toPlayer(900, P::kInElement, 0, 0.0f, nullptr);
    rig.toPlayer(1001, P::kInElement, 0, 0.0f, &rig.descriptor);
    rig.toPlayer(1001, P::kInEntry, 2);
    rig.toPlayer(1001, P::kInLoop, 1);
    rig.note(1003);
    rig.rate(1003, 0.1f);
    const auto out = rig.render(1500, hostBlock);
    if (reference.empty()) reference = out;
    else EXPECT_EQ(out, reference) << "blocks of " << hostBlock;
  }
  EXPECT_FALSE(allZero(reference[1], 402, 777)) << "the stereo entry's right channel";
  EXPECT_NE(reference[0][402], reference[1][402]);
}
