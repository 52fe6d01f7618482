// Small tables of the plug-in's module classes between test classes (a MixedGraph),
// driven by messages queued straight on module pins, with the host outputs (what feeds
// the probe) kept by sample time.
#pragma once

#include <cstdint>
#include <vector>

#include "mixed_graph.h"

namespace dwtest {

struct SmallGraph : MixedGraph {
  using MixedGraph::MixedGraph;

  // Runs host blocks of hostBlock frames until the clock reaches time, keeping what the
  // host outputs carry.
  void runTo(uint64_t time, int hostBlock = 128);
  // Host output channel (the buffer feeding probe pin channel) at a sample time run so
  // far; NaN for a time not run.
  float at(int channel, uint64_t time) const;
  template <class T>
  T& module(int index) const {
    return *moduleAt<T>(*e, index);
  }
  // Queues a message on a module's input as a module on the audio thread would (under
  // the engine lock, which the audio thread holds while modules run: another thread may
  // be delivering values to the graph meanwhile).
  void queue(int module, uint64_t time, int16_t pin, int32_t intValue, float floatValue = 0.0f,
             int16_t active = 0);

 private:
  std::vector<float> outputs[16];  // by sample time - 1
};

}  // namespace dwtest
