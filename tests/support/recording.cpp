/*
 * Puts chosen module creators ahead of a base factory's and starts a plug-in object on the
 * combined list.
 */
#include "recording.h"

#include "QX_DrumGraph.h"
#include "QX_HeadlessEditor.h"
#include "host_fixture.h"

namespace dwtest {

FactoryWith::FactoryWith(const QX_ModuleFactory& base,
                         std::initializer_list<QX_ModuleType> overrides)
    : types(overrides) {
  types.insert(types.end(), base.types, base.types + base.count);
  // The factory points into the vector's storage, so types must not change after this line.
  built = {types.data(), static_cast<int>(types.size())};
}

DrumGraph::DrumGraph(std::initializer_list<QX_ModuleType> overrides, int blockSize,
                     float sampleRate)
    : factory(std::make_unique<FactoryWith>(QX_DrumweaveModules(), overrides)),
      e(std::make_unique<QX_HeadlessPlugin>(quietHost)) {
  e->graph.description.factory = &factory->factory();
  e->setSampleRate(sampleRate);
  e->setBlockSize(blockSize);
  // Cleared just before resume, so the journal holds what resume itself causes but nothing from
  // earlier graphs; the factory, rate and block size must be set by then.
  journal().clear();
  e->resume();
}

std::vector<std::vector<float>> DrumGraph::block(int frames) {
  // At least one sample per channel keeps the pointers valid for a block of 0 frames.
  std::vector<std::vector<float>> out(16, std::vector<float>(frames > 0 ? frames : 1));
  float* p[16];
  for (int ch = 0; ch < 16; ++ch) p[ch] = out[ch].data();
  e->processReplacing(nullptr, p, frames);
  return out;
}

}  // namespace dwtest
