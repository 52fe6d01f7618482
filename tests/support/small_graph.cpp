#include "small_graph.h"

#include <cmath>
#include <mutex>

#include "QX_AudioThread.h"
#include "QX_DrumGraph.h"
#include "QX_HeadlessEditor.h"
#include "host_fixture.h"

namespace dwtest {

void OutputTap::open() { useRoutine(&OutputTap::SubProcess_TAP); }

void OutputTap::UpdateInputs(QX_LinkMsg* m, int64_t position) {
  journal().applied.push_back({moduleIndex, m->time, m->inPin, m->active, m->intValue,
                               m->floatValue, m->pointer, position, blockStartTime});
}

void OutputTap::SubProcess_TAP(int64_t position, int64_t count) {
  for (int pin = 0; pin < kPins; ++pin) {
    // Only a module output is a buffer: a tag's pointer is its one DSP value.
    const auto* in = inputSources[pin] ? static_cast<const float*>(inputPointers[pin]) : nullptr;
    std::vector<float>& h = history[pin];
    const size_t end = static_cast<size_t>(blockStartTime - 1 + static_cast<uint64_t>(count));
    if (h.size() < end) h.resize(end, NAN);
    for (int64_t i = 0; i < count; ++i)
      h[static_cast<size_t>(blockStartTime - 1) + static_cast<size_t>(i)] = in ? in[position + i] : 0.0f;
  }
}

float OutputTap::at(int pin, uint64_t time) const {
  const std::vector<float>& h = history[pin];
  return time >= 1 && time <= h.size() ? h[time - 1] : NAN;
}

QX_ModuleType pluginType(int firstId, int lastId) {
  return {firstId, lastId, QX_DrumweaveModules().find(firstId)};
}

SmallGraph::SmallGraph(const LayoutTable& table, std::initializer_list<QX_ModuleType> classes,
                       int blockSize, float sampleRate)
    : layout(table), types(classes) {
  types.push_back({kOutputTap, kOutputTap, createPlain<OutputTap>});
  const QX_ModuleFactory& tests = testFactory();
  types.insert(types.end(), tests.types, tests.types + tests.count);
  factory = {types.data(), static_cast<int>(types.size())};
  e = std::make_unique<QX_HeadlessPlugin>(quietHost);
  e->graph.description.table = layout.table();
  e->graph.description.factory = &factory;
  e->setSampleRate(sampleRate);
  e->setBlockSize(blockSize);
  journal().clear();
  e->resume();
}

void SmallGraph::runTo(uint64_t time, int hostBlock) {
  std::vector<float> buffer(static_cast<size_t>(hostBlock));
  float* outputs[16];
  for (auto& o : outputs) o = buffer.data();
  while (now() < time) e->processReplacing(nullptr, outputs, hostBlock);
}

// Under the engine lock, as the audio thread holds it while modules run: another thread
// may be delivering values to the graph meanwhile.
void SmallGraph::queue(int module, uint64_t time, int16_t pin, int32_t intValue, float floatValue,
                       int16_t active) {
  std::lock_guard<std::mutex> lock(e->engineLock);
  qx::AudioThreadScope audio;
  e->graph.modules[module]->AddLinkMsg(time, pin, active, intValue, floatValue, nullptr);
}

std::vector<Received> appliedTo(int module, int16_t pin) {
  std::vector<Received> got;
  for (const Received& r : journal().applied)
    if (r.module == module && r.inPin == pin) got.push_back(r);
  return got;
}

}  // namespace dwtest
