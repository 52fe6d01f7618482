// The crossfader on a small table: a signal source gives A, B and the control, constant or
// live, a probe reads the mix and what it announces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QX_DSP_XMix.h"
#include "mixed_graph.h"

using namespace dwtest;
using X = QX_DSP_XMix;

namespace {

constexpr int kXMixType = 6253;
constexpr int kSource = 0, kXMix = 1, kProbeIndex = 2;
constexpr int kATag = 2400, kBTag = 2401, kControlTag = 2402, kModeTag = 2403;

// linkB false leaves B unlinked; linkMode false leaves the analog law of open.
LayoutTable crossfaderTable(bool linkB = true, bool linkMode = true) {
  LayoutTable t;
  t.module(kSignalSource, {tagLink(0, kATag), tagLink(1, kBTag), tagLink(2, kControlTag)});
  std::vector<QX_DSPLink> links{moduleLink(X::kInA, kSignalSource, 0),
                                moduleLink(X::kInControl, kSignalSource, 2)};
  if (linkB) links.push_back(moduleLink(X::kInB, kSignalSource, 1));
  if (linkMode) links.push_back(tagLink(X::kInMode, kModeTag));
  addModule(t, kXMixType, links);
  t.module(kProbe, {moduleLink(0, kXMixType, X::kOutMix)});
  return t.end();
}

TagEvent modeAt(uint64_t at, int32_t mode) { return {at, kModeTag, static_cast<float>(mode), mode}; }

// The law written out: gains of A and B at f = control + 0.5.
double expectedMix(int mode, double a, double b, double control) {
  const double f = control + 0.5;
  if (mode == X::kBalanced) return (1 - f) * a + f * b;
  return ((1 - f) + f * (1 - f)) * a + (f + f * (1 - f)) * b;
}

}  // namespace

// Both laws at the ends and the middle, computed once as a constant and per sample from
// live inputs.
TEST(Crossfader, LawsAtBothEndsAndTheMiddle) {
  const struct {
    int mode;
    float control;
    double expected;  // with A = 0.3, B = 0.7
  } cases[] = {
      {X::kBalanced, -0.5f, 0.3}, {X::kBalanced, 0.0f, 0.5}, {X::kBalanced, 0.5f, 0.7},
      {X::kAnalog, -0.5f, 0.3},   {X::kAnalog, 0.0f, 0.75},  {X::kAnalog, 0.5f, 0.7},
      {X::kAnalog, 0.25f, expectedMix(X::kAnalog, 0.3, 0.7, 0.25)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", control " << c.control);
    MixedGraph constant(crossfaderTable());
    auto out = constant.render({modeAt(1, c.mode), valueAt(10, kATag, 0.3f), valueAt(10, kBTag, 0.7f),
                                valueAt(10, kControlTag, c.control)},
                               300);
    EXPECT_NEAR(out[0][200], c.expected, 1e-6);

    MixedGraph live(crossfaderTable());
    out = live.render({modeAt(1, c.mode), liveAt(10, kATag, 0.3f, 200), liveAt(10, kBTag, 0.7f, 300),
                       valueAt(10, kControlTag, c.control)},
                      300);
    for (uint64_t t = 10; t < 300; t += 7) {
      const double a = 0.3 + 0.2 * SignalSource::liveWiggle(0, t);
      const double b = 0.7 + 0.3 * SignalSource::liveWiggle(1, t);
      ASSERT_NEAR(out[0][t - 1], expectedMix(c.mode, a, b, c.control), 1e-6) << t;
    }
  }
}

// Constant inputs: one constant announcement per message, the constant written for more
// than a ring, then sleep; a live input wakes it into computing every sample until all
// three are constant again.
TEST(Crossfader, ConstantsAreAnnouncedOnceAndSleepLiveInputsCompute) {
  MixedGraph g(crossfaderTable(true, false));
  auto out = g.render({valueAt(10, kATag, 0.2f), valueAt(10, kBTag, 0.6f), valueAt(10, kControlTag, 0.0f),
                       valueAt(200, kControlTag, 0.5f)},
                      600);
  auto announced = appliedTo(kProbeIndex, 0);
  std::vector<uint64_t> constants;
  for (const Received& r : announced)
    if (r.active == 0 && r.time >= 10) constants.push_back(r.time);
  EXPECT_EQ(constants, (std::vector<uint64_t>{10, 200})) << "one for each message time";
  EXPECT_NEAR(out[0][150], 0.75 * 0.2 + 0.75 * 0.6, 1e-6);
  for (uint64_t t = 200; t <= 600; ++t) ASSERT_FLOAT_EQ(out[0][t - 1], 0.6f) << t;
  EXPECT_TRUE(g.runState(kXMix) & QX_ModuleBase::kAsleep);

  journal().clear();
  const uint64_t t0 = g.now() + 50;
  out = g.render({liveAt(t0, kATag, 0.2f, 500), valueAt(t0 + 300, kATag, 0.2f)}, 700);
  announced = appliedTo(kProbeIndex, 0);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[0].active, 1);
  EXPECT_EQ(announced[0].time, t0);
  EXPECT_EQ(announced[1].active, 0);
  EXPECT_EQ(announced[1].time, t0 + 300);
  EXPECT_TRUE(g.runState(kXMix) & QX_ModuleBase::kAsleep) << "constant again, and asleep";
}

// A law change while live takes effect at its own sample, whatever the host's blocks; a
// mode other than the two laws keeps the law in use.
TEST(Crossfader, LawChangesAtItsSampleAndUnknownModesKeepTheLaw) {
  const uint64_t change = 1 + 4 * 40 + 2;  // ring position 4m + 2
  const std::vector<TagEvent> script{modeAt(1, X::kAnalog), liveAt(5, kATag, 0.3f, 200),
                                     valueAt(5, kBTag, 0.7f), liveAt(5, kControlTag, 0.0f, 400),
                                     modeAt(change, X::kBalanced), modeAt(change + 100, 2)};
  std::vector<float> reference;
  for (int hostBlock : {128, 37, 1}) {
    MixedGraph g(crossfaderTable());
    const auto out = g.render(script, 500, hostBlock);
    for (uint64_t t = change - 3; t < change + 200; ++t) {
      const double a = 0.3 + 0.2 * SignalSource::liveWiggle(0, t);
      const double c = 0.4 * SignalSource::liveWiggle(2, t);
      const int mode = t < change ? X::kAnalog : X::kBalanced;
      ASSERT_NEAR(out[0][t - 1], expectedMix(mode, a, 0.7, c), 1e-6) << t << " blocks " << hostBlock;
    }
    if (reference.empty()) reference = out[0];
    else EXPECT_EQ(out[0], reference) << "blocks of " << hostBlock;
  }
}

// An unlinked audio input reads the engine's zeros.
TEST(Crossfader, UnlinkedInputIsSilence) {
  MixedGraph g(crossfaderTable(false, false));
  const auto out = g.render({liveAt(10, kATag, 0.3f, 200), liveAt(10, kControlTag, 0.0f, 300)}, 400);
  for (uint64_t t = 10; t < 400; t += 5) {
    const double a = 0.3 + 0.2 * SignalSource::liveWiggle(0, t);
    ASSERT_NEAR(out[0][t - 1], expectedMix(X::kAnalog, a, 0.0, 0.3 * SignalSource::liveWiggle(2, t)), 1e-6);
  }
}
