// Module classes no layout of this product builds, on small tables: every type id of
// their ranges builds them; the sequencer relay, the sixteen-channel converter, the
// calculators and the MIDI velocity module.
#include <gtest/gtest.h>

#include <vector>

#include "QX_ControlModules.h"
#include "QX_DrumGraph.h"
#include "QX_HeadlessEditor.h"
#include "small_graph.h"
#include "voice_fixture.h"

using namespace dwtest;

namespace {

constexpr uint64_t kStart = 1025;  // a sub-block start well after the build
constexpr int kModule = 0, kProbeModule = 1;

template <class T>
void expectEveryIdBuilds(int first, int last) {
  for (int id = first; id <= last; ++id) {
    LayoutTable t;
    t.module(id).end();
    auto e = engineWith(t, QX_DrumweaveModules());
    ASSERT_EQ(e->graph.moduleCount, 1) << id;
    EXPECT_NE(dynamic_cast<T*>(e->graph.modules[0]), nullptr) << id;
    EXPECT_EQ(e->graph.modules[0]->typeId, id);
  }
}

// One module of the given type with the given links, then the probe, whose pin k reads
// the module's output outputs[k].
LayoutTable moduleAndProbe(int type, std::initializer_list<QX_DSPLink> links, std::vector<int> outputs) {
  LayoutTable t;
  t.module(type, links);
  t.module(kProbe);
  int n = 0;
  for (size_t k = 0; k < outputs.size(); ++k)
    t.records.back().links[n++] = moduleLink(static_cast<uint8_t>(k), static_cast<int16_t>(type),
                                             static_cast<uint8_t>(outputs[k]));
  t.records.back().links[n].inPin = qx::kLinksEnd;
  return t.end();
}

// What the probe applied on a pin from the start on.
std::vector<Received> sentOn(int pin) {
  std::vector<Received> got;
  for (const Received& r : appliedTo(kProbeModule, static_cast<int16_t>(pin)))
    if (r.time >= kStart) got.push_back(r);
  return got;
}

}  // namespace

TEST(ControlPeriphery, EveryTypeIdOfEachRangeBuildsItsClass) {
  expectEveryIdBuilds<QX_DSP_GUItoV_Glide>(6012, 6013);
  expectEveryIdBuilds<QX_DSP_GUI_Multi_ABxC>(6025, 6029);
  expectEveryIdBuilds<QX_DSP_Float_Converter>(6069, 6070);
  expectEveryIdBuilds<QX_DSP_Midi_Velocity>(6734, 6734);
  expectEveryIdBuilds<QX_DSP_Copy_Paste>(6747, 6763);
  expectEveryIdBuilds<QX_DSP_Drumweave_Control>(6765, 6765);
  expectEveryIdBuilds<QX_DSP_Midi_to_Poly>(6804, 6805);
}

TEST(ControlPeriphery, SequencerRelayPassesItsValueOnAtItsSample) {
  SmallGraph g(moduleAndProbe(6765, {}, {0}));
  g.runTo(kStart);
  g.queue(kModule, kStart + 17, QX_DSP_Drumweave_Control::kInValue, 0, 2.5f);
  g.queue(kModule, kStart + 30, 0, 0, 7.0f);  // pin 0 is no input
  g.queue(kModule, kStart + 40, QX_DSP_Drumweave_Control::kInValue, 0, -1.75f);
  g.runTo(kStart + 128);
  const auto got = sentOn(0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].time, kStart + 17);
  EXPECT_EQ(got[0].intValue, 2);
  EXPECT_EQ(got[0].floatValue, 2.5f);
  EXPECT_EQ(got[0].active, 0);
  EXPECT_EQ(got[1].time, kStart + 40);
  EXPECT_EQ(got[1].intValue, -1);
}

// Only channels whose input changed go out, as input x multiplier + offset (both ten
// times their message, 0 until set); settings alone send nothing.
TEST(ControlPeriphery, FloatConverterSendsOnlyChangedChannels) {
  using FC = QX_DSP_Float_Converter;
  SmallGraph g(moduleAndProbe(6069, {}, {0, 1, 2, 15}));
  g.runTo(kStart);
  g.queue(kModule, kStart, FC::kInMultiplier, 0, 0.2f);
  g.queue(kModule, kStart, FC::kInOffset, 0, 0.05f);
  g.queue(kModule, kStart, FC::kInMultiplier + 2, 0, 0.1f);
  g.queue(kModule, kStart, FC::kInMultiplier + 30, 0, -0.3f);  // channel 15
  g.queue(kModule, kStart, FC::kInOffset + 30, 0, 0.1f);
  g.queue(kModule, kStart + 10, FC::kInValue, 0, 3.0f);
  g.queue(kModule, kStart + 20, FC::kInValue + 1, 0, -1.5f);
  g.queue(kModule, kStart + 20, FC::kInValue + 2, 0, 4.0f);
  g.queue(kModule, kStart + 30, FC::kInValue + 15, 0, 2.0f);
  g.runTo(kStart + 256);
  struct Expect {
    int tapPin;
    uint64_t time;
    float value;
  } expected[] = {{0, kStart + 10, 6.5f}, {1, kStart + 20, -1.5f}, {2, kStart + 20, 0.0f},
                  {3, kStart + 30, -5.0f}};
  for (const Expect& x : expected) {
    const auto got = sentOn(x.tapPin);
    ASSERT_EQ(got.size(), 1u) << x.tapPin;
    EXPECT_EQ(got[0].time, x.time) << x.tapPin;
    EXPECT_FLOAT_EQ(got[0].floatValue, x.value) << x.tapPin;
    EXPECT_EQ(got[0].intValue, static_cast<int32_t>(got[0].floatValue)) << x.tapPin;
  }
  EXPECT_NE(g.runState(kModule) & QX_ModuleBase::kAsleep, 0);
}

// (A + B) x C per channel, clamped to the limits that hold at the change.
TEST(ControlPeriphery, ABxCClampsItsResultToItsLimits) {
  using ABxC = QX_DSP_GUI_Multi_ABxC;
  struct Case {
    int channel;
    std::vector<std::pair<int, float>> operands;  // operand (0 A, 1 B, 2 C), value
    float lower, upper;
    float expected;
  } cases[] = {
      {0, {{0, 0.2f}, {1, 0.3f}}, -100000.0f, 100000.0f, 0.5f},  // C starts at 1
      {3, {{0, 0.2f}, {1, 0.3f}, {2, 4.0f}}, -100000.0f, 100000.0f, 2.0f},
      {19, {{1, 1000.0f}, {2, 300.0f}}, -100000.0f, 100000.0f, 100000.0f},
      {7, {{0, -2.0f}, {2, 3.0f}}, -1.0f, 1.0f, -1.0f},
      {7, {{0, 2.0f}, {1, 0.5f}}, 0.0f, 1.1f, 1.1f},
      {0, {{2, 0.5f}}, 0.0f, 1.0f, 0.0f},  // A and B start at 0
  };
  for (const Case& c : cases) {
    SmallGraph g(moduleAndProbe(6025, {}, {c.channel}));
    g.runTo(kStart);
    g.queue(kModule, kStart, ABxC::kInLowerLimit, 0, c.lower);
    g.queue(kModule, kStart, ABxC::kInUpperLimit, 0, c.upper);
    for (const auto& [operand, value] : c.operands)
      g.queue(kModule, kStart + 5, static_cast<int16_t>(operand * 20 + c.channel), 0, value);
    g.runTo(kStart + 128);
    const auto got = sentOn(0);
    ASSERT_EQ(got.size(), 1u) << c.channel << " " << c.expected;
    EXPECT_FLOAT_EQ(got[0].floatValue, c.expected);
    EXPECT_EQ(got[0].time, kStart + 5);
  }
}

// C x 10 x (A + B) + D, sent once for operands that arrive at one sample, and only when
// an operand changed.
TEST(ControlPeriphery, FloatMathSendsOnceWhenChanged) {
  using FM = QX_DSP_GUI_Float_Math;
  constexpr int kMathType = 6654;  // no id of the plug-in builds it: the test's own
  SmallGraph g(moduleAndProbe(kMathType, {}, {0}), {{kMathType, kMathType, createPlain<FM>}});
  g.runTo(kStart);
  g.queue(kModule, kStart + 3, FM::kInA, 0, 0.2f);
  g.queue(kModule, kStart + 3, FM::kInB, 0, 0.3f);
  g.queue(kModule, kStart + 3, FM::kInC, 0, 0.1f);
  g.queue(kModule, kStart + 3, FM::kInD, 0, 1.0f);
  g.queue(kModule, kStart + 50, FM::kInUnused, 4, 0.4f);
  g.queue(kModule, kStart + 60, FM::kInD, 0, -0.5f);
  g.runTo(kStart + 256);
  const auto got = sentOn(0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].time, kStart + 3);
  EXPECT_FLOAT_EQ(got[0].floatValue, 1.5f);
  EXPECT_EQ(got[0].intValue, 1);
  EXPECT_EQ(got[1].time, kStart + 60);
  EXPECT_FLOAT_EQ(got[1].floatValue, 0.0f);
}

// ---- MIDI velocity --------------------------------------------------------------------------

namespace {

constexpr int kIndicatorTag = 2400;

struct VelocityGraph {
  explicit VelocityGraph(bool indicator)
      : g(indicator ? moduleAndProbe(6734, {guiLink(1, kIndicatorTag, 0)}, {0}) : moduleAndProbe(6734, {}, {0})) {
    g.runTo(kStart);
    QX_ClearHeadlessNotices();
  }
  std::vector<float> lamp() const {
    std::vector<float> values;
    for (const QX_GuiNotice& n : QX_HeadlessNotices())
      if (n.tag == kIndicatorTag) values.push_back(n.value);
    return values;
  }
  bool asleep() const { return (g.runState(kModule) & QX_ModuleBase::kAsleep) != 0; }
  SmallGraph g;
};

}  // namespace

TEST(MidiVelocity, SendsFullVelocityAtOpenAndEachNoteOnsVelocity) {
  VelocityGraph v(false);
  const auto atOpen = appliedTo(kProbeModule, 0);
  ASSERT_FALSE(atOpen.empty());
  EXPECT_EQ(atOpen[0].intValue, 127);
  EXPECT_EQ(atOpen[0].floatValue, 1.0f);
  v.g.queue(kModule, kStart + 1, 0, noteOnWord(60, 1));
  v.g.queue(kModule, kStart + 2, 5, noteOnWord(61, 127));  // any pin takes MIDI words
  v.g.queue(kModule, kStart + 3, 0, noteOffWord(62, 64));
  v.g.queue(kModule, kStart + 4, 0, noteOnWord(63, 0));  // velocity 0: a note-off
  v.g.queue(kModule, kStart + 5, 0, 0xB0 | 7 << 8 | 100 << 16);
  v.g.queue(kModule, kStart + 6, 0, noteOnWord(64, 64) | 0x03);  // channel 4
  v.g.runTo(kStart + 128);
  const auto got = sentOn(0);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].intValue, 1);
  EXPECT_EQ(got[0].floatValue, 0.0f);
  EXPECT_EQ(got[1].intValue, 127);
  EXPECT_EQ(got[1].floatValue, 1.0f);
  EXPECT_EQ(got[2].time, kStart + 6);
  EXPECT_FLOAT_EQ(got[2].floatValue, 63.0f / 126.0f);
  EXPECT_TRUE(v.lamp().empty()) << "no indicator slot";
  EXPECT_TRUE(v.asleep());
}

// The indicator shows max(0.0005, x^3) and goes dark on the 250th run after the note.
TEST(MidiVelocity, TheIndicatorStaysLitFor250Runs) {
  struct Case {
    int velocity;
    float lit;
  } cases[] = {{64, 0.125f}, {2, 0.0005f}, {127, 1.0f}};
  for (const Case& c : cases) {
    VelocityGraph v(true);
    v.g.queue(kModule, kStart + 77, 0, noteOnWord(60, c.velocity));
    v.g.runTo(kStart + 128);  // run 1: the rest of the note's sub-block
    ASSERT_EQ(v.lamp().size(), 1u);
    EXPECT_FLOAT_EQ(v.lamp()[0], c.lit) << c.velocity;
    v.g.runTo(kStart + 128 + 248 * 128);  // runs 2 to 249
    EXPECT_EQ(v.lamp().size(), 1u) << c.velocity;
    EXPECT_FALSE(v.asleep());
    v.g.runTo(v.g.now() + 128);  // run 250
    ASSERT_EQ(v.lamp().size(), 2u) << c.velocity;
    EXPECT_EQ(v.lamp()[1], 0.0f);
    EXPECT_TRUE(v.asleep());
    // A word that is no note-on wakes it for one run: it sleeps again, the lamp stays dark.
    v.g.queue(kModule, v.g.now() + 10, 0, noteOffWord(60));
    v.g.runTo(v.g.now() + 256);
    EXPECT_EQ(v.lamp().size(), 2u);
    EXPECT_TRUE(v.asleep());
  }
}
