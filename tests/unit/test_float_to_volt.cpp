// The float-to-volt converter on a small table: tags feed its input, multiplier and
// addend, links choose its conversion, a probe reads its buffer and its on/off output.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QX_DSP_Float_to_Volt.h"
#include "mixed_graph.h"

using namespace dwtest;
using V = QX_DSP_Float_to_Volt;

namespace {

constexpr int kConverterType = 6052;
// Module indices follow the order in which converterTable adds the modules, so adding one ahead of
// the converter would shift both.
constexpr int kConverter = 0, kProbeIndex = 1;
constexpr int kInputTag = 2400, kMultiplierTag = 2409, kAddendTag = 2410;

// conversionPin: 0 for none, else the pin whose link selects the conversion.
LayoutTable converterTable(int conversionPin = 0, bool square = false) {
  LayoutTable t;
  std::vector<QX_DSPLink> links{tagLink(V::kInValue, kInputTag), tagLink(V::kInMultiplier, kMultiplierTag),
                                tagLink(V::kInAddend, kAddendTag)};
  // The linked value is a fixed 0 in every case, so it is the presence of a link on the pin that
  // selects a conversion, not what arrives there.
  if (conversionPin) links.push_back(fixedLink(static_cast<uint8_t>(conversionPin), 0));
  if (square) links.push_back(fixedLink(V::kInLinkSquare, 0));
  addModule(t, kConverterType, links);
  t.module(kProbe, {moduleLink(0, kConverterType, V::kOutValue), moduleLink(1, kConverterType, V::kOutNonZero)});
  return t.end();
}

// Makes the plain conversion pass its input through unchanged: the result is 10 * (input *
// multiplier + addend), so 0.1 and 0 give a factor of 1.
std::vector<TagEvent> unitScale() {
  return {valueAt(1, kMultiplierTag, 0.1f), valueAt(1, kAddendTag, 0.0f)};
}

// A pitch step of 0.1 is one octave: 0 gives 13.75 Hz and 0.5 gives 13.75 * 2^5 = 440 Hz.
double hertz(double pitch) { return 13.75 * std::exp2(10.0 * pitch); }

}  // namespace

// The value goes out as a constant buffer and in its announcement; after a ring the
// converter sleeps and the ring keeps the value.
TEST(FloatToVolt, ValueIsWrittenAnnouncedWithItselfAndHeldForARing) {
  MixedGraph g(converterTable());
  std::vector<TagEvent> ev = unitScale();
  ev.push_back(valueAt(300, kInputTag, 0.8f));
  const auto out = g.render(ev, 300 + 128 + 63);
  // Sample times start at 1, so index 299 is the sample at time 300, where the new value must
  // already be in the buffer.
  for (size_t i = 299; i < out[0].size(); ++i) ASSERT_FLOAT_EQ(out[0][i], 0.8f) << i;
  EXPECT_TRUE(g.runState(kConverter) & QX_ModuleBase::kAsleep) << "asleep after 128 samples";
  const auto announced = appliedTo(kProbeIndex, 0);
  // Stops the test here if nothing was announced, because back() on an empty vector is undefined.
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.back().time, 300u);
  EXPECT_EQ(announced.back().active, 0);
  EXPECT_FLOAT_EQ(announced.back().floatValue, 0.8f);
  // No events are passed, so these 256 samples, two full rings, can only show the value that was
  // left in the buffer.
  const auto later = g.render({}, 256);
  for (float v : later[0]) ASSERT_FLOAT_EQ(v, 0.8f);
}

TEST(FloatToVolt, ConversionsByTheirLinks) {
  // The third row shows the plain formula: 10 * (0.5 * 0.2 + 0.03) = 1.3. Every row with a
  // conversion link or the square keeps the unit scale, so none of them shows whether scaling
  // comes before or after the conversion. NAN is expected to land on the low end of the pitch
  // range, -3.
  const struct {
    int conversionPin;
    bool square;
    float multiplier, addend, input;
    double expected;
  } cases[] = {
      {0, false, 0.1f, 0.0f, 0.8f, 0.8},
      {0, false, 0.05f, 0.0f, 0.8f, 0.4},  // Air Level 50 %: half the velocity
      {0, false, 0.2f, 0.03f, 0.5f, 1.3},
      {0, true, 0.1f, 0.0f, 0.5f, 0.25},
      {0, true, 0.1f, 0.0f, -0.5f, 0.25},
      {V::kInLinkReversedScale, false, 0.1f, 0.0f, 0.1f, 1.1},
      {V::kInLinkReversedScale, false, 0.1f, 0.0f, 1.0f, 1.0},
      {V::kInLinkTenThousandthHz, false, 0.1f, 0.0f, 0.5f, hertz(0.5) / 10000},
      {V::kInLinkTenThousandthHz, false, 0.1f, 0.0f, -1.37f, hertz(-1.37) / 10000},
      {V::kInLinkTenThousandthHz, false, 0.1f, 0.0f, 2.9f, hertz(2.9) / 10000},
      {V::kInLinkTenthHz, false, 0.1f, 0.0f, 0.0f, hertz(0.0) / 10},
      {V::kInLinkTenthHz, false, 0.1f, 0.0f, 0.3333f, hertz(0.3333) / 10},
      {V::kInLinkTenthHz, false, 0.1f, 0.0f, -2.5f, hertz(-2.5) / 10},
      // Pitches outside the tables are held to their ends.
      {V::kInLinkTenthHz, false, 0.1f, 0.0f, -10.0f, hertz(-3.0) / 10},
      {V::kInLinkTenthHz, false, 0.1f, 0.0f, 10.0f, hertz(3.0999997) / 10},
      {V::kInLinkTenthHz, false, 0.1f, 0.0f, NAN, hertz(-3.0) / 10},
      {V::kInLinkTenThousandthHz, false, 0.1f, 0.0f, 10.0f, hertz(3.0999997) / 10000},
  };
  for (const auto& c : cases) {
    // Links are fixed when the graph is built, so each case needs its own.
    MixedGraph g(converterTable(c.conversionPin, c.square));
    const auto out = g.render({valueAt(1, kMultiplierTag, c.multiplier), valueAt(1, kAddendTag, c.addend),
                               valueAt(100, kInputTag, c.input)},
                              256);
    // The tolerance is relative because the expected values run from about 1.3e-9 (pitch -3, tenth
    // Hz) to about 2.9e9 (the upper end). An expected value of 0 would demand an exact match.
    EXPECT_NEAR(out[0][200], c.expected, 1e-5 * std::abs(c.expected))
        << "pin " << c.conversionPin << ", input " << c.input;
    // The announcement has to carry the converted value, not the raw input.
    EXPECT_FLOAT_EQ(appliedTo(kProbeIndex, 0).back().floatValue, out[0][200]);
  }
}

// Output 1 reports a change between zero and non-zero, once each.
TEST(FloatToVolt, SecondOutputReportsZeroAndNonZero) {
  MixedGraph g(converterTable());
  std::vector<TagEvent> ev = unitScale();
  // Starting from an explicit zero must announce nothing. Of the later values only 0.3 at 200 and
  // 0.0 at 600 cross between zero and non-zero; 0.6 and the second 0.0 stay on the same side.
  ev.push_back(valueAt(1, kInputTag, 0.0f));
  for (auto [at, v] : {std::pair{200, 0.3f}, {400, 0.6f}, {600, 0.0f}, {800, 0.0f}})
    ev.push_back(valueAt(static_cast<uint64_t>(at), kInputTag, v));
  g.render(ev, 1024);
  const auto gate = appliedTo(kProbeIndex, 1);
  ASSERT_EQ(gate.size(), 2u);
  EXPECT_EQ(gate[0].time, 200u);
  EXPECT_EQ(gate[0].intValue, 1);
  EXPECT_EQ(gate[0].floatValue, 1.0f);
  EXPECT_EQ(gate[1].time, 600u);
  EXPECT_EQ(gate[1].intValue, 0);
  EXPECT_EQ(gate[1].floatValue, 0.0f);
}

TEST(FloatToVolt, HostBlockLengthChangesNoSample) {
  std::vector<TagEvent> script = unitScale();
  // Steps of 211 samples put the twelve changes, at times 1 to 2322, at different offsets within a
  // 128-sample block.
  for (int i = 0; i < 12; ++i) script.push_back(valueAt(1 + 211 * static_cast<uint64_t>(i), kInputTag, 0.05f * i));
  std::vector<float> reference;
  // The first length supplies the reference, and 4096 is longer than the whole 3000-sample render.
  for (int hostBlock : {128, 1, 37, 4096}) {
    MixedGraph g(converterTable());
    const auto out = g.render(script, 3000, hostBlock);
    // The comparison is exact, without a tolerance, so even a rounding difference between block
    // lengths fails.
    if (reference.empty()) reference = out[0];
    else EXPECT_EQ(out[0], reference) << "blocks of " << hostBlock;
  }
}
