// The audio callback's work on the graph: sub-blocks of at most 128 samples that never
// cross the end of the module buffer ring.
#include <algorithm>
#include <cstring>

#include "QX_ModuleBase.h"
#include "QX_ModuleGraph.h"

void QX_ModuleGraph::writeSilence(float** outputs, int frames) {
  for (int ch = 0; ch < qx::kOutputCount; ++ch) {
    if (outputs[ch]) std::memset(outputs[ch], 0, sizeof(float) * frames);
  }
}

void QX_ModuleGraph::process(float** outputs, int frames) {
  if (moduleCount == 0) return writeSilence(outputs, frames);
  QX_ModuleBase* output = modules[moduleCount - 1];
  const float* source[qx::kOutputCount];
  for (int pin = 0; pin < qx::kOutputCount; ++pin) source[pin] = output->GetOutputBufferPtr(pin);

  // The ring is as long as the buffers of the last build, whatever block size the host
  // has set since.
  const int64_t ring = builtMaxBlock;
  if (ringPosition >= static_cast<uint64_t>(ring)) ringPosition = 0;
  int64_t written = 0;
  for (int64_t remaining = frames; remaining > 0;) {
    const int64_t length = std::min<int64_t>(
        {remaining, qx::kMaxSubBlock, ring - static_cast<int64_t>(ringPosition)});
    runSubBlock(length);
    for (int ch = 0; ch < qx::kOutputCount; ++ch) {
      if (!outputs[ch]) continue;
      float* out = outputs[ch] + written;
      if (source[ch]) std::memcpy(out, source[ch] + ringPosition, sizeof(float) * length);
      else std::memset(out, 0, sizeof(float) * length);
    }
    written += length;
    remaining -= length;
    ringPosition += static_cast<uint64_t>(length);
    if (ringPosition == static_cast<uint64_t>(ring)) ringPosition = 0;
    sampleClock.fetch_add(static_cast<uint64_t>(length), std::memory_order_relaxed);
    reloading.store(0, std::memory_order_relaxed);
    notRunning.store(0, std::memory_order_relaxed);
  }
}

// Every module that computes, or that has a message waiting, in creation order.
void QX_ModuleGraph::runSubBlock(int64_t length) {
  const auto position = static_cast<int64_t>(ringPosition);
  for (int i = 0; i < moduleCount; ++i) {
    const int32_t state = moduleState[i];
    if (state == 0 || (state & kQueued)) modules[i]->ProcessBlock(position, length);
  }
}
