// The copy-and-paste module of the plug-in's registry with twenty GUI link slots on
// continuous host parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "QX_Random.h"
#include "copy_paste_fixture.h"

using namespace dwtest;
using CP = QX_DSP_Copy_Paste;

namespace {

constexpr int kSlots = 20;

// The shared generator's sequence from its initial state, as Frandom(1.0) draws it.
class FrandomModel {
 public:
  float next() {
    const uint32_t mixed = xorWord ^ seed;
    xorWord = mixed;
    seed += mixed;
    return static_cast<float>(1.0f * std::ldexp(static_cast<double>(seed), -32));
  }

 private:
  uint32_t seed = QX_RandomGenerator::kInitialSeedXU;
  uint32_t xorWord = QX_RandomGenerator::kInitialXorU;
};

// Distinct positions per slot, away from 0 and 1.
std::vector<float> spreadPositions(float base) {
  std::vector<float> p;
  for (int i = 0; i < kSlots; ++i) p.push_back(base + 0.02f * static_cast<float>(i));
  return p;
}

void setAll(CopyPasteGraph& c, const std::vector<float>& positions) {
  for (size_t i = 0; i < c.tags.size(); ++i) c.g.e->setParameter(c.tags[i], positions[i]);
  c.g.runTo(c.g.now() + 128);
}

}  // namespace

TEST(CopyPaste, TheTagsAreContinuousHostParameters) {
  const auto tags = continuousHostTags(kSlots);
  ASSERT_EQ(tags.size(), static_cast<size_t>(kSlots));
  CopyPasteGraph c(tags);
  // A position in between survives storing: no option steps snap it.
  c.g.e->setParameter(tags[7], 0.3337f);
  EXPECT_FLOAT_EQ(c.g.e->getParameter(tags[7]), 0.3337f);
}

// Mode 3 sets every linked parameter on or off; holding the trigger above 0.5 does
// nothing more until it has fallen to 0.5 or below.
TEST(CopyPaste, RandomModeThreeSetsOnOrOffOnARisingEdgeOnly) {
  CopyPasteGraph c(continuousHostTags(kSlots));
  setAll(c, spreadPositions(0.3f));
  c.command(CP::kInRandomMode, 3);
  c.command(CP::kInRandomise, 10, 1.0f);
  const auto first = c.positions();
  int on = 0;
  for (float p : first) {
    EXPECT_TRUE(p == 0.0f || p == 1.0f) << p;
    on += p == 1.0f;
  }
  EXPECT_GT(on, 0);
  EXPECT_LT(on, kSlots);

  for (float held : {0.9f, 0.51f}) {
    c.command(CP::kInRandomise, 10, held);
    EXPECT_EQ(c.positions(), first) << held;
  }
  c.command(CP::kInRandomise, 0, 0.5f);
  EXPECT_EQ(c.positions(), first) << "a fall randomises nothing";
  setAll(c, spreadPositions(0.3f));
  c.command(CP::kInRandomise, 10, 0.7f);
  for (float p : c.positions()) EXPECT_TRUE(p == 0.0f || p == 1.0f) << p;
}

// Mode 2 shapes the draws by slot range; any other mode takes them as they are.
TEST(CopyPaste, RandomShapesFollowTheDraws) {
  for (int mode : {0, 2, 7}) {
    CopyPasteGraph c(continuousHostTags(kSlots));
    c.command(CP::kInRandomMode, mode);
    QX_SharedRandom().reset();
    c.command(CP::kInRandomise, 10, 1.0f);
    FrandomModel model;
    const auto got = c.positions();
    for (int i = 0; i < kSlots; ++i) {
      const float r = model.next();
      const float d = r - 0.5f;
      float expected = r;
      if (mode == 2) expected = i < 5 ? r * r * r : i < 10 ? d * std::fabs(d) + 0.5f : i < 15 ? r : 0.0f;
      EXPECT_FLOAT_EQ(got[i], expected) << "mode " << mode << " slot " << i;
    }
  }
}

// A value-mode paste puts the copied values back: on the parameters' controls and
// program at once, and to their modules in the same sub-block.
TEST(CopyPaste, ValuePasteReachesProgramAndModulesAtOnce) {
  CopyPasteGraph c(continuousHostTags(kSlots));
  const auto copied = spreadPositions(0.2f);
  setAll(c, copied);
  c.command(CP::kInCopy, 1);
  setAll(c, spreadPositions(0.55f));
  journal().clear();
  const uint64_t pasteAt = c.g.now();
  c.command(CP::kInPaste, 1);
  const auto got = c.positions();
  for (int i = 0; i < kSlots; ++i) EXPECT_NEAR(got[i], copied[i], 1e-5) << i;
  for (int k = 0; k < 16; ++k) {
    const auto reached = appliedTo(CopyPasteGraph::kObserver, static_cast<int16_t>(k));
    ASSERT_EQ(reached.size(), 1u) << k;
    EXPECT_EQ(reached[0].appliedAt, pasteAt) << k;
    EXPECT_NEAR(reached[0].floatValue, c.g.e->dspValueOf(c.tags[k], copied[k]), 1e-5) << k;
  }
}

TEST(CopyPaste, APasteBeforeAnyCopyDoesNothing) {
  for (int programMode : {0, 1}) {
    CopyPasteGraph c(continuousHostTags(kSlots));
    c.command(CP::kInProgramMode, programMode);
    setAll(c, spreadPositions(0.4f));
    const auto before = c.record();
    journal().clear();
    c.command(CP::kInPaste, 1);
    c.g.runTo(c.g.now() + 4096);
    EXPECT_EQ(c.record(), before) << programMode;
    EXPECT_TRUE(appliedTo(CopyPasteGraph::kObserver, 0).empty()) << programMode;
    EXPECT_EQ(c.g.e->bank.programFadeState.load(), 0) << "no program re-applied";
  }
}

// In program mode the whole record of the current program is copied; a paste puts it
// back and applies it again through the program switch.
TEST(CopyPaste, ProgramPasteRestoresTheRecordAndReappliesIt) {
  CopyPasteGraph c(continuousHostTags(kSlots));
  c.g.e->setProgram(5);
  c.g.runTo(c.g.now() + 4096);  // through the fade
  ASSERT_EQ(c.g.e->getProgram(), 5);
  setAll(c, spreadPositions(0.25f));
  c.command(CP::kInProgramMode, 1);
  c.command(CP::kInCopy, 1);
  const auto copied = c.record();
  const std::vector<float> copiedPositions = c.positions();

  setAll(c, spreadPositions(0.6f));
  char name[] = "Edited";
  c.g.e->setProgramName(name);
  c.g.e->setParameter(1800, 0.123f);  // a parameter no module of the table reads
  ASSERT_NE(c.record(), copied);
  journal().clear();
  c.command(CP::kInPaste, 1);
  EXPECT_EQ(c.record(), copied) << "the record is back at once";
  EXPECT_NE(c.g.e->bank.programFadeState.load(), 0) << "and re-applied through the fade";
  c.g.runTo(c.g.now() + 4096);
  EXPECT_EQ(c.g.e->bank.programFadeState.load(), 0);
  EXPECT_EQ(c.record(), copied);
  for (int k = 0; k < 16; ++k) {
    const auto reached = appliedTo(CopyPasteGraph::kObserver, static_cast<int16_t>(k));
    ASSERT_FALSE(reached.empty()) << k;
    EXPECT_NEAR(reached.back().floatValue, c.g.e->dspValueOf(c.tags[k], copiedPositions[k]), 1e-5) << k;
  }
  char shown[32];
  c.g.e->getProgramName(shown);
  EXPECT_STRNE(shown, "Edited");
  // Program 0 kept its own record.
  EXPECT_NE(c.g.e->bank.positionIn(c.tags[0], 0), copiedPositions[0]);
}
