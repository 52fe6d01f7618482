// Marks the calling thread as the audio thread for the length of one host audio call, and
// keeps denormal numbers out of the audio path (drum tails decay into them).
#pragma once

#include <xmmintrin.h>

namespace qx {

// True on the thread inside processEvents or processReplacing.
bool onAudioThread();

class AudioThreadScope {
 public:
  AudioThreadScope();
  ~AudioThreadScope();
  AudioThreadScope(const AudioThreadScope&) = delete;
  AudioThreadScope& operator=(const AudioThreadScope&) = delete;

 private:
  bool wasAudio;
  unsigned int savedCsr;
};

}  // namespace qx
