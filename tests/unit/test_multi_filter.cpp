// The multimode filter's frame on small tables: a signal source gives its audio and pin
// 29, tags its type and switches, a probe reads both outputs; the voice filter sits in a
// one-voice group of a test allocator, whose voice it ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QX_DSP_Multi_Filter.h"
#include "mixed_graph.h"

using namespace dwtest;
using F = QX_DSP_Multi_Filter;
using VA = QX_VoiceAllocator;

namespace {

constexpr int kLayerFilterType = 6643;
constexpr int kVoiceFilterType = 6669;
constexpr int kAllocatorType = 6811;
constexpr int kAudioTag = 2400, kRightTag = 2401, kAwakeTag = 2403;
constexpr int kPinTag = 2410;  // + filter pin

int16_t pinTag(int pin) { return static_cast<int16_t>(kPinTag + pin); }
TagEvent pinAt(uint64_t at, int pin, int32_t v) { return {at, pinTag(pin), static_cast<float>(v), v}; }

struct Options {
  bool voiceFilter = false;  // in a one-voice group, with the allocator
  bool stereo = false;
  bool holdAwake = false;    // pin 29 from source output 3
  std::vector<int> tagPins{F::kInType};
};

// Modules: source 0, [allocator 1,] filter, probe.
LayoutTable filterTable(const Options& o) {
  LayoutTable t;
  t.module(kSignalSource, {tagLink(0, kAudioTag), tagLink(1, kRightTag), tagLink(3, kAwakeTag)});
  if (o.voiceFilter) t.module(kAllocatorType).group(1);
  const int type = o.voiceFilter ? kVoiceFilterType : kLayerFilterType;
  std::vector<QX_DSPLink> links{moduleLink(F::kInAudio, kSignalSource, 0)};
  if (o.stereo) links.push_back(moduleLink(F::kInAudioRight, kSignalSource, 1));
  if (o.holdAwake) links.push_back(moduleLink(F::kInHoldAwake, kSignalSource, 3));
  for (int pin : o.tagPins) links.push_back(tagLink(static_cast<uint8_t>(pin), pinTag(pin)));
  addModule(t, type, links);
  if (o.voiceFilter) t.groupEnd();
  t.module(kProbe, {moduleLink(0, static_cast<int16_t>(type), F::kOutAudio),
                    moduleLink(1, static_cast<int16_t>(type), F::kOutAudioRight)});
  return t.end();
}

struct Filter {
  explicit Filter(const Options& o)
      : options(o), g(filterTable(o), {{kAllocatorType, kAllocatorType, createOutsideVoices<TestAllocator>}}) {}
  int filterIndex() const { return options.voiceFilter ? 2 : 1; }
  int probeIndex() const { return filterIndex() + 1; }
  TestAllocator& allocator() const { return *moduleAt<TestAllocator>(*g.e, 1); }
  void startVoice() {
    allocator().voiceFlags[0] = VA::kPlaying | 60;
    allocator().Voice_ON(0);
  }
  bool voiceOff() const { return g.runState(filterIndex()) & VA::kVoiceOff; }
  bool asleep() const { return g.runState(filterIndex()) & QX_ModuleBase::kAsleep; }
  std::vector<int16_t> announcedFlags() const {
    std::vector<int16_t> a;
    for (const Received& r : appliedTo(probeIndex(), 0)) a.push_back(r.active);
    return a;
  }
  Options options;
  MixedGraph g;
};

}  // namespace

// Every type copies its input exactly for now, announces what it copies and announces a
// constant input again at each change, so readers take the new value.
TEST(MultiFilter, EveryTypeCopiesItsInputAndItsAnnouncements) {
  for (int type : {0, 1, 5, 8, 17, 31, 47, 99, -2}) {
    SCOPED_TRACE(type);
    Filter f({});
    const auto out = f.g.render({pinAt(5, F::kInType, type), liveAt(20, kAudioTag, 0.1f, 700),
                                 valueAt(300, kAudioTag, 0.4f), valueAt(400, kAudioTag, -0.2f)},
                                600);
    for (uint64_t t = 20; t < 300; ++t)
      ASSERT_EQ(out[0][t - 1], 0.1f + 0.7f * SignalSource::liveWiggle(0, t)) << t;
    EXPECT_EQ(out[0][350], 0.4f);
    EXPECT_EQ(out[0][450], -0.2f);
    std::vector<uint64_t> constants;
    for (const Received& r : appliedTo(f.probeIndex(), 0))
      if (r.active == 0 && r.time >= 300) constants.push_back(r.time);
    EXPECT_EQ(constants, (std::vector<uint64_t>{300, 400}));
    for (float v : out[1]) ASSERT_EQ(v, 0.0f) << "a mono filter never writes output 1";
  }
}

// The voice filter copies until its input is constant, sleeps a hold period later and
// ends its voice; a live input of zeros keeps the voice; while pin 29 is live it waits,
// and the message that makes pin 29 constant lets the next run end the voice.
TEST(MultiFilter, VoiceFilterEndsItsVoiceOnceItsInputIsConstant) {
  Filter f({.voiceFilter = true, .holdAwake = true});
  f.startVoice();
  f.g.render({valueAt(2, kAwakeTag, 0.0f), liveAt(10, kAudioTag, 0.0f, 0)}, 1000);
  EXPECT_FALSE(f.voiceOff()) << "live zeros are still live";
  uint64_t t = f.g.now() + 10;
  f.g.render({valueAt(t, kAudioTag, 0.0f)}, 128);
  EXPECT_FALSE(f.voiceOff()) << "within the hold";
  f.g.render({}, 128);
  EXPECT_TRUE(f.voiceOff());
  EXPECT_EQ(f.allocator().voiceFlags[0], VA::kFree);

  f.startVoice();
  t = f.g.now() + 10;
  f.g.render({liveAt(t, kAwakeTag, 1.0f), liveAt(t, kAudioTag, 0.3f, 100), valueAt(t + 100, kAudioTag, 0.0f)},
             1000);
  EXPECT_FALSE(f.voiceOff()) << "pin 29 live: it waits";
  EXPECT_FALSE(f.asleep()) << "awake, writing nothing";
  t = f.g.now() + 10;
  f.g.render({valueAt(t, kAwakeTag, 0.0f)}, 128);
  EXPECT_TRUE(f.voiceOff());
  EXPECT_TRUE(f.asleep());
}

// Both switches at 0: zeros announced as constant, then sleep; a switch back on copies
// again from its message's sample.
TEST(MultiFilter, SwitchesOffGiveZerosAndSleep) {
  Filter f({.tagPins = {F::kInType, F::kInSwitchA, F::kInSwitchB}});
  const auto out = f.g.render({pinAt(1, F::kInSwitchA, 1), liveAt(10, kAudioTag, 0.5f, 100),
                               pinAt(200, F::kInSwitchA, 0)},
                              600);
  EXPECT_NE(out[0][198], 0.0f);
  for (size_t i = 199; i < out[0].size(); ++i) ASSERT_EQ(out[0][i], 0.0f) << i + 1;
  EXPECT_TRUE(f.asleep());
  EXPECT_EQ(f.announcedFlags().back(), 0);
  const uint64_t on = f.g.now() + 33;
  const auto again = f.g.render({pinAt(on, F::kInSwitchB, 1)}, 100);
  EXPECT_EQ(again[0][32], 0.0f);
  EXPECT_EQ(again[0][33], 0.5f + 0.1f * SignalSource::liveWiggle(0, on));
  EXPECT_EQ(f.announcedFlags().back(), 1);
}

// Pin 20 exchanges the outputs of a stereo filter and is ignored by a mono one.
TEST(MultiFilter, SwapOutputsOnlyWhenStereo) {
  for (bool stereo : {false, true}) {
    Filter f({.stereo = stereo, .tagPins = {F::kInType, F::kInSwapOutputs}});
    const auto out = f.g.render({valueAt(10, kAudioTag, 0.25f), valueAt(10, kRightTag, -0.5f),
                                 pinAt(100, F::kInSwapOutputs, 1), pinAt(200, F::kInSwapOutputs, 0)},
                                300);
    EXPECT_EQ(out[0][50], 0.25f) << stereo;
    EXPECT_EQ(out[1][50], stereo ? -0.5f : 0.0f);
    EXPECT_EQ(out[0][150], stereo ? -0.5f : 0.25f);
    EXPECT_EQ(out[1][150], stereo ? 0.25f : 0.0f);
    EXPECT_EQ(out[0][250], 0.25f);
  }
}

// Ten outputs in one block: each on a 16-byte boundary, 4 x ((maxBlock + 8) / 4) floats
// apart, so the coefficient arrays hold a ring with spare floats.
TEST(MultiFilter, TenAlignedOutputs) {
  for (int block : {1, 37, 128}) {
    MixedGraph g(filterTable({}), {}, block);
    QX_ModuleBase* m = g.e->graph.modules[1];
    const ptrdiff_t length = 4 * ((block + 8) / 4);
    for (int16_t pin = 0; pin < F::kOutputs; ++pin) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(m->GetOutputBufferPtr(pin)) % 16, 0u) << pin;
      EXPECT_EQ(m->GetOutputBufferPtr(pin) - m->GetOutputBufferPtr(0), pin * length) << pin;
    }
  }
}
