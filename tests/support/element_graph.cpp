/*
 * Runs the drum graph on a headless plug-in object one 128-sample block at a time, so that a test
 * decides when loading moves on. request stores a path and triggers the load, settle processes
 * blocks until that drum's loader is at rest, and elementsApplied then picks the drum's messages
 * out of journal(). Other fixtures write to the same journal, so construction ends by emptying it
 * and the destructor empties it again.
 */
#include "element_graph.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "QX_DrumGraph.h"
#include "QX_HeadlessEditor.h"
#include "QX_ModuleTypeIds.h"

namespace dwtest {

namespace {

VstIntPtr answer(VstInt32 opcode, VstIntPtr level) {
  if (opcode == audioMasterVersion) return kVstVersion;
  if (opcode == audioMasterGetCurrentProcessLevel) return level;
  return 0;
}

// All three have to be at rest together. A failed load counts as settled too, so a test that needs
// the element must check for it separately.
bool settled(const Loader& l) {
  return l.busyFlag == 0 && l.pendingFlag == 0 && l.command.load() == Loader::kIdle;
}

}  // namespace

VstIntPtr offlineHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return answer(opcode, kVstProcessLevelOffline);
}

VstIntPtr realTimeHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return answer(opcode, kVstProcessLevelRealtime);
}

std::string putElement(const TempContentRoot& root, const std::string& relative,
                       const std::vector<uint8_t>& file) {
  const std::filesystem::path path = root.root() + "Elements/" + relative;
  std::filesystem::create_directories(path.parent_path());
  dwkit::writeFile(path.string(), file);
  return "/Drumweave/Elements/" + relative;
}

ElementGraph::ElementGraph(audioMasterCallback host, bool recordPlayers)
    : factory(recordPlayers ? std::make_unique<FactoryWith>(
                                  QX_DrumweaveModules(),
                                  std::initializer_list<QX_ModuleType>{
                                      {qx::types::kSamplePlaybackTypes.first, qx::types::kSamplePlaybackTypes.last,
                                       createWithAllocator<RecordedPlayer>}})
                            : std::make_unique<FactoryWith>(QX_DrumweaveModules(),
                                                            std::initializer_list<QX_ModuleType>{})),
      e(std::make_unique<QX_HeadlessPlugin>(host)),
      buffers(16, std::vector<float>(128)) {
  // Has to be in place before resume() builds the modules, or the graph would be made without the
  // recording players.
  e->graph.description.factory = &factory->factory();
  e->setSampleRate(44100.0f);
  e->setBlockSize(128);
  e->resume();
  for (int i = 0; i < e->graph.moduleCount; ++i) {
    const int type = e->graph.modules[i]->typeId;
    for (int k = 0; k < 8; ++k)
      if (type >= qx::types::samplePlayerType(k, qx::types::kLoFiLayerA) &&
          type <= qx::types::samplePlayerType(k, qx::types::kAirLayerB))
        playerIndices[k].push_back(i);
  }
  subBlock();
  for (int k = 0; k < 8; ++k) settle(k);
  // Comes after the settling, so descriptors from the program's own paths do not show up in
  // elementsApplied.
  journal().clear();
}

ElementGraph::~ElementGraph() { journal().clear(); }

Loader& ElementGraph::loader(int drum) {
  const int index = e->graph.moduleIndexByTypeId[qx::types::elementLoaderType(drum) - qx::kFirstModuleType];
  return *dynamic_cast<Loader*>(e->graph.modules[index]);
}

const std::vector<int>& ElementGraph::players(int drum) { return playerIndices[drum]; }

void ElementGraph::request(int drum, const std::string& storedPath) {
  // The text goes in first because the parameter call carries only the drum number and 0.0, not
  // the path.
  e->setProgramText(storedPath.c_str(), drum);
  e->setParameter(drum, 0.0f);
}

std::string ElementGraph::slotText(int drum) {
  char text[qx::kTextSlotSize];
  e->getProgramText(text, drum);
  return text;
}

uint64_t ElementGraph::subBlock() {
  const uint64_t start = e->sampleClock();
  float* outputs[16];
  for (int ch = 0; ch < 16; ++ch) outputs[ch] = buffers[ch].data();
  e->processReplacing(nullptr, outputs, 128);
  return start;
}

uint64_t ElementGraph::settle(int drum) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // One block runs before the first look at the loader, so a request just sent is not missed
  // because the loader still appears idle. The clock moves 128 samples a turn, and the number of
  // turns depends on how long the load takes.
  uint64_t last = subBlock();
  while (!settled(loader(drum))) {
    if (std::chrono::steady_clock::now() > deadline) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    last = subBlock();
  }
  return last;
}

std::vector<ElementGraph::Applied> ElementGraph::elementsApplied(int drum) {
  std::vector<Applied> found;
  const std::vector<int>& mine = playerIndices[drum];
  for (const Received& r : journal().applied) {
    // The pin is tested before the pointer is cast, since messages on other pins need not carry an
    // element descriptor.
    if (r.inPin != QX_DSP_DFD_Inst_SamplePlayback::kInElement) continue;
    for (int m : mine)
      if (r.module == m)
        found.push_back({m, r.appliedAt, static_cast<const QX_ElementDescriptor*>(r.pointer)});
  }
  return found;
}

dwkit::ElementSpec sixEntryElement() {
  dwkit::ElementSpec spec;
  spec.entries.push_back(dwkit::sineEntry(441.0, 1000));
  spec.entries.push_back(dwkit::clickEntry(200, 10, true));
  spec.entries.push_back(dwkit::constantEntry(0.25f, 300, true));
  spec.entries.push_back(dwkit::sineEntry(1000.0, 40000));  // 80,000 bytes: past its head
  spec.entries.push_back(dwkit::noiseEntry(500, 7));
  spec.entries.push_back(dwkit::constantEntry(-0.5f, 100, false));
  // Table A counts up and table B down, both wrapping every 256 entries: entry 3 is 3 in A and 252
  // in B. The two bytes add up to 255, so they differ at every index.
  for (size_t i = 0; i < spec.tableA.size(); ++i) spec.tableA[i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i < spec.tableB.size(); ++i) spec.tableB[i] = static_cast<uint8_t>(255 - i % 256);
  return spec;
}

}  // namespace dwtest
