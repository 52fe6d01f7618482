// The audio callback: the graph runs in sub-blocks of at most 128 samples that never
// cross the end of the module buffer ring.
#include <algorithm>
#include <cstring>

#include "QX_AudioThread.h"
#include "QX_DSP_VST.h"
#include "QX_EngineLock.h"
#include "QX_ModuleBase.h"

void QX_DSP_VST::processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
  qx::AudioThreadScope audioThread;
  if (!outputs || sampleFrames < 0) return;
  // A block that meets a rebuild or a bulk change under way is silent.
  std::unique_lock<std::mutex> lock(engineLock, std::try_to_lock);
  if (!lock.owns_lock()) return writeSilence(outputs, sampleFrames);
  drainInbox();
  if (moduleCount == 0) return writeSilence(outputs, sampleFrames);
  runSubBlocks(outputs, sampleFrames);
  applyProgramFade(outputs, sampleFrames);
}

void QX_DSP_VST::writeSilence(float** outputs, VstInt32 sampleFrames) {
  for (int ch = 0; ch < qx::kOutputCount; ++ch) {
    if (outputs[ch]) std::memset(outputs[ch], 0, sizeof(float) * sampleFrames);
  }
}

void QX_DSP_VST::runSubBlocks(float** outputs, VstInt32 sampleFrames) {
  QX_ModuleBase* output = modules[moduleCount - 1];
  const float* source[qx::kOutputCount];
  for (int pin = 0; pin < qx::kOutputCount; ++pin) source[pin] = output->GetOutputBufferPtr(pin);

  // The ring is as long as the buffers of the last build, whatever block size the host
  // has set since.
  const int64_t ring = builtMaxBlock;
  if (ringPosition >= static_cast<uint64_t>(ring)) ringPosition = 0;
  int64_t written = 0;
  for (int64_t remaining = sampleFrames; remaining > 0;) {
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
void QX_DSP_VST::runSubBlock(int64_t length) {
  const auto position = static_cast<int64_t>(ringPosition);
  for (int i = 0; i < moduleCount; ++i) {
    if (moduleState[i] == 0 || msgQueueTail[i]) modules[i]->ProcessBlock(position, length);
  }
}
