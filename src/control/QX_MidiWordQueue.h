// The MIDI words that reach one input between two runs of a module, in arrival order.
// Several words often share a sample (a flam's note-off and the next step's note-on), so
// keeping only the last one would lose note-offs and leave keys down.
#pragma once

#include <cstdint>

#include "QX_MidiWords.h"

class QX_MidiWordQueue {
 public:
  static constexpr int kCapacity = 32;

  // [audio] Appends a word. When the queue is full a note-on is dropped, and a release
  // (or an all-notes-off) takes the place of the oldest queued note-on at the end, so
  // that no key is left down; with no note-on queued it is dropped too.
  void push(int32_t word) {
    if (count < kCapacity) {
      words[count++] = word;
      return;
    }
    if (!qx::midi::isRelease(word) && !qx::midi::isAllNotesOff(word)) return;
    int oldestOn = 0;
    while (oldestOn < count && !qx::midi::isNoteOn(words[oldestOn])) ++oldestOn;
    if (oldestOn == count) return;
    for (int i = oldestOn; i + 1 < count; ++i) words[i] = words[i + 1];
    words[count - 1] = word;
  }
  void clear() { count = 0; }
  bool empty() const { return count == 0; }
  int size() const { return count; }
  int32_t front() const { return words[0]; }
  const int32_t* begin() const { return words; }
  const int32_t* end() const { return words + count; }

 private:
  int32_t words[kCapacity] = {};
  int count = 0;
};
