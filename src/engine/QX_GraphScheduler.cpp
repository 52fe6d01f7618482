// The audio callback's work on the graph: sub-blocks of at most 128 samples that never
// cross the end of the module buffer ring.
#include <emmintrin.h>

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

namespace {

// Bits 0..15: which of the sixteen run-state words at states compute (word 0) or hold a
// waiting message. The words hold only the three state bits, so they pack into sixteen
// bytes without loss and one compare of the bytes answers for all sixteen.
unsigned runnableOfSixteen(const int32_t* states) {
  const auto* words = reinterpret_cast<const __m128i*>(states);
  const __m128i low = _mm_packs_epi32(_mm_loadu_si128(words), _mm_loadu_si128(words + 1));
  const __m128i high = _mm_packs_epi32(_mm_loadu_si128(words + 2), _mm_loadu_si128(words + 3));
  const __m128i bytes = _mm_packus_epi16(low, high);
  const __m128i queued = _mm_set1_epi8(static_cast<char>(QX_GraphCore::kQueued));
  const __m128i computes = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
  const __m128i waits = _mm_cmpeq_epi8(_mm_and_si128(bytes, queued), queued);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(computes, waits)));
}

static_assert((QX_GraphCore::kAsleep | QX_GraphCore::kVoiceOff | QX_GraphCore::kQueued) < 128,
              "the run-state bits must pack into a byte");

bool runnable(int32_t state) { return state == 0 || (state & QX_GraphCore::kQueued); }

}  // namespace

// Moves (i, mask) on to the first group from i whose mask is not empty: i reaches whole
// (the end of the graph's whole groups of sixteen) when none is.
void QX_ModuleGraph::seekRunnable(int& i, unsigned& mask, int whole) const {
  while (!mask && (i += 16) < whole) mask = runnableOfSixteen(&moduleState[i]);
}

// Asks for the first cache lines of a module while the one before it runs: a run starts
// with its object's fields, which the sub-block's other work has pushed out of the cache.
void QX_ModuleGraph::prefetchModule(const QX_ModuleBase* module) {
  const char* at = reinterpret_cast<const char*>(module);
  for (int line = 0; line < 3; ++line) _mm_prefetch(at + 64 * line, _MM_HINT_T0);
}

// Every module that computes, or that has a message waiting, in creation order. The scan
// takes sixteen run-state words at a time, so a graph at rest skips its sleeping and
// voice-off modules sixteen at a go; before a module runs, the scan finds the next one to
// run, whose object is then fetched meanwhile. A module may wake, queue or end
// later modules (a voice allocator starting a voice), so after a run that changed any
// module's state the scan goes on from the words as they are now.
void QX_ModuleGraph::runSubBlock(int64_t length) {
  const auto position = static_cast<int64_t>(ringPosition);
  const int whole = moduleCount & ~15;
  int i = 0;
  unsigned mask = whole > 0 ? runnableOfSixteen(&moduleState[0]) : 0;
  seekRunnable(i, mask, whole);
  while (i < whole) {
    const int k = __builtin_ctz(mask);
    int nextGroup = i;
    unsigned nextMask = mask & (mask - 1);
    seekRunnable(nextGroup, nextMask, whole);
    if (nextGroup < whole) prefetchModule(modules[nextGroup + __builtin_ctz(nextMask)]);
    const uint32_t changes = stateChanges;
    modules[i + k]->ProcessBlock(position, length);
    if (stateChanges == changes) {
      i = nextGroup;
      mask = nextMask;
    } else {
      mask = runnableOfSixteen(&moduleState[i]) & (0xFFFEu << k) & 0xFFFFu;
      seekRunnable(i, mask, whole);
    }
  }
  for (i = whole; i < moduleCount; ++i)
    if (runnable(moduleState[i])) modules[i]->ProcessBlock(position, length);
}
