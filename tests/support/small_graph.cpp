/*
 * Runs a graph in whole host blocks and files its outputs by sample time, which counts from 1, so
 * time t is kept at index t - 1.
 */
#include "small_graph.h"

#include <cmath>
#include <mutex>

#include "QX_AudioThread.h"

namespace dwtest {

// Only whole blocks are run, so the clock may pass time: from 1, a target of 200 with blocks of
// 128 stops at 257.
void SmallGraph::runTo(uint64_t time, int hostBlock) {
  std::vector<float> scratch(16 * static_cast<size_t>(hostBlock));
  float* p[16];
  for (int ch = 0; ch < 16; ++ch) p[ch] = scratch.data() + ch * static_cast<size_t>(hostBlock);
  while (now() < time) {
    const uint64_t start = now();
    e->processReplacing(nullptr, p, hostBlock);
    for (int ch = 0; ch < 16; ++ch) {
      std::vector<float>& h = outputs[ch];
      if (h.size() < start - 1 + static_cast<uint64_t>(hostBlock))
        h.resize(start - 1 + static_cast<uint64_t>(hostBlock), NAN);
      std::copy(p[ch], p[ch] + hostBlock, h.begin() + static_cast<std::ptrdiff_t>(start - 1));
    }
  }
}

float SmallGraph::at(int channel, uint64_t time) const {
  const std::vector<float>& h = outputs[channel];
  // Time 0 is refused first, as time - 1 would wrap around in unsigned arithmetic.
  return time >= 1 && time <= h.size() ? h[time - 1] : NAN;
}

void SmallGraph::queue(int module, uint64_t time, int16_t pin, int32_t intValue, float floatValue,
                       int16_t active) {
  std::lock_guard<std::mutex> lock(e->engineLock);
  qx::AudioThreadScope audio;
  e->graph.modules[module]->AddLinkMsg(time, pin, active, intValue, floatValue, nullptr);
}

}  // namespace dwtest
