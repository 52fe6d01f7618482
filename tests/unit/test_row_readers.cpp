// The row reader and the solo-counting adder on small tables: tags feed them, a probe
// logs the messages they send.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QX_DSP_Float_Adder.h"
#include "QX_DSP_Float_Converter_Switch.h"
#include "mixed_graph.h"

using namespace dwtest;
using R = QX_DSP_Float_Converter_Switch;
using F = QX_DSP_Float_Adder;

namespace {

constexpr int kReaderType = 6073, kSoloType = 6099;
constexpr int kModule = 0, kProbeIndex = 1;
constexpr int kControlTag = 2400;  // + pin, for pins 0 to 6
// Steps 0 to 63 use tags 2410 to 2473, clear of the control tags 2400 to 2406.
constexpr int kValueTag = 2410;    // + step
constexpr int kSteps = 64;         // the steps a layout can link (pins 9 to 72)

// Gives the event both forms of the number: the int itself and a tenth of it as the float, so v =
// 5 carries 5 and 0.5.
TagEvent intAt(uint64_t at, int tag, int32_t v) { return {at, tag, 0.1f * static_cast<float>(v), v}; }

// How pin 5, whose link alone quantises to semitones, is linked.
enum class Semitones { kUnlinked, kFixedValue, kTag };

// The reader with pins 0 to 6 on tags (pin 4 left out when pin 5 is linked).
LayoutTable readerTable(Semitones semitones = Semitones::kUnlinked) {
  LayoutTable t;
  std::vector<QX_DSPLink> links;
  for (int pin = R::kInIndex; pin <= R::kInHold; ++pin) {
    if (pin == R::kInQuantiseStep && semitones != Semitones::kUnlinked) continue;
    if (pin == R::kInSemitoneQuantise && semitones == Semitones::kUnlinked) continue;
    // A fixed 0 is enough, because the link itself switches semitones on and not its value.
    if (pin == R::kInSemitoneQuantise && semitones == Semitones::kFixedValue) links.push_back(fixedLink(pin, 0));
    else links.push_back(tagLink(pin, kControlTag + pin));
  }
  for (int k = 0; k < kSteps; ++k) links.push_back(tagLink(R::kInValue + k, kValueTag + k));
  addModule(t, kReaderType, links);
  t.module(kProbe, {moduleLink(0, kReaderType, R::kOutValue)}).end();
  return t;
}

// Neighbouring steps get different values, so reading one step too far or too few shows up. (5 +
// 4) % 6 is 3, hence 0.3; step 0 gives 0.4 and step 63 gives 0.1.
float stepValue(int k) { return 0.1f * static_cast<float>((k + 4) % 6); }  // step 5: 0.3

// Every step's value, unit multiplier, no offset or quantising, on, hold as given, index 0.
std::vector<TagEvent> readerSettings(int32_t hold = -1) {
  std::vector<TagEvent> ev;
  for (int k = 0; k < kSteps; ++k) ev.push_back(valueAt(1, kValueTag + k, stepValue(k)));
  ev.push_back(valueAt(1, kControlTag + R::kInMultiplier, 0.1f));
  ev.push_back(valueAt(1, kControlTag + R::kInOffset, 0.0f));
  ev.push_back(valueAt(1, kControlTag + R::kInQuantiseStep, 0.0f));
  ev.push_back(intAt(1, kControlTag + R::kInOn, 10));
  ev.push_back(intAt(1, kControlTag + R::kInHold, hold));
  ev.push_back(intAt(1, kControlTag + R::kInIndex, 0));
  return ev;
}

// What the probe got after the first sample.
std::vector<Received> sentAfterStart() {
  std::vector<Received> v;
  // Sends at sample 1 come from the settings themselves and vary with their order, so they are
  // left out.
  for (const Received& r : appliedTo(kProbeIndex, 0))
    if (r.time > 1) v.push_back(r);
  return v;
}

}  // namespace

// Indices outside 0..79 send 0, like one before the first step; indices past the linked
// steps read values no message has set.
TEST(RowReader, SendsTheValueOfTheStepItsIndexSelects) {
  const struct {
    int32_t index;
    float expected;
  } cases[] = {{5, 0.3f}, {0, stepValue(0)}, {63, stepValue(63)}, {40, stepValue(40)}, {79, 0.0f},
               {-1, 0.0f}, {-5, 0.0f}, {80, 0.0f}, {200, 0.0f}, {-2147483647, 0.0f}};
  for (const auto& c : cases) {
    // A fresh graph for each case, so no index or step value carries over from the previous one.
    MixedGraph g(readerTable());
    std::vector<TagEvent> ev = readerSettings();
    ev.push_back(intAt(300, kControlTag + R::kInIndex, c.index));
    g.render(ev, 512);
    const auto sent = sentAfterStart();
    ASSERT_EQ(sent.size(), 1u) << c.index;
    EXPECT_EQ(sent[0].time, 300u) << "at the step's sample";
    EXPECT_FLOAT_EQ(sent[0].floatValue, c.expected) << c.index;
    // The int part is the value cut towards zero, which is 0 for each of these values below 1.
    EXPECT_EQ(sent[0].intValue, static_cast<int32_t>(c.expected)) << c.index;
    EXPECT_TRUE(g.runState(kModule) & QX_ModuleBase::kAsleep) << "sleeps after sending";
  }
}

TEST(RowReader, ScalesAndQuantisesTheStepValue) {
  const struct {
    // The step value is quantised first, then scaled by ten times the multiplier and moved by ten
    // times the offset. In the first row 0.6 becomes 0.5 on the 0.25 grid, then 0.5 * 2 + 0.1 =
    // 1.1. In the third, -0.6 goes to -0.5, where rounding down would give -0.75.
    float multiplier, offset, quantise, value, expected;
  } cases[] = {
      {0.2f, 0.01f, 0.25f, 0.6f, 0.5f * 2.0f + 0.1f},
      {0.2f, 0.01f, 0.0f, 0.6f, 0.6f * 2.0f + 0.1f},
      {0.1f, 0.0f, 0.25f, -0.6f, -0.5f},  // towards zero
      {-0.3f, 0.2f, 0.0f, 1.0f, -1.0f},
  };
  for (const auto& c : cases) {
    MixedGraph g(readerTable());
    std::vector<TagEvent> ev = readerSettings();
    // These share sample 1 with the defaults but come later in the list, so they replace them
    // before the index moves at sample 200.
    ev.push_back(valueAt(1, kValueTag + 7, c.value));
    ev.push_back(valueAt(1, kControlTag + R::kInMultiplier, c.multiplier));
    ev.push_back(valueAt(1, kControlTag + R::kInOffset, c.offset));
    ev.push_back(valueAt(1, kControlTag + R::kInQuantiseStep, c.quantise));
    ev.push_back(intAt(200, kControlTag + R::kInIndex, 7));
    g.render(ev, 256);
    const auto sent = sentAfterStart();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].floatValue, c.expected) << c.value << " x " << c.multiplier;
  }
}

// 0.3 is 3.6 semitones: 3 of them, 0.25.
TEST(RowReader, ALinkOrAMessageOnTheSemitonePinQuantisesToSemitones) {
  for (Semitones s : {Semitones::kFixedValue, Semitones::kTag}) {
    MixedGraph g(readerTable(s));
    // The settings still send a quantise step, but pin 4 has no link in this table. They send
    // nothing to the semitone pin's tag either, so the link must do the work in both cases.
    std::vector<TagEvent> ev = readerSettings();
    ev.push_back(valueAt(1, kValueTag + 3, 0.3f));
    ev.push_back(intAt(100, kControlTag + R::kInIndex, 3));
    g.render(ev, 256);
    ASSERT_EQ(sentAfterStart().size(), 1u);
    EXPECT_FLOAT_EQ(sentAfterStart()[0].floatValue, 0.25f) << static_cast<int>(s);
  }
}

// A value edited at the current step goes out at once only while hold is 0; an edit of
// another step never does.
TEST(RowReader, HoldDecidesWhetherAnEditAtTheCurrentStepIsSentAtOnce) {
  // A hold of -1 acts like 1: any nonzero value keeps the edit back.
  const struct {
    int32_t hold;
    bool resent;
  } cases[] = {{-1, false}, {0, true}, {1, false}};
  for (const auto& c : cases) {
    MixedGraph g(readerTable());
    std::vector<TagEvent> ev = readerSettings(c.hold);
    ev.push_back(intAt(100, kControlTag + R::kInIndex, 5));
    ev.push_back(valueAt(300, kValueTag + 6, 0.9f));
    ev.push_back(valueAt(400, kValueTag + 5, 0.4f));
    // The same index again still counts as a step and sends, which is how an edit that was held
    // back gets out.
    ev.push_back(intAt(600, kControlTag + R::kInIndex, 5));
    g.render(ev, 700);
    const auto sent = sentAfterStart();
    std::vector<uint64_t> times;
    for (const Received& r : sent) times.push_back(r.time);
    const std::vector<uint64_t> expected = c.resent ? std::vector<uint64_t>{100, 400, 600}
                                                    : std::vector<uint64_t>{100, 600};
    EXPECT_EQ(times, expected) << "hold " << c.hold;
    EXPECT_FLOAT_EQ(sent.back().floatValue, 0.4f) << "the next step sends the edit";
  }
}

TEST(RowReader, OffSendsTheOffsetInsteadOfTheStep) {
  MixedGraph g(readerTable());
  std::vector<TagEvent> ev = readerSettings();
  ev.push_back(valueAt(1, kControlTag + R::kInOffset, 0.02f));
  ev.push_back(intAt(100, kControlTag + R::kInIndex, 4));
  ev.push_back(intAt(200, kControlTag + R::kInOn, 0));
  ev.push_back(intAt(300, kControlTag + R::kInIndex, 5));
  ev.push_back(intAt(400, kControlTag + R::kInOn, 1));
  g.render(ev, 512);
  const auto sent = sentAfterStart();
  ASSERT_EQ(sent.size(), 4u);
  // Off sends the offset at once and again at the next index, 0.2 both times. The index that came
  // while off is remembered, so switching on sends step 5, 0.3 + 0.2, and not step 4.
  const float expected[] = {stepValue(4) + 0.2f, 0.2f, 0.2f, stepValue(5) + 0.2f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(sent[i].floatValue, expected[i]) << i;
}

TEST(FloatAdder, CountsTheInputsThatAreOnAndSumsThem) {
  LayoutTable t;
  std::vector<QX_DSPLink> links;
  // Each pin of the adder up to the enable pin gets its own tag, 2400 plus the pin number.
  for (int pin = 0; pin <= F::kInEnable; ++pin) links.push_back(tagLink(pin, kControlTag + pin));
  addModule(t, kSoloType, links);
  t.module(kProbe, {moduleLink(0, kSoloType, F::kOutSum)}).end();

  // An input counts as on from 0.5 up, but the sum takes in the others too: 0.5 and 0.49 give
  // count 1 and sum 0.99. The sum is scaled and offset in tenths like the row reader, so three
  // ones with 0.2 and 0.05 give 3 * 2 + 0.5 = 6.5. With enable 0 both results are 0.
  struct Case {
    std::vector<float> inputs;
    float multiplier, offset;
    int32_t enable, count;
    float sum;
  } cases[] = {
      {{0, 1, 0, 0, 0, 0, 1, 0}, 0.1f, 0.0f, 10, 2, 2.0f},
      {{0.5f, 0.49f}, 0.1f, 0.0f, 10, 1, 0.99f},
      {{1, 1, 1}, 0.2f, 0.05f, 10, 3, 6.5f},
      {{1, 1, 1}, 0.1f, 0.0f, 0, 0, 0.0f},
      {{}, 0.1f, 0.03f, 1, 0, 0.3f},
  };
  for (const Case& c : cases) {
    MixedGraph g(t);
    std::vector<TagEvent> ev;
    // Inputs a case does not list are set to 0 explicitly, so each one has received a message.
    for (int i = 0; i < F::kInputs; ++i)
      ev.push_back(valueAt(1, kControlTag + i, i < static_cast<int>(c.inputs.size()) ? c.inputs[i] : 0.0f));
    ev.push_back(valueAt(1, kControlTag + F::kInMultiplier, c.multiplier));
    ev.push_back(valueAt(1, kControlTag + F::kInOffset, c.offset));
    ev.push_back(intAt(1, kControlTag + F::kInEnable, c.enable));
    g.render(ev, 256);
    // Several settings at sample 1 may cause more than one send, so the last message is checked.
    // It carries the count as its int and the sum as its float.
    const auto sent = appliedTo(kProbeIndex, 0);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().intValue, c.count);
    EXPECT_FLOAT_EQ(sent.back().floatValue, c.sum);
    EXPECT_TRUE(g.runState(kModule) & QX_ModuleBase::kAsleep);
  }
}
