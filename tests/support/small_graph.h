// Small tables of the plug-in's own module classes (built by its registry, by type-id
// range) between test modules, with an output tap at the end of the graph that keeps
// every sample of the buffers feeding it and logs what it is sent.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "QX_DSP_VST.h"
#include "recording.h"
#include "test_modules.h"

namespace dwtest {

// Keeps, for input pins 0..15, the sample the buffer feeding the pin holds at every
// sample time it runs (0 where no module output feeds the pin), and logs every message
// it applies into journal().applied. It computes every sub-block.
class OutputTap : public QX_ModuleBase {
 public:
  static constexpr int kPins = 16;
  using QX_ModuleBase::QX_ModuleBase;
  void open() override;
  void UpdateInputs(QX_LinkMsg* m, int64_t position) override;
  void SubProcess_TAP(int64_t position, int64_t count);
  // The sample pin's buffer held at a sample time (NaN for a time it did not run).
  float at(int pin, uint64_t time) const;

 private:
  std::vector<float> history[kPins];  // by sample time - 1
};

constexpr int kOutputTap = 6690;

// The plug-in's own class for a range of type ids, as its registry builds it.
QX_ModuleType pluginType(int firstId, int lastId);

// A plug-in object whose graph is built from a small table with the test classes, the
// given classes in place of theirs for their type ids.
struct SmallGraph {
  SmallGraph(const LayoutTable& table, std::initializer_list<QX_ModuleType> classes,
             int blockSize = 128, float sampleRate = 44100.0f);
  SmallGraph(const SmallGraph&) = delete;
  SmallGraph& operator=(const SmallGraph&) = delete;

  // Runs host blocks of hostBlock frames until the clock reaches time.
  void runTo(uint64_t time, int hostBlock = 128);
  uint64_t now() const { return e->graph.sampleClock.load(); }
  int32_t runState(int module) const { return e->graph.runStateOf(module); }
  template <class T>
  T& module(int index) const {
    return *moduleAt<T>(*e, index);
  }
  // Queues a message on a module's input as a module on the audio thread would (under
  // the engine lock, which the audio thread holds while modules run).
  void queue(int module, uint64_t time, int16_t pin, int32_t intValue, float floatValue = 0.0f,
             int16_t active = 0);

  LayoutTable layout;
  std::vector<QX_ModuleType> types;  // the given classes and the tap first
  QX_ModuleFactory factory{};
  std::unique_ptr<QX_DSP_VST> e;
};

// The messages of journal().applied that reached a module's pin, in order.
std::vector<Received> appliedTo(int module, int16_t pin);

}  // namespace dwtest
