// The Accent module and the Flow logic on small graphs: their inputs sent by the test as
// the parameters, row readers, step counters and clock would, and a recorder of what
// they send (recorder pin n takes output n).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QX_DSP_Drumweave_Accent.h"
#include "QX_DSP_Drumweave_Flow_Logic.h"
#include "QX_ModuleTypeIds.h"
#include "QX_Random.h"
#include "scripted_transport.h"

using namespace dwtest;
using Accent = QX_DSP_Drumweave_Accent;
using Flow = QX_DSP_Drumweave_Flow_Logic;
using qx::types::kAccent;
using qx::types::kFlowLogic;

namespace {

constexpr int kModule = 0, kRecorderModule = 1;

// Each number in outputRuns is the first of eight consecutive outputs, one per drum. The recorder
// gets one link per output, so its pin number alone tells which output sent, and kLinksEnd must
// follow the last link filled.
LayoutTable recordedLayout(int type, std::initializer_list<int> outputRuns) {
  LayoutTable t;
  t.module(type);
  t.module(kRecorderFirst);
  int d = 0;
  for (int run : outputRuns)
    for (int k = 0; k < 8; ++k)
      t.records.back().links[d++] = moduleLink(static_cast<uint8_t>(run + k), static_cast<int16_t>(type),
                                               static_cast<uint8_t>(run + k));
  t.records.back().links[d].inPin = qx::kLinksEnd;
  t.end();
  return t;
}

struct ModuleGraph : TransportGraph {
  ModuleGraph(int type, QX_ModuleCreate create, std::initializer_list<int> outputRuns)
      : TransportGraph(recordedLayout(type, outputRuns), {{type, type, create}}) {}
  // The message is stamped with the current sample clock, so it takes effect in the block that the
  // following next() renders. Several sends before one next() share the same time.
  void send(int16_t pin, int32_t i, float f) {
    e->graph.modules[kModule]->AddLinkMsg(now(), pin, 0, i, f, nullptr);
  }
  // Messages sent on the outputs, as (pin, float) in order, from one more block.
  std::vector<std::pair<int, float>> next() {
    // Clearing first limits the result to what this one block sends. Most tests call next() once
    // to drop the messages of the first run before they check a later change.
    journal().clear();
    block(128);
    std::vector<std::pair<int, float>> v;
    for (const Received& r : journal().queued)
      if (r.module == kRecorderModule) v.emplace_back(r.inPin, r.floatValue);
    return v;
  }
};

using Sent = std::vector<std::pair<int, float>>;

struct AccentGraph : ModuleGraph {
  AccentGraph()
      : ModuleGraph(kAccent, createPlain<Accent>,
                    {Accent::kOutVelocityAccent, Accent::kOutDecayAccent, Accent::kOutPitchAccent,
                     Accent::kOutFilterAccent}) {}
};

struct FlowGraph : ModuleGraph {
  FlowGraph()
      : ModuleGraph(kFlowLogic, createPlain<Flow>, {Flow::kOutRestart, Flow::kOutFrequency, Flow::kOutRandomOffset}) {}
};

}  // namespace

TEST(Accent, TheFirstRunSendsEveryDrumOnce) {
  AccentGraph g;
  const Sent first = g.next();
  // Four outputs for each of eight drums make 32 messages, all zero while no step has come. The
  // empty second block shows that unchanged values are not sent again.
  ASSERT_EQ(first.size(), 32u);
  for (const auto& [pin, value] : first) EXPECT_EQ(value, 0.0f) << pin;
  EXPECT_TRUE(g.next().empty());
}

TEST(Accent, TargetsScaledByAmountAndAccStepAtEachStep) {
  AccentGraph g;
  g.next();
  const int k = 2;
  g.send(Accent::kInVelocityTarget + k, 0, 1.0f);
  g.send(Accent::kInDecayTarget + k, 0, 0.5f);
  g.send(Accent::kInPitchTarget + k, 0, -1.0f);
  g.send(Accent::kInFilterTarget + k, 0, 0.25f);
  g.send(Accent::kInAccentAmount + k, 0, 0.8f);
  EXPECT_TRUE(g.next().empty()) << "changes wait for the drum's next step";
  // Each result is target times amount times step: 1.0, 0.5, -1.0 and 0.25 with amount 0.8 and
  // step 1.0 give 0.8, 0.4, -0.8 and 0.2. Only drum 2 got a step, so no other drum sends.
  g.send(Accent::kInAccentStep + k, 10, 1.0f);
  EXPECT_EQ(g.next(), (Sent{{k, 0.8f}, {10 + k, 0.4f}, {20 + k, -0.8f}, {30 + k, 0.2f}}));
  // The targets are still held, and a step of 0 scales them all to zero. -0.0f compares equal to
  // 0.0f, so the sign is not tested.
  g.send(Accent::kInAccentStep + k, 0, 0.0f);
  EXPECT_EQ(g.next(), (Sent{{k, 0.0f}, {10 + k, 0.0f}, {20 + k, -0.0f}, {30 + k, 0.0f}}));
}

TEST(FlowLogic, FrequencyIsOneCyclePerFlowRateSteps) {
  struct Case {
    float tempoTenth;
    int32_t speed, rate;
    float frequency;
  };
  // Expected values are tenths of a hertz. At 120 BPM a 1/16 step comes 8 times a second: four
  // steps a cycle give 2 Hz, sent as 0.2, and a rate of 0, held to 1, gives 8 Hz, sent as 0.8.
  const Case cases[] = {
      {12.0f, 12, 4, 0.2f},                      // 120 BPM, 1/16, four steps a cycle: 2 Hz
      {12.0f, 14, 1, 1.6f},                      // 1/32, every step
      {10.0f, 0, 16, 10.0f / 240.0f / 16.0f},    // a step a bar, 16 bars a cycle
      {12.0f, 15, 4, 0.0f},                      // the Speed that never steps
      {12.0f, 99, 4, 0.0f},                      // held to it
      {12.0f, 12, 0, 0.8f},                      // a Flow rate of at least 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.rate);
    FlowGraph g;
    g.next();
    g.send(Flow::kInSpeed + 3, c.speed, 0.1f * c.speed);
    g.send(Flow::kInFlowRate + 3, c.rate, 0.1f * c.rate);
    const Sent before = g.next();
    ASSERT_EQ(before.size(), 1u) << "a Speed or rate change sends its drum's frequency";
    EXPECT_EQ(before[0].first, Flow::kOutFrequency + 3);
    g.send(Flow::kInTempo, static_cast<int32_t>(c.tempoTenth), c.tempoTenth);
    const Sent after = g.next();
    ASSERT_EQ(after.size(), 8u) << "the tempo makes all eight stale";
    EXPECT_FLOAT_EQ(after[3].second, c.frequency);
    // Drum 0 was given no Speed or rate here, and its frequency must still be a finite number.
    EXPECT_TRUE(std::isfinite(after[0].second));
    EXPECT_TRUE(g.next().empty());
  }
}

TEST(FlowLogic, RestartsByResetMode) {
  struct Case {
    int32_t mode;
    std::vector<float> accents;
    bool cycleEach;               // a cycle trigger with every step
    std::vector<int> restartedAt;  // step numbers
  };
  // In accent mode a restart needs an accent after a step without one, so steps 1 and 7 give none.
  // Pattern mode restarts on the cycle trigger, even at the unaccented step 2, and free mode
  // ignores both.
  const Case cases[] = {
      {Flow::kResetAccent, {1, 1, 0, 1, 0, 0, 1, 1}, false, {0, 3, 6}},
      {Flow::kResetPattern, {1, 1, 0, 1}, true, {0, 1, 2, 3}},
      {Flow::kResetFree, {1, 0, 1, 0}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    FlowGraph g;
    g.send(Flow::kInResetMode, c.mode, 0.1f * c.mode);
    g.next();
    std::vector<int> restarted;
    for (size_t s = 0; s < c.accents.size(); ++s) {
      g.send(Flow::kInAccentStep, 0, c.accents[s]);
      if (c.cycleEach) {
        g.send(Flow::kInCycle, 1, 10.0f);
        // The trigger falls back to zero one sample later, inside the same block, so each step
        // brings its own rise.
        g.e->graph.modules[kModule]->AddLinkMsg(g.now() + 1, Flow::kInCycle, 0, 0, 0.0f, nullptr);
      }
      int restarts = 0;
      for (const auto& [pin, value] : g.next())
        if (pin == Flow::kOutRestart) {
          EXPECT_EQ(value, 10.0f);
          ++restarts;
        }
      ASSERT_LE(restarts, 1);
      if (restarts) restarted.push_back(static_cast<int>(s));
    }
    EXPECT_EQ(restarted, c.restartedAt);
  }
}

TEST(FlowLogic, EachStepDrawsAnOffsetAroundTheFlowOffset) {
  FlowGraph g;
  g.send(Flow::kInRandomAmount + 1, 0, 0.25f);
  g.send(Flow::kInOffset + 1, 0, 0.1f);
  g.send(Flow::kInFlowAmount + 1, 0, 0.5f);
  g.next();
  // The reset comes after the settling block, so nothing drawn there can shift the sequence. From
  // here the shared generator and the fresh model must give equal draws, one per step.
  QX_SharedRandom().reset();
  QX_RandomGenerator model;
  for (int s = 0; s < 32; ++s) {
    g.send(Flow::kInAccentStep + 1, 0, 0.0f);
    const Sent sent = g.next();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, Flow::kOutRandomOffset + 1);
    // A unit draw u becomes 2u - 1, between -1 and 1, before amount, offset and Flow amount apply:
    // u = 0.75 gives (0.5 * 0.25 + 0.1) * 0.5 = 0.1125. The comparison is exact, so the order of
    // the float operations matters.
    const float draw = static_cast<float>(2.0f * model.nextUnit());
    EXPECT_EQ(sent[0].second, ((draw - 1.0f) * 0.25f + 0.1f) * 0.5f);
    EXPECT_LE(std::fabs(sent[0].second / 0.5f - 0.1f), 0.25f);
  }
}
