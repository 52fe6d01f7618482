// The drum graph as the engine builds it from its own table and module classes.
#include <gtest/gtest.h>

#include <memory>

#include "QX_HeadlessEditor.h"
#include "QX_GUILinkMsg.h"
#include "QX_DSP_Adder.h"
#include "QX_ModuleTypeIds.h"
#include "QX_TagMap.h"
#include "recording.h"
#include "QX_DrumGraph.h"
#include "QX_DSP_Midi_to_Poly_Gen2.h"
#include "QX_DSP_Poly_to_Mono.h"
#include "host_fixture.h"
#include "test_modules.h"

using namespace dwtest;

namespace {

// Checks the built drum graph against written-out module indices, pins and link counts. drumGraph
// makes a headless plug-in whose resume builds the graph, the index helpers turn drum, voice and
// module numbers into positions, and findLink searches the link lists found there. Drum k takes
// the 372 modules from 95 + 372k: two ahead of the voices, 16 voices of 23, then two more. The
// last two tests swap in other classes through a module factory, which has to be in place before
// resume, and read what those classes counted or recorded.
constexpr int kModules = 3147;
int allocatorOf(int k) { return 96 + 372 * k; }
// Voices lie back to back, so the same module of the next voice is 23 places on. For drum 0 the
// last one is 97 + 23 * 15 + 22 = 464, directly below the collector at 465.
int voiceModule(int k, int v, int m) { return 97 + 372 * k + 23 * v + m; }
int collectorOf(int k) { return 465 + 372 * k; }

std::unique_ptr<QX_DSP_VST> drumGraph(float rate = 44100.0f, int block = 128) {
  auto e = std::make_unique<QX_HeadlessPlugin>(quietHost);
  e->setSampleRate(rate);
  e->setBlockSize(block);
  e->resume();
  return e;
}

// All four fields must match in the same link, so the right target with a wrong pin or step does
// not count. An empty list gives false.
bool findLink(const ModuleLink* l, int target, int inPin, int count, int step) {
  for (; l; l = l->next)
    if (l->targetIndex == target && l->inPin == inPin && l->count == count && l->step == step)
      return true;
  return false;
}

bool isVoiceModule(int i) {
  if (i < 97 || i >= 97 + 372 * 8) return false;
  // Offsets 0 and 1 of a drum's block are the module at 95 + 372k and the allocator, 2 to 369 are
  // voices, 370 and 371 the collector and its follower. Index 464 gives 369, a voice module; 465
  // gives 370, which is not.
  const int inBlock = (i - 95) % 372;
  return inBlock >= 2 && inBlock < 2 + 368;
}

}  // namespace

TEST(DrumGraph, ModulesAndVoiceGroups) {
  auto e = drumGraph();
  ASSERT_EQ(e->graph.moduleCount, kModules);
  EXPECT_EQ(e->graph.modules[kModules - 1]->typeId, 6284);
  EXPECT_EQ(e->graph.modules[kModules], nullptr);
  for (int k = 0; k < 8; ++k) {
    auto* a = dynamic_cast<QX_DSP_Midi_to_Poly_Gen2*>(e->graph.modules[allocatorOf(k)]);
    ASSERT_NE(a, nullptr) << k;
    EXPECT_EQ(a->typeId, 6812 + k);
    EXPECT_EQ(a->firstVoiceModule, allocatorOf(k) + 1);
    EXPECT_EQ(a->voiceCount, 16);
    EXPECT_EQ(a->modulesPerVoice, 23);
    EXPECT_EQ(e->graph.modules[voiceModule(k, 15, 22)]->typeId, 6669 + k);
    EXPECT_EQ(e->graph.modules[voiceModule(k, 15, 22)]->voiceNumber, 15);

    auto* c = dynamic_cast<QX_DSP_Poly_to_Mono*>(e->graph.modules[collectorOf(k)]);
    ASSERT_NE(c, nullptr) << k;
    EXPECT_EQ(c->allocator, a);
    ASSERT_EQ(c->collectedCount[0], 16);
    ASSERT_EQ(c->collectedCount[1], 16);
    for (int v = 0; v < 16; ++v) {
      // Compares pointers, not samples: the collector must hold the voices' own buffers. Pin 0
      // gathers module 22 of the 16 voices and pin 1 gathers module 20.
      EXPECT_EQ(c->collected[0][v], e->graph.modules[voiceModule(k, v, 22)]->outputBuffers[0]);
      EXPECT_EQ(c->collected[1][v], e->graph.modules[voiceModule(k, v, 20)]->outputBuffers[0]);
    }
    EXPECT_NE(c->outputBuffers[0], nullptr);
    EXPECT_NE(c->outputBuffers[1], nullptr);
  }
  for (int i = 0; i < kModules; ++i) {
    // Checked both ways before any block has run: voice modules start switched off, and no module
    // outside the voices may carry the flag.
    const bool voiceOff = (e->graph.runStateOf(i) & QX_ModuleBase::kVoiceOff) != 0;
    ASSERT_EQ(voiceOff, isVoiceModule(i)) << i;
  }
}

TEST(DrumGraph, TagLinks) {
  auto e = drumGraph();
  int links = 0;
  for (int tag = 0; tag < qx::kTagCount; ++tag) {
    for (const ModuleLink* l = e->graph.tagLinks[tag]; l; l = l->next) {
      ++links;
      if (isVoiceModule(l->targetIndex)) {
        // One link serves 16 voices by stepping 23 modules at a time. Tag 1823, for example, names
        // module 119, and the steps lead on to 142, 165 and finally 119 + 15 * 23 = 464.
        EXPECT_EQ(l->count, 16) << tag;
        EXPECT_EQ(l->step, 23) << tag;
      } else {
        EXPECT_EQ(l->count, 0) << tag;
      }
    }
  }
  EXPECT_EQ(links, 2374);
  // Stops the test here if the list is empty, because the next two lines dereference its head.
  ASSERT_EQ(linkCount(e->graph.tagLinks[2317]), 1);
  EXPECT_EQ(e->graph.tagLinks[2317]->targetIndex, 11);
  EXPECT_EQ(e->graph.tagLinks[2317]->inPin, 0);
}

// Every link runs forward, so a message takes effect in the same sub-block.
TEST(DrumGraph, LinksRunFromEarlierToLaterModules) {
  auto e = drumGraph();
  int largestPin = 0;
  for (int i = 0; i < e->graph.moduleCount; ++i) {
    for (const ModuleLink* list : e->graph.modules[i]->outputLinks)
      for (const ModuleLink* l = list; l; l = l->next) {
        // Strictly greater, so a module may not link to itself either.
        ASSERT_GT(l->targetIndex, i) << i;
        largestPin = std::max<int>(largestPin, l->inPin);
      }
  }
  for (const ModuleLink* list : e->graph.tagLinks)
    for (const ModuleLink* l = list; l; l = l->next) largestPin = std::max<int>(largestPin, l->inPin);
  EXPECT_EQ(largestPin, 77);
}

TEST(DrumGraph, DescriptorsMatchTheBuiltLinks) {
  auto e = drumGraph();
  struct ModuleCase {
    const char* what;
    int source, outPin, target, inPin, count, step;
  };
  std::vector<ModuleCase> cases;
  // The first and the last drum are enough to expose a wrong stride: an error of one module per
  // drum is seven modules by drum 7.
  for (int k : {0, 7}) {
    cases.push_back({"6133+k out 0 -> voice module 22 in2", 95 + 372 * k, 0, voiceModule(k, 0, 22), 2, 16, 23});
    cases.push_back({"allocator out 0 -> voice module 3 in2", allocatorOf(k), 0, voiceModule(k, 0, 3), 2, 16, 23});
    cases.push_back({"6482+k out 0 -> voice module 3 in0", 84 + k, 0, voiceModule(k, 0, 3), 0, 16, 23});
    cases.push_back({"6008 out 5 -> voice module 15 in1", 1, 5, voiceModule(k, 0, 15), 1, 16, 23});
    cases.push_back({"6775+k out 0 -> allocator in0", 71 + k, 0, allocatorOf(k), 0, 0, 0});
    cases.push_back({"6725+k out 1 -> allocator in31", 2 + k, 1, allocatorOf(k), 31, 0, 0});
    cases.push_back({"6715 out 10+k -> 6353+k in7", 10, static_cast<int>(10 + k), 15 + k, 7, 0, 0});
    cases.push_back({"6353+k out 0 -> 6767+k in29", 15 + k, 0, 63 + k, 29, 0, 0});
    cases.push_back({"collector out 0 -> 6167+k in2", collectorOf(k), 0, collectorOf(k) + 1, 2, 0, 0});
    for (int j : {0, 7})
      cases.push_back({"6775+j out 20+k -> allocator in 50+j", 71 + j, 20 + k, allocatorOf(k), 50 + j, 0, 0});
    // Links inside a voice are built separately for each voice and have count 0, unlike links that
    // enter from outside. In drum 0, voice 15 links 461 to 462.
    for (int v : {0, 15})
      cases.push_back({"voice module 19 out 0 -> voice module 20 in19", voiceModule(k, v, 19), 0,
                       voiceModule(k, v, 20), 19, 0, 0});
  }
  for (const ModuleCase& c : cases)
    EXPECT_TRUE(findLink(e->graph.modules[c.source]->outputLinks[c.outPin], c.target, c.inPin, c.count, c.step))
        << c.what;

  struct TagCase {
    int tag, target, inPin, count, step;
  } tagCases[] = {
      {37, kModules - 1, 30, 0, 0}, {44, kModules - 1, 37, 0, 0},   // 6284 in 30 + j
      {0, 84, 0, 0, 0},             {7, 91, 0, 0, 0},               // element paths
      {1823, voiceModule(0, 0, 22), 5, 16, 23},
      {1823 + 280, voiceModule(7, 0, 22), 5, 16, 23},
      {398, 10, 10, 0, 0},          {398 + 198 * 7, 10, 17, 0, 0},  // clock speeds
      {2165, 15 + 2, 4, 0, 0},                                      // drums 2..7 in4
  };
  // The entries for two drums also fix the tag strides: 280 tags over seven drums is 40 per drum
  // for the sound tags, while the clock speeds lie 198 apart.
  for (const TagCase& c : tagCases)
    EXPECT_TRUE(findLink(e->graph.tagLinks[c.tag], c.target, c.inPin, c.count, c.step)) << c.tag;

  EXPECT_TRUE(findLink(e->graph.modules[11]->outputLinks[39], 15, 4, 0, 0)) << "drum 0 in4 from 6766 out 39";
  EXPECT_EQ(e->graph.modules[11]->guiLinkTags[0], 2384);
  // Slot 1 holds the same tag that feeds the module's in0 in the cases above: tag 0 for module 84
  // and tag 7 for module 91.
  EXPECT_EQ(e->graph.modules[84]->guiLinkTags[1], 0);
  EXPECT_EQ(e->graph.modules[91]->guiLinkTags[1], 7);
  EXPECT_EQ(e->graph.modules[1]->inputPointers[26], &Fixed_DSP_Values_Table[154]);
  EXPECT_EQ(e->graph.modules[0]->inputPointers[16], &Fixed_DSP_Values_Table[152]);
}

TEST(DrumGraph, SecondBuildIsTheSame) {
  auto e = drumGraph(44100.0f, 128);
  const std::string first = graphSignature(*e);
  // The rate differs on purpose: resume builds again, and neither the new rate nor leftovers of
  // the first build may change the signature.
  e->setSampleRate(48000.0f);
  e->resume();
  EXPECT_EQ(graphSignature(*e), first);
}

namespace {

// Both counters add up over every build that uses the counting classes; the expected values below
// are those of one build.
int guiLinkCalls = 0;
int voiceLinkCalls[8] = {};

// Stands in for every class of the drum graph and counts the builder's calls.
class CountingModule : public QX_ModuleBase {
 public:
  using QX_ModuleBase::QX_ModuleBase;
  void OutputLinked(int16_t pin) override { allocateOutputBuffer(pin); }
  void SetGuiLink(int16_t slot, int16_t tag, int8_t flag) override {
    ++guiLinkCalls;
    EXPECT_EQ(flag, 0);
    QX_ModuleBase::SetGuiLink(slot, tag, flag);
  }
};

class CountingAllocator : public QX_VoiceAllocator {
 public:
  using QX_VoiceAllocator::QX_VoiceAllocator;
  // Only counts and makes no link. Allocator type ids run from 6812 to 6819, so the difference is
  // the drum number.
  void MidiToPoly_LinkVoice(QX_ModuleBase*, int16_t, int16_t, int16_t) override {
    ++voiceLinkCalls[typeId - 6812];
  }
};

template <class T>
QX_ModuleBase* make(QX_EngineFace* e, int inGroup, QX_VoiceAllocator*, int) {
  return new T(e, inGroup);
}

// The drum graph's own type-id ranges with counting classes in place of its classes.
QX_ModuleFactory countingFactory() {
  // Static because the returned factory holds a bare pointer into it. Another call refills the
  // vector and so invalidates a factory returned earlier.
  static std::vector<QX_ModuleType> types;
  types.clear();
  const QX_ModuleFactory& real = QX_DrumweaveModules();
  for (int i = 0; i < real.count; ++i) {
    QX_ModuleType t = real.types[i];
    if (qx::isAllocatorType(t.firstTypeId)) t.create = make<CountingAllocator>;
    else if (!qx::isCollectorType(t.firstTypeId)) t.create = make<CountingModule>;
    types.push_back(t);
  }
  return {types.data(), static_cast<int>(types.size())};
}

}  // namespace

TEST(DrumGraph, BuilderCallsOnGuiSlotsAndVoices) {
  // Declared before the plug-in so that it is destroyed after it: the graph description keeps only
  // its address.
  const QX_ModuleFactory factory = countingFactory();
  auto e = std::make_unique<QX_HeadlessPlugin>(quietHost);
  e->graph.description.factory = &factory;
  e->resume();
  ASSERT_EQ(e->graph.moduleCount, kModules);
  EXPECT_EQ(guiLinkCalls, 33);
  // 19 descriptors of each voice name the allocator; each is linked for all 16 voices.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(voiceLinkCalls[k], 19 * 16) << k;
  // The allocator's output 0 has one fan-out link per voice record it feeds.
  const ModuleLink* gate = e->graph.modules[allocatorOf(0)]->outputLinks[0];
  EXPECT_EQ(linkCount(gate), 13);
  for (const ModuleLink* l = gate; l; l = l->next) {
    EXPECT_EQ(l->count, 16);
    EXPECT_EQ(l->step, 23);
  }
}

// The test access the module classes' tests rely on: a chosen type id built as a
// recording wrapper of its class, and the editor notices of a headless plug-in.
TEST(DrumGraph, RecordingWrappersAndNoticesSeeWhatTheClassesGet) {
  const int adder = qx::types::finalAdderType(3);
  DrumGraph g({{adder, adder, createPlain<Recording<QX_DSP_Adder>>}});
  ASSERT_EQ(g.e->graph.moduleCount, kModules);
  g.block();
  bool airDirect = false;
  for (const Received& r : journal().applied)
    if (g.e->graph.modules[r.module]->typeId == adder && r.inPin == QX_DSP_Adder::kInSelectorA + 1)
      airDirect = true;
  EXPECT_TRUE(airDirect) << "the Air Direct selector's value reached the wrapped adder";
  EXPECT_NE(dynamic_cast<Recording<QX_DSP_Adder>*>(g.e->graph.modules[g.e->graph.moduleIndexByTypeId[adder - 6000]]),
            nullptr);

  // Drops notices left by the build and the block, so that the two sent below are the only ones
  // counted.
  QX_ClearHeadlessNotices();
  g.e->SetPanelPresetName();  // no frame: nothing reaches the editor
  EXPECT_TRUE(QX_HeadlessNotices().empty());
  g.e->Notify_GUI_Object(qx::paramtable::kPresetNameTag, g.e->getProgramNamePtr());
  const QX_GuiNotice link{qx::paramtable::kTriggerIndicators.tag(0), 0, 106, 1.0f, {}};
  QX_GUILinkMsg m{0, 106, nullptr, 1.0f};
  g.e->Notify_GUI_Object(link.tag, &m);
  const auto notices = QX_HeadlessNotices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].text, g.e->getProgramNamePtr());
  EXPECT_EQ(notices[1].tag, link.tag);
  EXPECT_EQ(notices[1].code, 106);
  EXPECT_EQ(notices[1].value, 1.0f);
}
