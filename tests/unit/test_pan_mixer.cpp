// The pan mixer as the last module of small tables: a signal source gives each channel's
// signal, pan and level, tags its pair, law, squaring and the pairs cleared; the host
// outputs are the mixer's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "QX_DSP_Pan_Multi.h"
#include "host_fixture.h"
#include "mixed_graph.h"

using namespace dwtest;
using P = QX_DSP_Pan_Multi;

namespace {

constexpr int kSourceTag = 2400;  // + source output: signals 0..3, pans 4..7, levels 8..11
constexpr int kPairTag = 2430;    // + channel
constexpr int kLawTag = 2461, kSquaringTag = 2462, kClearedTag = 2463;
constexpr int kMixer = 1;
constexpr int kChannels = 4;

int16_t signalTag(int k) { return static_cast<int16_t>(kSourceTag + k); }
int16_t panTag(int k) { return static_cast<int16_t>(kSourceTag + 4 + k); }
int16_t levelTag(int k) { return static_cast<int16_t>(kSourceTag + 8 + k); }
TagEvent intAt(uint64_t at, int tag, int32_t v) { return {at, tag, static_cast<float>(v), v}; }

struct Links {
  bool pan = true, level = true;
};

// Channels 0..3, each with its signal, pan and level from the source (unless left out).
LayoutTable mixerTable(Links links = {}) {
  LayoutTable t;
  std::vector<QX_DSPLink> source;
  for (int j = 0; j < 12; ++j) source.push_back(tagLink(static_cast<uint8_t>(j), signalTag(j)));
  addModule(t, kSignalSource, source);
  std::vector<QX_DSPLink> mixer;
  for (int k = 0; k < kChannels; ++k) {
    mixer.push_back(moduleLink(static_cast<uint8_t>(P::kInSignal + k), kSignalSource, static_cast<uint8_t>(k)));
    if (links.pan)
      mixer.push_back(moduleLink(static_cast<uint8_t>(P::kInPan + k), kSignalSource, static_cast<uint8_t>(4 + k)));
    if (links.level)
      mixer.push_back(moduleLink(static_cast<uint8_t>(P::kInLevel + k), kSignalSource, static_cast<uint8_t>(8 + k)));
    mixer.push_back(tagLink(static_cast<uint8_t>(P::kInPair + k), static_cast<int16_t>(kPairTag + k)));
  }
  mixer.push_back(tagLink(P::kInPanLaw, kLawTag));
  mixer.push_back(tagLink(P::kInLevelSquaring, kSquaringTag));
  mixer.push_back(tagLink(P::kInPairsCleared, kClearedTag));
  addModule(t, 6284, mixer);
  return t.end();
}

// Every pair cleared each run, each channel on its pair, the given law.
std::vector<TagEvent> setup(std::vector<int> pairs = {0, 0, 0, 0}, int law = 0) {
  std::vector<TagEvent> ev{intAt(1, kClearedTag, 8), intAt(1, kLawTag, law)};
  for (int k = 0; k < kChannels; ++k) ev.push_back(intAt(1, kPairTag + k, pairs[static_cast<size_t>(k)]));
  return ev;
}

// Channel k: a live signal of amplitude 0.5 around `offset`, a constant pan and level.
void addChannel(std::vector<TagEvent>& ev, int k, float pan, float level, uint64_t at = 2) {
  ev.push_back(liveAt(at, signalTag(k), 0.1f * static_cast<float>(k), 500));
  ev.push_back(valueAt(at, panTag(k), pan));
  ev.push_back(valueAt(at, levelTag(k), level));
}

double signalOf(int k, uint64_t t) { return 0.1 * k + 0.5 * SignalSource::liveWiggle(k, t); }

}  // namespace

TEST(PanMixer, LawsAtLeftCentreAndRight) {
  const struct {
    int law;
    float pan;
    double left, right;
  } cases[] = {{0, -0.5f, 1.0, 0.0},  {0, 0.0f, 0.5, 0.5},   {0, 0.5f, 0.0, 1.0},
               {1, -0.5f, 1.0, 0.0},  {1, 0.0f, 0.75, 0.75}, {1, 0.5f, 0.0, 1.0},
               {0, 0.25f, 0.25, 0.75}, {7, 0.25f, 0.25 * 0.75 + 0.25, 0.75 + 0.25 * 0.75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "law " << c.law << ", pan " << c.pan);
    MixedGraph g(mixerTable());
    auto ev = setup({0, 0, 0, 0}, c.law);
    addChannel(ev, 1, c.pan, 0.5f);
    const auto out = g.render(ev, 400);
    for (uint64_t t = 2; t <= 400; t += 9) {
      ASSERT_NEAR(out[0][t - 1], c.left * 0.5 * signalOf(1, t), 1e-6) << t;
      ASSERT_NEAR(out[1][t - 1], c.right * 0.5 * signalOf(1, t), 1e-6) << t;
    }
  }
}

// Pair j reaches outputs 2j and 2j + 1 only; channels on one pair add; the others are 0.
TEST(PanMixer, PairsRouteAndAdd) {
  MixedGraph g(mixerTable());
  auto ev = setup({3, 3, 7, 3});
  addChannel(ev, 0, -0.5f, 1.0f);
  addChannel(ev, 1, 0.5f, 0.5f);
  addChannel(ev, 2, 0.0f, 2.0f);
  addChannel(ev, 3, -0.5f, 1.0f);
  const auto out = g.render(ev, 300);
  for (uint64_t t = 2; t <= 300; ++t) {
    ASSERT_NEAR(out[6][t - 1], signalOf(0, t) + signalOf(3, t), 1e-6);
    ASSERT_NEAR(out[7][t - 1], 0.5 * signalOf(1, t), 1e-6);
    ASSERT_NEAR(out[14][t - 1], signalOf(2, t), 1e-6);
    ASSERT_NEAR(out[15][t - 1], signalOf(2, t), 1e-6);
    for (int ch : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13}) ASSERT_EQ(out[ch][t - 1], 0.0f) << ch;
  }
}

// A pair change stamped at ring position 4m + 2 takes effect at that very sample, the old
// pair silent from there, alike for every host block length; a law change too.
TEST(PanMixer, PairAndLawChangesActAtTheirSample) {
  const uint64_t change = 1 + 4 * 9 + 2;
  const struct {
    const char* what;
    TagEvent event;
  } cases[] = {{"pair", intAt(change, kPairTag + 0, 2)}, {"law", intAt(change, kLawTag, 1)}};
  for (const auto& c : cases) {
    std::vector<std::vector<float>> reference;
    for (int hostBlock : {128, 37, 3}) {
      SCOPED_TRACE(testing::Message() << c.what << ", blocks of " << hostBlock);
      MixedGraph g(mixerTable());
      auto ev = setup();
      addChannel(ev, 0, 0.0f, 1.0f);
      ev.push_back(c.event);
      const auto out = g.render(ev, 200, hostBlock);
      for (uint64_t t = 2; t < 200; ++t) {
        const bool after = t >= change;
        const double half = 0.5 * signalOf(0, t), analog = 0.75 * signalOf(0, t);
        if (c.event.tag == kLawTag) {
          ASSERT_NEAR(out[0][t - 1], after ? analog : half, 1e-6) << t;
        } else {
          ASSERT_NEAR(out[0][t - 1], after ? 0.0 : half, 1e-6) << t;
          ASSERT_NEAR(out[4][t - 1], after ? half : 0.0, 1e-6) << t;
        }
      }
      if (reference.empty()) reference = out;
      else EXPECT_EQ(out, reference);
    }
  }
}

// A constant 0 signal or a constant 0 level skips the channel (a NaN pan never reaches
// the outputs); a NaN product does not skip.
TEST(PanMixer, SilentChannelsAreSkippedNaNIsNot) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    float signal, level;
    bool skipped;
  } cases[] = {{"signal 0", 0.0f, 1.0f, true}, {"level 0", 0.7f, 0.0f, true}, {"NaN signal", nan, 1.0f, false},
               {"NaN level", 0.7f, nan, false}};
  for (const auto& c : cases) {
    MixedGraph g(mixerTable());
    auto ev = setup();
    ev.push_back(valueAt(2, signalTag(0), c.signal));
    ev.push_back(valueAt(2, levelTag(0), c.level));
    ev.push_back({2, panTag(0), nan, 0});
    const auto out = g.render(ev, 200);
    EXPECT_EQ(std::isnan(out[0][150]), !c.skipped) << c.what;
    if (c.skipped) {
      EXPECT_EQ(out[0][150], 0.0f) << c.what;
    }
  }
}

// Squared levels; a pair outside 0..9 is not taken; more pairs to clear than exist clears
// the ten; without pan and level links a channel sits in the middle and is silent.
TEST(PanMixer, SquaringPairRangeAndUnlinkedInputs) {
  {
    MixedGraph g(mixerTable());
    auto ev = setup({1, 0, 0, 0});
    ev.push_back(intAt(1, kSquaringTag, 1));
    ev.push_back(intAt(1, kClearedTag, 99));
    addChannel(ev, 0, 0.5f, 0.5f);
    ev.push_back(intAt(100, kPairTag, 12));
    ev.push_back(intAt(150, kPairTag, -1));
    const auto out = g.render(ev, 200);
    for (uint64_t t = 2; t <= 200; t += 3) ASSERT_NEAR(out[3][t - 1], 0.25 * signalOf(0, t), 1e-6) << t;
  }
  {
    MixedGraph g(mixerTable({.pan = false}));
    auto ev = setup();
    ev.push_back(liveAt(2, signalTag(0), 0.0f, 500));
    ev.push_back(valueAt(2, levelTag(0), 1.0f));
    const auto out = g.render(ev, 100);
    EXPECT_NEAR(out[0][50], 0.5 * signalOf(0, 51), 1e-6) << "no pan link: the middle";
    EXPECT_NEAR(out[1][50], 0.5 * signalOf(0, 51), 1e-6);
  }
  {
    MixedGraph g(mixerTable({.level = false}));
    auto ev = setup();
    ev.push_back(liveAt(2, signalTag(0), 0.0f, 500));
    ev.push_back(liveAt(2, levelTag(0), 1.0f));
    const auto out = g.render(ev, 100);
    EXPECT_TRUE(allSilent(out)) << "no level link: silent";
  }
}

TEST(PanMixer, TwentyAlignedOutputsAndTheChannelCount) {
  MixedGraph g(mixerTable(), {}, 100);
  auto* m = dynamic_cast<P*>(g.e->graph.modules[kMixer]);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->channelCount(), kChannels);
  for (int16_t pin = 0; pin < P::kBufferedOutputs; ++pin) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m->GetOutputBufferPtr(pin)) % 16, 0u) << pin;
    EXPECT_EQ(m->GetOutputBufferPtr(pin) - m->GetOutputBufferPtr(0), pin * 108) << pin;
  }
}
