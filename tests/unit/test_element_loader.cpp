// The drums' element loaders in the drum graph: what the players receive and when, the
// status texts in the programs' text slots, the memory budget, path changes while a load
// runs, and what chunks and saves keep of a path whose load failed.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "QX_Files.h"
#include "QX_HeadlessEditor.h"
#include "QX_SharedFloat.h"
#include "test_modules.h"
#include "QX_MemoryBudget.h"
#include "element_graph.h"

using namespace dwtest;
namespace el = qx::element;

namespace {

constexpr int kKick = 0, kSnare = 1;

// Waits, without processing, until the loader's thread has finished its command.
void waitForThread(Loader& l) {
  while (l.command.load() != Loader::kIdle) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// A file large enough that its load takes a while: 24 entries of 1.5 MB.
std::vector<uint8_t> largeElement() {
  dwkit::ElementSpec spec;
  for (int i = 0; i < 24; ++i) spec.entries.push_back(dwkit::noiseEntry(750000, 11 + i));
  return dwkit::elementImage(spec);
}

int threadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(d)) n += entry->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

}  // namespace

// The element reaches every player of its drum in the sub-block in which the audio side
// first sees the thread idle, and the blocks hold the file's data between their zeros.
TEST(ElementLoader, PublishesToTheDrumsPlayersWhenTheThreadIsDone) {
  TempContentRoot root;
  dwkit::ElementSpec spec = sixEntryElement();
  spec.headerFlag = el::kHeaderFlag;
  const std::string stored = putElement(root, "Snare/Six.ins", dwkit::elementImage(spec));
  ElementGraph g;
  Loader& loader = g.loader(kSnare);
  g.request(kSnare, stored);
  const uint64_t commanded = g.subBlock();
  ASSERT_EQ(loader.busyFlag, -1);
  waitForThread(loader);
  const uint64_t published = g.subBlock();

  const auto applied = g.elementsApplied(kSnare);
  ASSERT_EQ(g.players(kSnare).size(), 96u);
  int nulls = 0, descriptors = 0;
  for (const auto& a : applied) {
    if (!a.descriptor) {
      ++nulls;
      EXPECT_EQ(a.time, commanded) << "the players drop the old element at once";
    } else {
      ++descriptors;
      EXPECT_EQ(a.descriptor, &loader.descriptor);
      EXPECT_EQ(a.time, published);
    }
  }
  EXPECT_EQ(nulls, 96);
  EXPECT_EQ(descriptors, 96);
  EXPECT_TRUE(g.elementsApplied(kKick).empty()) << "other drums are not told";

  const QX_ElementDescriptor& d = loader.descriptor;
  EXPECT_EQ(d.entryCount, 6);
  EXPECT_EQ(d.loadedCount, 6);
  EXPECT_EQ(d.headerFlag, 0x80000000u);
  EXPECT_EQ(d.reserved, nullptr);
  EXPECT_EQ(d.headBuffer, nullptr);
  EXPECT_EQ(std::string(d.path), root.root() + "Elements/Snare/Six.ins");
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const std::vector<uint8_t>& data = spec.entries[i].data;
    const uint8_t* block = d.sampleTable[i];
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(std::vector<uint8_t>(el::entryData(block), el::entryData(block) + data.size()), data);
    EXPECT_EQ(std::vector<uint8_t>(el::entryData(block) + data.size(), el::entryData(block) + data.size() + 64),
              std::vector<uint8_t>(64, 0));
    EXPECT_EQ(d.directory[i].frames, spec.entries[i].frames);
  }
  EXPECT_EQ(d.sampleTable[6], nullptr);
  EXPECT_EQ(g.slotText(kSnare), stored) << "a loaded path stays in the slot";
  EXPECT_EQ(loader.status, el::kLoaded);
}

TEST(ElementLoader, AnElementWithoutEntriesIsPublished) {
  TempContentRoot root;
  const std::string stored = putElement(root, "Kick/None.ins", dwkit::elementImage(dwkit::ElementSpec{}));
  ElementGraph g;
  g.request(kKick, stored);
  ASSERT_NE(g.settle(kKick), 0u);
  EXPECT_EQ(g.loader(kKick).status, el::kLoaded);
  EXPECT_EQ(g.loader(kKick).descriptor.entryCount, 0);
  const auto applied = g.elementsApplied(kKick);
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(applied.back().descriptor, &g.loader(kKick).descriptor);
}

// Every refusal leaves the players without an element and writes the failure text over
// the path; the Kick's file entry (tag 0) shows it like the others.
TEST(ElementLoader, RefusedFilesAndPathsPublishNothingAndSayLoadFailed) {
  TempContentRoot root;
  const std::vector<uint8_t> good = dwkit::elementImage(sixEntryElement());
  auto broken = [&](const std::function<void(std::vector<uint8_t>&)>& f) {
    std::vector<uint8_t> file = good;
    f(file);
    return file;
  };
  const std::string overlong = "/Drumweave/Elements/Kick/" + std::string(240, 'a') + ".ins";
  struct Case {
    const char* name;
    std::string stored;
  } cases[] = {
      {"wrong magic", putElement(root, "Kick/magic.ins", broken([](auto& f) { f[1] ^= 1; }))},
      {"wrong version", putElement(root, "Kick/version.ins", broken([](auto& f) { f[9] ^= 1; }))},
      {"n = 0xFFFFFFFF", putElement(root, "Kick/count.ins", broken([](auto& f) {
         el::writeWord(f.data() + 4, ~el::readWord(f.data()));
         el::writeWord(f.data() + 8, ~el::readWord(f.data()) ^ el::kVersion);
       }))},
      {"directory cut", putElement(root, "Kick/dir.ins", broken([](auto& f) { f.resize(el::kDirectoryOffset + 50); }))},
      {"heads cut", putElement(root, "Kick/heads.ins", broken([](auto& f) { f.resize(el::headOffset(6, 5)); }))},
      {"remainder cut", putElement(root, "Kick/rest.ins", broken([](auto& f) { f.resize(f.size() - 2); }))},
      {"negative frames", putElement(root, "Kick/frames.ins", broken([](auto& f) {
         el::writeWord(f.data() + dwkit::entryOffset(2), 0xFFFFFFF0u);
       }))},
      {"32-bit wrap", putElement(root, "Kick/wrap.ins", broken([](auto& f) {
         el::writeWord(f.data() + dwkit::entryOffset(0), 0x40000001u);
         el::writeWord(f.data() + dwkit::entryOffset(0) + 8, el::formatWord(1, false));
       }))},
      {"missing file", "/Drumweave/Elements/Kick/none.ins"},
      {"a folder", "/Drumweave/Elements/Kick"},
      {"outside the root", "/Drumweave/../../etc/passwd"},
      {"no marker", "/etc/passwd"},
      {"no slash at all", "Deep.ins"},
      {"over 259 characters once re-rooted", overlong},
  };
  ElementGraph g;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal().clear();
    g.request(kKick, c.stored);
    ASSERT_NE(g.settle(kKick), 0u);
    for (const auto& a : g.elementsApplied(kKick)) ASSERT_EQ(a.descriptor, nullptr);
    EXPECT_FALSE(g.elementsApplied(kKick).empty());
    EXPECT_EQ(g.slotText(kKick), "** Load Failed **");
    EXPECT_EQ(g.loader(kKick).status, el::kFailed);
  }
}

TEST(ElementLoader, AFileLargerThanTheBudgetSaysRam) {
  TempContentRoot root;
  const std::string stored = putElement(root, "Tom/Big.ins", largeElement());
  // A machine of 3 MiB takes files up to 1 MiB.
  qx::setMemorySizeQueryForTests([]() -> std::optional<uint64_t> { return 3 * 1024 * 1024; });
  ElementGraph g;
  g.request(3, stored);
  ASSERT_NE(g.settle(3), 0u);
  qx::setMemorySizeQueryForTests(nullptr);
  EXPECT_EQ(g.slotText(3), "** Load Failed: RAM **");
  EXPECT_EQ(g.loader(3).status, el::kOverBudget);
  for (const auto& a : g.elementsApplied(3)) EXPECT_EQ(a.descriptor, nullptr);
}

// The memory limit of the loader goes with its request: entries past it stay unloaded.
TEST(ElementLoader, EntriesPastTheMemoryLimitStayNull) {
  TempContentRoot root;
  dwkit::ElementSpec spec;
  for (size_t bytes : {150000, 100000, 1000}) spec.entries.push_back(dwkit::patternEntry(bytes));
  const std::string stored = putElement(root, "HiHat/Limit.ins", dwkit::elementImage(spec));
  ElementGraph g;
  g.loader(6).memoryLimit = 200000;
  g.request(6, stored);
  ASSERT_NE(g.settle(6), 0u);
  const QX_ElementDescriptor& d = g.loader(6).descriptor;
  EXPECT_EQ(d.entryCount, 3);
  EXPECT_EQ(d.loadedCount, 2);
  EXPECT_NE(d.sampleTable[0], nullptr);
  EXPECT_EQ(d.sampleTable[1], nullptr);
  EXPECT_NE(d.sampleTable[2], nullptr);
}

// A path that comes while a load runs waits; of two, only the last is loaded next.
TEST(ElementLoader, TwoPathChangesDuringALoadLoadOnlyTheLast) {
  TempContentRoot root;
  const std::string big = putElement(root, "Clap/Big.ins", largeElement());
  dwkit::ElementSpec second = sixEntryElement();
  second.entries.resize(2);
  const std::string two = putElement(root, "Clap/Two.ins", dwkit::elementImage(second));
  dwkit::ElementSpec third = sixEntryElement();
  third.entries.resize(3);
  const std::string three = putElement(root, "Clap/Three.ins", dwkit::elementImage(third));
  ElementGraph g;
  Loader& loader = g.loader(2);
  const uint32_t loads = loader.loadsCommanded;
  g.request(2, big);
  g.subBlock();
  ASSERT_EQ(loader.command.load(), Loader::kLoad) << "the large file is still loading";
  g.request(2, two);
  g.subBlock();
  g.request(2, three);
  g.subBlock();
  ASSERT_NE(g.settle(2), 0u);
  int published = 0;
  for (const auto& a : g.elementsApplied(2)) published += a.descriptor != nullptr;
  EXPECT_EQ(published, 96) << "one element, published once";
  EXPECT_EQ(loader.descriptor.entryCount, 3);
  EXPECT_EQ(std::string(loader.descriptor.path), root.root() + "Elements/Clap/Three.ins");
  EXPECT_EQ(loader.loadsCommanded, loads + 2) << "the large file, then the last path";
}

TEST(ElementLoader, AnEmptyPathSaysEmptyAndItsTextLoadsNothing) {
  TempContentRoot root;
  ElementGraph g;
  Loader& loader = g.loader(kSnare);
  const uint32_t loads = loader.loadsCommanded;
  g.request(kSnare, "");
  g.settle(kSnare);
  EXPECT_EQ(g.slotText(kSnare), "* Empty *");
  g.request(kSnare, g.slotText(kSnare));  // as a program load re-sends it
  g.settle(kSnare);
  g.subBlock();
  EXPECT_EQ(g.slotText(kSnare), "* Empty *");
  EXPECT_EQ(loader.loadsCommanded, loads);
  for (const auto& a : g.elementsApplied(kSnare)) EXPECT_EQ(a.descriptor, nullptr);
}

// A slot written since its path was sent (a chunk, a file, the editor) keeps what was
// written there: the status text belongs to the path it reports on.
TEST(ElementLoader, AStatusTextNeverOverwritesANewerText) {
  TempContentRoot root;
  ElementGraph g;
  Loader& loader = g.loader(kSnare);
  g.request(kSnare, "/Drumweave/Elements/Snare/Missing.ins");
  g.subBlock();
  waitForThread(loader);
  const std::string newer = "/Drumweave/Elements/Snare/Newer.ins";
  g.e->setProgramText(newer.c_str(), kSnare);
  g.subBlock();
  EXPECT_EQ(loader.status, el::kFailed);
  EXPECT_EQ(g.slotText(kSnare), newer);
}

// The status text stands in the slot, where the editor shows it, but a chunk or a saved
// file keeps the path that was asked for: a bank saved while a drive is away keeps its
// elements.
TEST(ElementLoader, AFailedLoadKeepsItsPathInChunksAndSaves) {
  TempContentRoot root;
  TempFolder saves("dwsaves");
  const std::string stored = "/Drumweave/Elements/Kick/Away.ins";
  ElementGraph g;
  g.request(kKick, stored);
  g.settle(kKick);
  ASSERT_EQ(g.slotText(kKick), "** Load Failed **");
  const int program = g.e->programInEffect();

  void* chunk = nullptr;
  ASSERT_EQ(g.e->getChunk(&chunk, true), qx::kProgramSize);
  EXPECT_STREQ(static_cast<QX_DSP_VST_Program*>(chunk)->textSlots[kKick], stored.c_str());
  ASSERT_EQ(g.e->getChunk(&chunk, false), qx::kBankSize);
  EXPECT_STREQ(static_cast<QX_DSP_VST_Program*>(chunk)[program].textSlots[kKick], stored.c_str());

  ASSERT_TRUE(SaveBank(saves.file("b.fxb"), g.e->bank.records, g.e.get()));
  ASSERT_TRUE(SavePreset(saves.file("p.fxp"), &g.e->bank.records[program], g.e.get()));
  std::vector<QX_DSP_VST_Program> bank(qx::kProgramCount);
  ASSERT_EQ(LoadNewBank(saves.file("b.fxb"), bank.data()), kFileLoaded);
  EXPECT_STREQ(bank[program].textSlots[kKick], stored.c_str());
  ASSERT_EQ(LoadPreset(saves.file("p.fxp"), &bank[0]), kFileLoaded);
  EXPECT_STREQ(bank[0].textSlots[kKick], stored.c_str());
  EXPECT_EQ(g.slotText(kKick), "** Load Failed **") << "the editor still shows the failure";

  // A chunk written over the slot ends what was kept for it.
  QX_DSP_VST_Program other = g.e->bank.records[program];
  std::strcpy(other.textSlots[kKick], "** Load Failed **");
  g.e->setChunk(&other, sizeof other, true);
  ASSERT_EQ(g.e->getChunk(&chunk, true), qx::kProgramSize);
  EXPECT_STREQ(static_cast<QX_DSP_VST_Program*>(chunk)->textSlots[kKick], "** Load Failed **");
}

// A host rendering offline gets every element of the program in the sub-block that asks
// for it; one playing in real time hears them a little later.
TEST(ElementLoader, OfflineRenderingWaitsForTheFactoryProgramsElements) {
  setenv("DRUMWEAVE_CONTENT_ROOT", DW_KIT_ROOT, 1);
  for (bool offline : {true, false}) {
    SCOPED_TRACE(offline ? "offline" : "real-time");
    auto e = std::make_unique<QX_HeadlessPlugin>(offline ? offlineHost : realTimeHost);
    e->setSampleRate(44100.0f);
    e->setBlockSize(128);
    e->resume();
    std::vector<std::vector<float>> buffers(16, std::vector<float>(128));
    float* outputs[16];
    for (int ch = 0; ch < 16; ++ch) outputs[ch] = buffers[ch].data();
    e->processReplacing(nullptr, outputs, 128);
    int published = 0;
    for (int k = 0; k < 8; ++k) {
      const int index = e->graph.moduleIndexByTypeId[6482 + k - qx::kFirstModuleType];
      auto* l = dynamic_cast<Loader*>(e->graph.modules[index]);
      ASSERT_NE(l, nullptr);
      published += l->status == el::kLoaded && l->busyFlag == 0;
      if (offline) {
        EXPECT_EQ(l->descriptor.loadedCount, 6) << k;
      }
    }
    EXPECT_EQ(published, offline ? 8 : 0);
  }
  unsetenv("DRUMWEAVE_CONTENT_ROOT");
}

// The lamps the drum layout leaves unlinked: busy while a load runs, failure when one
// fails or when the slot holds a stored status text (which loads nothing).
TEST(ElementLoader, BusyAndFailureLamps) {
  TempContentRoot root;
  constexpr int16_t kBusyTag = 2400, kFailureTag = 2401;
  LayoutTable t;
  t.module(6482, {tagLink(Loader::kInPath, 0), guiLink(Loader::kSlotFileEntry, 0, 0),
                  guiLink(Loader::kSlotBusyLamp, kBusyTag, 0), guiLink(Loader::kSlotFailureLamp, kFailureTag, 0)});
  t.module(kRecorderFirst, {moduleLink(0, 6482, Loader::kOutElement)});
  t.module(kRampOutput).end();
  FactoryWith factory(testFactory(), {{6482, 6482, createPlain<Loader>}});
  auto e = std::make_unique<QX_HeadlessPlugin>(realTimeHost);
  e->graph.description.table = t.table();
  e->graph.description.factory = &factory.factory();
  e->setBlockSize(128);
  e->resume();
  auto* loader = dynamic_cast<Loader*>(e->graph.modules[0]);
  ASSERT_NE(loader, nullptr);
  std::vector<std::vector<float>> buffers(16, std::vector<float>(128));
  float* outputs[16];
  for (int ch = 0; ch < 16; ++ch) outputs[ch] = buffers[ch].data();
  auto settle = [&] {
    do {
      e->processReplacing(nullptr, outputs, 128);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (loader->busyFlag != 0 || loader->pendingFlag != 0);
  };
  settle();
  QX_ClearHeadlessNotices();
  qx::storeShared(e->graph.dspValues[kFailureTag], 0.0f);

  e->setProgramText("/Drumweave/Elements/Kick/Gone.ins", 0);
  e->setParameter(0, 0.0f);
  settle();
  std::vector<float> busy;
  for (const QX_GuiNotice& n : QX_HeadlessNotices())
    if (n.tag == kBusyTag && n.mode == 0 && n.code == 0) busy.push_back(n.value);
  EXPECT_EQ(busy, (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(qx::loadShared(e->graph.dspValues[kFailureTag]), 1.0f);
  char text[qx::kTextSlotSize];
  e->getProgramText(text, 0);
  EXPECT_STREQ(text, "** Load Failed **");

  // The stored status text comes back (as with a program load): the lamp, no load.
  QX_ClearHeadlessNotices();
  qx::storeShared(e->graph.dspValues[kFailureTag], 0.0f);
  const uint32_t loads = loader->loadsCommanded;
  e->setParameter(0, 0.0f);
  for (int i = 0; i < 4; ++i) e->processReplacing(nullptr, outputs, 128);
  EXPECT_EQ(loader->loadsCommanded, loads);
  EXPECT_EQ(qx::loadShared(e->graph.dspValues[kFailureTag]), 1.0f);
  for (const QX_GuiNotice& n : QX_HeadlessNotices()) EXPECT_NE(n.tag, kBusyTag);
}

// Deleting the graph in the middle of a load lets the load finish and joins the thread.
TEST(ElementLoader, ALoaderDestroyedMidLoadWaitsAndJoins) {
  TempContentRoot root;
  const std::string big = putElement(root, "Cymbal/Big.ins", largeElement());
  const int before = threadCount();
  {
    ElementGraph g;
    EXPECT_EQ(threadCount(), before + 8) << "one thread a loader";
    g.request(7, big);
    g.subBlock();
    ASSERT_EQ(g.loader(7).command.load(), Loader::kLoad);
  }
  // A joined thread's task can outlive the join by a moment while the kernel reaps it; a
  // loader left running would still be reading the large file long after 100 ms.
  for (int i = 0; i < 100 && threadCount() != before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(threadCount(), before);
}
