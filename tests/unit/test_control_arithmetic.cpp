// The calculators and the eight-way selector on small tables.
#include <gtest/gtest.h>

#include <vector>

#include "QX_DSP_8xChoice_to_8.h"
#include "QX_DSP_GUI_Multi_AxB_C.h"
#include "QX_DSP_GUI_Multi_AxB_plusC_xD.h"
#include "mixed_graph.h"

using namespace dwtest;
using Calc = QX_DSP_GUI_Multi_AxB_C;
using Calc4 = QX_DSP_GUI_Multi_AxB_plusC_xD;
using S = QX_DSP_8xChoice_to_8;

namespace {

constexpr int kCalcType = 6032, kCalc4Type = 6037, kSelectorType = 6220;
constexpr int kPinTag = 2400;  // + calculator pin

TagEvent intAt(uint64_t at, int tag, int32_t v) { return {at, tag, 0.1f * static_cast<float>(v), v}; }

// A calculator with the given pins on tags (an unlinked operand keeps its initial value),
// its outputs at the probe.
struct CalcGraph {
  CalcGraph(int type, int channels, const std::vector<int>& pins) : g(table(type, channels, pins)) {}
  static LayoutTable table(int type, int channels, const std::vector<int>& pins) {
    LayoutTable t;
    std::vector<QX_DSPLink> links, probe;
    for (int pin : pins) links.push_back(tagLink(pin, kPinTag + pin));
    addModule(t, type, links);
    for (int c = 0; c < 16 && c < channels; ++c) probe.push_back(moduleLink(c, type, c));
    addModule(t, kProbe, probe);
    return t.end();
  }
  // What the probe got on a channel after the first sample.
  static std::vector<Received> sent(int channel) {
    std::vector<Received> v;
    for (const Received& r : appliedTo(1, static_cast<int16_t>(channel)))
      if (r.time > 1) v.push_back(r);
    return v;
  }
  MixedGraph g;
};

}  // namespace

TEST(Calculators, ChannelFormulasAreSentAtTheSampleOfTheChange) {
  struct Case {
    int type, channels, channel;
    std::vector<float> operands_;
    float expected;
  } cases[] = {
      // (pitch bend x Bend Fract + Fracture) x Fract Pitch
      {kCalc4Type, 10, 0, {-1.0f, 0.5f, 0.25f, 2.0f}, -0.5f},
      {kCalc4Type, 10, 9, {3.0f, 2.0f, 1.0f, -0.5f}, -3.5f},
      {kCalc4Type, 10, 4, {2.0f}, 2.0f},  // B and D start at 1, C at 0
      {kCalc4Type, 10, 1, {1000.0f, 200.0f}, 100000.0f},
      {kCalc4Type, 10, 2, {-1000.0f, 300.0f}, -100000.0f},
      // mod wheel x Wheel Flow + Flow
      {kCalcType, 20, 0, {0.5f, 1.0f, 0.2f}, 0.7f},
      {kCalcType, 20, 15, {0.5f, -4.0f, 0.25f}, -1.75f},
      {kCalcType, 20, 12, {0.0f, 0.0f, 7.5f}, 7.5f},
      {kCalcType, 20, 3, {400.0f, 500.0f}, 100000.0f},
      {kCalcType, 20, 6, {-1.0f}, -1.0f},  // B starts at 1
  };
  for (const Case& c : cases) {
    std::vector<int> pins;
    std::vector<TagEvent> ev;
    for (size_t j = 0; j < c.operands_.size(); ++j) {
      pins.push_back(static_cast<int>(j) * c.channels + c.channel);
      ev.push_back(valueAt(300, kPinTag + pins.back(), c.operands_[j]));
    }
    CalcGraph calc(c.type, c.channels, pins);
    calc.g.render(ev, 512);
    const auto sent = CalcGraph::sent(c.channel);
    ASSERT_EQ(sent.size(), 1u) << c.type << " channel " << c.channel;
    EXPECT_EQ(sent[0].time, 300u);
    EXPECT_FLOAT_EQ(sent[0].floatValue, c.expected) << c.type << " channel " << c.channel;
    EXPECT_EQ(sent[0].intValue, static_cast<int32_t>(c.expected));
    for (int other = 0; other < c.channels && other < 16; ++other) {
      if (other == c.channel) continue;
      EXPECT_TRUE(CalcGraph::sent(other).empty()) << "only the changed channel";
    }
    EXPECT_TRUE(calc.g.runState(0) & QX_ModuleBase::kAsleep);
  }
}

// A limit applies from the next change of an operand; it sends nothing by itself.
TEST(Calculators, LimitsApplyFromTheNextChange) {
  CalcGraph calc(kCalcType, 20, {5, 25, 45, Calc::kInLowerLimit, Calc::kInUpperLimit});
  calc.g.render({valueAt(1, kPinTag + Calc::kInLowerLimit, -100.0f),
                 valueAt(1, kPinTag + Calc::kInUpperLimit, 100.0f), valueAt(1, kPinTag + 25, 1.0f),
                 valueAt(1, kPinTag + 45, 0.0f), valueAt(100, kPinTag + 5, 3.0f), valueAt(200, kPinTag + Calc::kInUpperLimit, 2.0f),
                 valueAt(300, kPinTag + Calc::kInLowerLimit, -1.0f), valueAt(400, kPinTag + 25, 1.5f),
                 valueAt(500, kPinTag + Calc::kInUpperLimit, 9.0f), valueAt(500, kPinTag + 45, 0.5f)},
                640);
  const auto sent = CalcGraph::sent(5);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].floatValue, 3.0f);
  EXPECT_EQ(sent[1].time, 400u);
  EXPECT_EQ(sent[1].floatValue, 2.0f) << "4.5, above the upper limit";
  EXPECT_EQ(sent[2].floatValue, 5.0f);
}

namespace {

constexpr int kSourceTag = 2400, kLevelTag = 2410, kChoiceTag = 2420;
constexpr int kSelector = 2, kSelectorProbe = 3;

// Sources from one signal source, levels from another, choices on tags; the selector's
// outputs at the probe.
LayoutTable selectorTable() {
  LayoutTable t;
  std::vector<QX_DSPLink> sources, levels, selector, probe;
  for (int j = 0; j < 8; ++j) {
    sources.push_back(tagLink(j, kSourceTag + j));
    levels.push_back(tagLink(j, kLevelTag + j));
    selector.push_back(moduleLink(S::kInLevel + j, kSecondSignalSource, j));
    selector.push_back(tagLink(S::kInChoice + j, kChoiceTag + j));
    selector.push_back(moduleLink(S::kInSource + j, kSignalSource, j));
    probe.push_back(moduleLink(j, kSelectorType, S::kOutSelected + j));
  }
  addModule(t, kSignalSource, sources);
  addModule(t, kSecondSignalSource, levels);
  addModule(t, kSelectorType, selector);
  addModule(t, kProbe, probe);
  return t.end();
}

// Output i takes source i; sources are 0.1 (i + 1), levels 1.
std::vector<TagEvent> selectorSettings() {
  std::vector<TagEvent> ev;
  for (int j = 0; j < 8; ++j) {
    ev.push_back(valueAt(1, kSourceTag + j, 0.1f * static_cast<float>(j + 1)));
    ev.push_back(valueAt(1, kLevelTag + j, 1.0f));
    ev.push_back(intAt(1, kChoiceTag + j, j));
  }
  return ev;
}

float sourceSample(float value, int wiggle, int k, uint64_t t) {
  return value + static_cast<float>(wiggle) / 1000.0f * SignalSource::liveWiggle(k, t);
}

}  // namespace

TEST(Selector, ChoicesNameALinkedSource) {
  const struct {
    int32_t choice, source;
  } cases[] = {{3, 3}, {7, 7}, {12, 7}, {-3, 0}, {0, 0}};
  for (const auto& c : cases) {
    MixedGraph g(selectorTable());
    std::vector<TagEvent> ev = selectorSettings();
    ev.push_back(intAt(300, kChoiceTag + 1, c.choice));
    const auto out = g.render(ev, 512);
    EXPECT_FLOAT_EQ(out[1][200], 0.2f);
    EXPECT_FLOAT_EQ(out[1][400], 0.1f * static_cast<float>(c.source + 1)) << c.choice;
  }
}

// An audio source times a constant level is an audio product, announced once; a level
// that becomes 0 makes a constant 0, announced once, written for a ring; with every
// output constant the selector sleeps.
TEST(Selector, AudioProductsAndConstantsAreAnnouncedOnceAndTheSelectorSleeps) {
  MixedGraph g(selectorTable());
  std::vector<TagEvent> ev = selectorSettings();
  ev.push_back(liveAt(200, kSourceTag + 2, 0.1f, 600));
  ev.push_back(valueAt(200, kLevelTag + 2, 0.5f));
  ev.push_back(valueAt(400, kLevelTag + 2, 0.0f));
  const auto out = g.render(ev, 900);
  for (int i = 0; i < 900; ++i) {
    const uint64_t t = 1 + static_cast<uint64_t>(i);
    const float expected = t < 200 ? 0.3f : t < 400 ? sourceSample(0.1f, 600, 2, t) * 0.5f : 0.0f;
    ASSERT_EQ(out[2][i], expected) << i;
  }
  const auto announced = appliedTo(kSelectorProbe, 2);
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced[1].time, 200u);
  EXPECT_EQ(announced[1].active, 1);
  EXPECT_EQ(announced[1].intValue, 10);
  EXPECT_EQ(announced[1].floatValue, 10.0f);
  EXPECT_EQ(announced[2].time, 400u);
  EXPECT_EQ(announced[2].active, 0);
  EXPECT_EQ(announced[2].floatValue, 0.0f);
  EXPECT_TRUE(g.runState(kSelector) & QX_ModuleBase::kAsleep);
}

// An audio level times a constant source is an audio product too; an audio level times
// a constant 0 is a constant.
TEST(Selector, AnAudioLevelMakesAnAudioProductOnlyWithANonZeroSource) {
  MixedGraph g(selectorTable());
  std::vector<TagEvent> ev = selectorSettings();
  ev.push_back(liveAt(100, kLevelTag + 4, 0.5f, 300));
  ev.push_back(liveAt(100, kLevelTag + 5, 0.5f, 300));
  ev.push_back(valueAt(100, kSourceTag + 5, 0.0f));
  const auto out = g.render(ev, 512);
  for (int i = 200; i < 512; ++i) {
    const uint64_t t = 1 + static_cast<uint64_t>(i);
    ASSERT_EQ(out[4][i], 0.5f * sourceSample(0.5f, 300, 4, t)) << i;
    ASSERT_EQ(out[5][i], 0.0f) << i;
  }
  EXPECT_EQ(appliedTo(kSelectorProbe, 4).back().active, 1);
  EXPECT_EQ(appliedTo(kSelectorProbe, 5).back().active, 0);
}

// Constant products are written for a ring and announced again when they change, so a
// receiver that takes a constant at its announcement sees the new value.
TEST(Selector, AChangedConstantProductIsAnnouncedAgain) {
  MixedGraph g(selectorTable());
  std::vector<TagEvent> ev = selectorSettings();
  ev.push_back(valueAt(1, kSourceTag + 6, 0.4f));
  ev.push_back(valueAt(1, kLevelTag + 6, 0.5f));
  ev.push_back(valueAt(600, kLevelTag + 6, 0.25f));
  ev.push_back(valueAt(900, kSourceTag + 6, 0.8f));
  const auto out = g.render(ev, 1400);
  EXPECT_FLOAT_EQ(out[6][500], 0.2f);
  EXPECT_FLOAT_EQ(out[6][700], 0.1f);
  EXPECT_FLOAT_EQ(out[6][1300], 0.2f);
  std::vector<uint64_t> times;
  for (const Received& r : appliedTo(kSelectorProbe, 6)) times.push_back(r.time);
  EXPECT_EQ(times, (std::vector<uint64_t>{1, 600, 900}));
  EXPECT_TRUE(g.runState(kSelector) & QX_ModuleBase::kAsleep);
  for (int i = 1000; i < 1400; ++i) ASSERT_FLOAT_EQ(out[6][i], 0.2f) << "the ring holds it, " << i;
}

TEST(Selector, HostBlockLengthChangesNoSample) {
  std::vector<TagEvent> script = selectorSettings();
  script.push_back(liveAt(77, kSourceTag + 0, 0.2f, 500));
  script.push_back(liveAt(130, kLevelTag + 1, 0.7f, 400));
  script.push_back(valueAt(333, kLevelTag + 0, 0.0f));
  script.push_back(intAt(501, kChoiceTag + 2, 0));
  script.push_back(valueAt(1200, kLevelTag + 0, 0.6f));
  script.push_back(valueAt(2500, kSourceTag + 0, 0.3f));
  std::vector<std::vector<float>> reference;
  for (int hostBlock : {128, 1, 37, 4096}) {
    MixedGraph g(selectorTable());
    const auto out = g.render(script, 4000, hostBlock);
    if (reference.empty()) reference = out;
    else
      for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], reference[i]) << "output " << i << ", blocks of " << hostBlock;
  }
}
