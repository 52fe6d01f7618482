// The graph builder on small hand-made tables: creation order, voice groups, every kind
// of link, references, skipped records, rebuilds and the table checks.
#include <gtest/gtest.h>

#include <sstream>

#include "QX_HeadlessEditor.h"
#include "QX_DrumGraph.h"
#include "host_fixture.h"
#include "test_modules.h"

using namespace dwtest;

namespace {

// Layout tables written by hand are built into engines, and the resulting modules, links and input
// pointers are compared with index numbers worked out on paper. One sample table feeds the tests
// of a successful build, so its record order fixes their expected indices, and adding or moving a
// record there shifts them. What the test modules open and receive is read back from a shared
// journal. The closing tests cover tables that must be refused as a whole and the constants that
// fixed links point to.
constexpr int kAlloc = kTestAllocatorFirst;
constexpr int kCollector = kTestCollectorFirst + 1;

// rec 6000 (0), allocator (1), a group of 3 voices x 2 modules (2..7), collector (8),
// a reference back to 6000, an unknown type id, the ramp output (9).
LayoutTable sampleLayout() {
  // Record order matters here. A module link may only name a type built earlier, so 6001 comes
  // before 6002 and the collector follows both. The group needs the allocator ahead of it, and the
  // reference needs 6000 to exist. The reference and the unknown type take no index, which is why
  // the ramp output gets 9 and not 11.
  LayoutTable t;
  t.module(6000, {tagLink(0, 300)})
      .module(kAlloc)
      .group(3)
      .module(6001, {tagLink(0, 301), moduleLink(1, kAlloc, 2), moduleLink(2, 6000, 0)})
      .module(6002, {moduleLink(0, 6001, 0), fixedLink(1, 39), guiLink(3, 2516, -2)})
      .groupEnd()
      .module(kCollector, {moduleLink(0, 6002, 0), moduleLink(1, 6001, 3)})
      .reference(6000, {tagLink(5, 302)})
      .module(6750)  // no class
      .module(kRampOutput)
      .end();
  return t;
}

}  // namespace

TEST(GraphBuilder, CreationOrderAndStartStates) {
  const LayoutTable t = sampleLayout();
  auto e = engineWith(t);
  ASSERT_EQ(e->graph.moduleCount, 10);
  const int expectedTypes[] = {6000, kAlloc, 6001, 6002, 6001, 6002, 6001, 6002, kCollector, kRampOutput};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(e->graph.modules[i]->typeId, expectedTypes[i]) << i;
    EXPECT_EQ(e->graph.modules[i]->moduleIndex, i);
    const bool inGroup = i >= 2 && i <= 7;
    EXPECT_EQ(e->graph.runStateOf(i), inGroup ? QX_ModuleBase::kVoiceOff : 0) << i;
    // The group starts at index 2 and each voice holds two modules side by side, so module 5 gives
    // (5 - 2) / 2 = 1, the second voice.
    EXPECT_EQ(e->graph.modules[i]->voiceNumber, inGroup ? (i - 2) / 2 : 0) << i;
  }
  EXPECT_EQ(e->graph.modules[10], nullptr);
  // The lookup is indexed by type id minus 6000. Three modules share type 6001, at 2, 4 and 6, and
  // the entry must keep the first of them: links into the group are described from voice 0 and
  // stepped from there.
  EXPECT_EQ(e->graph.moduleIndexByTypeId[6001 - 6000], 2) << "voice 0's module names the type";
  EXPECT_EQ(e->graph.moduleIndexByTypeId[6002 - 6000], 3);

  auto* alloc = moduleAt<TestAllocator>(*e, 1);
  EXPECT_EQ(alloc->firstVoiceModule, 2);
  EXPECT_EQ(alloc->voiceCount, 3);
  EXPECT_EQ(alloc->modulesPerVoice, 2);
  // Voice 2, position 1 is 2 + 2 x 2 + 1 = 7, the last module of the group.
  EXPECT_EQ(alloc->voiceModule(2, 1), e->graph.modules[7]);
  EXPECT_EQ(journal().opened, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8})) << "opened in order";
}

TEST(GraphBuilder, TagLinksFanOutOverTheVoices) {
  const LayoutTable t = sampleLayout();
  auto e = engineWith(t);
  const ModuleLink* l = e->graph.tagLinks[301];
  ASSERT_EQ(linkCount(l), 1);
  EXPECT_EQ(l->targetIndex, 2);
  EXPECT_EQ(l->inPin, 0);
  // One link stands for all three voices: start at module 2 and go on by 2, which reaches 2, 4 and
  // 6. A link per voice would fail the count of 1 above.
  EXPECT_EQ(l->count, 3);
  EXPECT_EQ(l->step, 2);
  for (int m : {2, 4, 6}) EXPECT_EQ(e->graph.modules[m]->inputPointers[0], &e->graph.dspValues[301]) << m;

  // The reference added its descriptor to module 0.
  ASSERT_EQ(linkCount(e->graph.tagLinks[302]), 1);
  EXPECT_EQ(e->graph.tagLinks[302]->targetIndex, 0);
  EXPECT_EQ(e->graph.tagLinks[302]->inPin, 5);
  // A count of 0 marks a link with a single target, as opposed to a fan-out over voices.
  EXPECT_EQ(e->graph.tagLinks[302]->count, 0);
  EXPECT_EQ(e->graph.modules[0]->inputPointers[5], &e->graph.dspValues[302]);
}

TEST(GraphBuilder, ModuleLinksInsideOutsideAndFromTheAllocator) {
  const LayoutTable t = sampleLayout();
  auto e = engineWith(t);
  // From outside the group: one fan-out link made by voice 0, inputs set for every voice.
  const ModuleLink* outside = e->graph.modules[0]->outputLinks[0];
  ASSERT_EQ(linkCount(outside), 1);
  EXPECT_EQ(outside->targetIndex, 2);
  EXPECT_EQ(outside->inPin, 2);
  EXPECT_EQ(outside->count, 3);
  EXPECT_EQ(outside->step, 2);
  // The fan-out link is stored once at the source, but each voice still needs its own source and
  // buffer pointer, so these are checked per module.
  for (int m : {2, 4, 6}) {
    EXPECT_EQ(e->graph.modules[m]->inputSources[2], e->graph.modules[0]) << m;
    EXPECT_EQ(e->graph.modules[m]->inputPointers[2], e->graph.modules[0]->outputBuffers[0]) << m;
  }
  // Inside the group: each voice's own copy.
  for (int v = 0; v < 3; ++v) {
    QX_ModuleBase* first = e->graph.modules[2 + 2 * v];
    ASSERT_EQ(linkCount(first->outputLinks[0]), 1) << v;
    // Voice v has its 6001 at 2 + 2v and its 6002 right after it. For voice 1 that is a link from
    // 4 to 5, never across to another voice.
    EXPECT_EQ(first->outputLinks[0]->targetIndex, 3 + 2 * v);
    EXPECT_EQ(first->outputLinks[0]->count, 0);
    EXPECT_EQ(e->graph.modules[3 + 2 * v]->inputSources[0], first);
  }
  // From the allocator: one fan-out link and one voice call per voice.
  auto* alloc = moduleAt<TestAllocator>(*e, 1);
  ASSERT_EQ(linkCount(alloc->outputLinks[2]), 1);
  EXPECT_EQ(alloc->outputLinks[2]->count, 3);
  EXPECT_EQ(alloc->outputLinks[2]->step, 2);
  // Besides the ordinary link, the allocator is told of each voice's target separately: modules 2,
  // 4 and 6, all from output 2 to input 1.
  ASSERT_EQ(alloc->voiceLinks.size(), 3u);
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(alloc->voiceLinks[v].voice, v);
    EXPECT_EQ(alloc->voiceLinks[v].target, 2 + 2 * v);
    EXPECT_EQ(alloc->voiceLinks[v].outPin, 2);
    EXPECT_EQ(alloc->voiceLinks[v].inPin, 1);
  }
}

TEST(GraphBuilder, FixedValuesGuiSlotsAndTheCollector) {
  const LayoutTable t = sampleLayout();
  auto e = engineWith(t);
  QX_ModuleBase* second = e->graph.modules[3];
  EXPECT_EQ(second->inputPointers[1], &Fixed_DSP_Values_Table[39]);
  // The entry number is not the value: entries 38 and 39 both hold 38, so from there on the two
  // can differ.
  EXPECT_EQ(*static_cast<const float*>(second->inputPointers[1]), 38.0f);
  EXPECT_EQ(second->guiLinkTags[3], 2516);
  EXPECT_EQ(second->guiLinkFlags[3], -2);

  auto* collector = moduleAt<TestCollector>(*e, 8);
  ASSERT_EQ(collector->collects.size(), 2u);
  const CollectCall& c = collector->collects[0];
  EXPECT_EQ(c.allocator, e->graph.modules[1]);
  // The collector is given voice 0's module plus the voice count and the spacing, enough to reach
  // 3, 5 and 7 by itself.
  EXPECT_EQ(c.sourceIndex, 3);
  EXPECT_EQ(c.voices, 3);
  EXPECT_EQ(c.modulesPerVoice, 2);
  EXPECT_EQ(c.sourcePin, 0);
  EXPECT_EQ(c.inPin, 0);
  EXPECT_EQ(collector->collects[1].sourceIndex, 2);
  EXPECT_EQ(collector->collects[1].sourcePin, 3);
  // The source is recorded even though neither a link nor an input pointer is made for the pin.
  EXPECT_EQ(collector->inputSources[0], e->graph.modules[3]);
  EXPECT_EQ(linkCount(e->graph.modules[3]->outputLinks[0]), 0) << "the collector makes no link";
  EXPECT_EQ(collector->inputPointers[0], nullptr);
}

TEST(GraphBuilder, ResumeSendsEveryTagValueOnce) {
  const LayoutTable t = sampleLayout();
  // The engine is put together by hand here because the tag values have to be in place before
  // resume sends them.
  auto e = std::make_unique<QX_HeadlessPlugin>(quietHost);
  e->graph.description.table = t.table();
  e->graph.description.factory = &testFactory();
  e->graph.dspValues[301] = 0.25f;
  e->graph.dspValues[300] = -0.04f;
  // Cleared just before resume, so the count below covers this one build only.
  journal().clear();
  e->resume();
  int toVoices = 0;
  for (const Received& r : journal().queued) {
    if (r.module == 0 && r.inPin == 0) {
      EXPECT_FLOAT_EQ(r.floatValue, -0.04f);
      EXPECT_EQ(r.intValue, 0);  // nearest to -0.4
      EXPECT_EQ(r.pointer, &e->graph.dspValues[300]);
    }
    if (r.inPin == 0 && (r.module == 2 || r.module == 4 || r.module == 6)) {
      ++toVoices;
      // The integer is the value times ten, rounded to nearest: 0.25 gives 2.5 and then 3, where
      // cutting off or rounding to even would give 2.
      EXPECT_EQ(r.intValue, 3);  // 2.5 rounds up
      EXPECT_EQ(r.time, 1u);
    }
  }
  // One message for each of modules 2, 4 and 6. A second send of the same tag would make this 6.
  EXPECT_EQ(toVoices, 3);
}

TEST(GraphBuilder, RebuildGivesTheSameGraph) {
  const LayoutTable t = sampleLayout();
  auto e = engineWith(t);
  const std::string first = graphSignature(*e);
  // The changed rate makes the next resume build again over a graph that already exists.
  e->setSampleRate(48000.0f);
  e->resume();
  EXPECT_EQ(graphSignature(*e), first);
  EXPECT_EQ(linkCount(e->graph.tagLinks[301]), 1) << "no link of the previous build is left";
}

// Every build makes zeros for its ring and spare floats, which unlinked inputs read.
TEST(GraphBuilder, ZeroBufferIsRemadeWithEveryBuild) {
  const LayoutTable t = sampleLayout();
  auto e = engineWith(t, 16);
  // Starting from 16, the sizes go up, down and up again, so a buffer kept from the build before
  // would be too short at least once.
  for (int block : {128, 1, 37}) {
    e->suspend();
    e->setBlockSize(block);
    e->resume();
    // Fetched again after each resume, since the pointer of an earlier build is no longer valid to
    // read.
    const float* zeros = e->graph.zeroSamples;
    ASSERT_NE(zeros, nullptr) << block;
    for (int i = 0; i < block + 8; ++i) ASSERT_EQ(zeros[i], 0.0f) << block << " " << i;
  }
}

TEST(GraphBuilder, EndRecordFirstBuildsNothing) {
  LayoutTable t;
  t.end();
  auto e = engineWith(t);
  EXPECT_EQ(e->graph.moduleCount, 0);
  // Filled with ones so that a zero afterwards proves the engine wrote silence. All sixteen
  // outputs share this one buffer.
  std::vector<float> out(64, 1.0f);
  float* outputs[16];
  for (auto& o : outputs) o = out.data();
  e->processReplacing(nullptr, outputs, 64);
  EXPECT_EQ(out[10], 0.0f);
  // The clock still shows its starting value of 1: with no modules, 64 processed samples do not
  // advance it.
  EXPECT_EQ(e->graph.sampleClock, 1u);
}

TEST(GraphBuilder, TablesThatWouldBreakTheEngineBuildNothing) {
  auto bigGroup = [] {
    LayoutTable t;
    t.module(kAlloc).group(16);
    // 16 voices x 201 modules plus the allocator make 3,217, so it is the total that is too large,
    // not the voice count, which is refused at 17 in a case below.
    for (int i = 0; i < 201; ++i) t.module(6000 + i);
    t.groupEnd().end();
    return t;
  };
  // The record's own link list is closed, which leaves the missing end of the table as the only
  // fault.
  QX_DSPLayoutRecord noEnd{};
  noEnd.type = 6000;
  noEnd.links[0].inPin = qx::kLinksEnd;
  struct Case {
    const char* what;
    LayoutTable table;
  } cases[] = {
      {"input pin 80", LayoutTable().module(6000, {tagLink(80, 5)}).end()},
      {"output pin 64", LayoutTable().module(6000).module(6001, {moduleLink(0, 6000, 64)}).end()},
      {"GUI slot 48", LayoutTable().module(6000, {guiLink(48, 5, 0)}).end()},
      {"tag 2538", LayoutTable().module(6000, {tagLink(0, 2538)}).end()},
      {"negative source", LayoutTable().module(6000, {tagLink(0, -5)}).end()},
      {"fixed entry 256", LayoutTable().module(6000, {fixedLink(0, 256)}).end()},
      {"source type 6900", LayoutTable().module(6000, {moduleLink(0, 6900, 0)}).end()},
      {"source not built yet", LayoutTable().module(6000, {moduleLink(0, 6001, 0)}).module(6001).end()},
      {"source of no class", LayoutTable().module(6750).module(6000, {moduleLink(0, 6750, 0)}).end()},
      {"group without allocator", LayoutTable().module(6000).group(2).module(6001).groupEnd().end()},
      {"voice count 0", LayoutTable().module(kAlloc).group(0).module(6001).groupEnd().end()},
      {"voice count 17", LayoutTable().module(kAlloc).group(17).module(6001).groupEnd().end()},
      {"group not closed", LayoutTable().module(kAlloc).group(2).module(6001).end()},
      {"group inside a group", LayoutTable().module(kAlloc).group(2).group(2).module(6001).groupEnd().end()},
      {"reference inside a group",
       LayoutTable().module(6000).module(kAlloc).group(2).reference(6000, {tagLink(0, 1)}).groupEnd().end()},
      {"group end outside a group", LayoutTable().module(6000).groupEnd().end()},
      {"reference to nothing built", LayoutTable().reference(6000, {tagLink(0, 1)}).end()},
      {"record of no class in a group", LayoutTable().module(kAlloc).group(2).module(6750).groupEnd().end()},
      {"collector before any allocator", LayoutTable().module(6000).module(kCollector, {moduleLink(0, 6000, 0)}).end()},
      {"no end record", LayoutTable().raw(noEnd)},
      {"3,217 modules", bigGroup()},
  };
  for (const Case& c : cases) {
    auto e = engineWith(c.table);
    // Several cases start with a valid record, such as module 6000 before the bad output pin, so
    // zero modules shows that nothing half-built remains.
    EXPECT_EQ(e->graph.moduleCount, 0) << c.what;
    EXPECT_EQ(e->graph.modules[0], nullptr) << c.what;
    // ASSERT ends the whole test at the first leftover link, so later cases do not run after such
    // a failure.
    for (int tag = 0; tag < qx::kTagCount; ++tag) ASSERT_EQ(e->graph.tagLinks[tag], nullptr) << c.what;
  }
  // The limits themselves build.
  LayoutTable edge;
  // Each number is one below a refused one above: pin 79, tag 2537, slot 47, fixed entry 255 and
  // output 63.
  edge.module(6000, {tagLink(79, 2537), guiLink(47, 1, 0), fixedLink(1, 255)})
      .module(6001, {moduleLink(0, 6000, 63)})
      .end();
  EXPECT_EQ(engineWith(edge)->graph.moduleCount, 2);
}

TEST(GraphBuilder, FixedValueTable) {
  // The entries sit where the spacing changes. From 56 to 91 the ends fit steps of 25 (125 + 35 x
  // 25 = 1000), and from 92 to 126 steps of 250 (1250 + 34 x 250 = 9750), so an entry added or
  // lost in between shows at the far end.
  struct Case {
    int entry;
    float value;
  } cases[] = {{0, 0}, {38, 38}, {39, 38}, {40, 40}, {50, 50}, {51, 60}, {55, 100},
               {56, 125}, {91, 1000}, {92, 1250}, {126, 9750}, {127, -1}, {129, -10},
               {130, 0.1f}, {138, 0.9f}, {139, 2200}, {144, 12000}, {145, 9.8f}, {152, 0.00133f},
               {156, -200}, {157, 0}, {255, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Fixed_DSP_Values_Table[c.entry], c.value) << c.entry;
}
