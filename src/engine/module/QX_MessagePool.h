// Store of module messages, sized when the graph is built, so the audio thread never
// allocates. Only the audio thread or the engine lock's holder uses it, never both at once.
#pragma once

#include <memory>
#include <vector>

#include "QX_ModuleMessages.h"

class QX_MessagePool {
 public:
  static constexpr int kChunkMessages = 4096;

  // Grows to hold at least capacity messages (never on the audio thread).
  void reserve(int capacity);
  // A free message; null when the pool is empty on the audio thread (elsewhere it grows).
  QX_LinkMsg* take();
  void give(QX_LinkMsg* message);

  int capacity() const { return static_cast<int>(chunks.size()) * kChunkMessages; }
  int available() const { return capacity() - used; }
  int inUse() const { return used; }
  int highWater() const { return mostUsed; }
  void resetHighWater() { mostUsed = used; }

 private:
  void grow();

  std::vector<std::unique_ptr<QX_LinkMsg[]>> chunks;
  QX_LinkMsg* freeList = nullptr;
  int used = 0;
  int mostUsed = 0;
};
