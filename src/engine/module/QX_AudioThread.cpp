#include "QX_AudioThread.h"

namespace qx {

namespace {
thread_local bool insideAudioCall = false;
// Flush-to-zero and denormals-are-zero bits of the SSE control register.
constexpr unsigned int kFlushDenormals = 0x8040;
}  // namespace

bool onAudioThread() { return insideAudioCall; }

AudioThreadScope::AudioThreadScope() : wasAudio(insideAudioCall), savedCsr(_mm_getcsr()) {
  insideAudioCall = true;
  _mm_setcsr(savedCsr | kFlushDenormals);
}

AudioThreadScope::~AudioThreadScope() {
  _mm_setcsr(savedCsr);
  insideAudioCall = wasAudio;
}

}  // namespace qx
