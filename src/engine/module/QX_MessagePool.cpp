/*
 * Keeps free messages in a last-in, first-out list threaded through their own newer fields.
 */
#include "QX_MessagePool.h"

#include "QX_AudioThread.h"

void QX_MessagePool::reserve(int wanted) {
  while (capacity() < wanted) grow();
}

void QX_MessagePool::grow() {
  // Each chunk is its own array, so growing moves no message already handed out.
  chunks.emplace_back(new QX_LinkMsg[kChunkMessages]);
  QX_LinkMsg* chunk = chunks.back().get();
  for (int i = 0; i < kChunkMessages; ++i) {
    chunk[i].newer = freeList;
    freeList = &chunk[i];
  }
}

QX_LinkMsg* QX_MessagePool::take() {
  if (!freeList) {
    if (qx::onAudioThread()) return nullptr;
    grow();
  }
  QX_LinkMsg* m = freeList;
  freeList = m->newer;
  if (++used > mostUsed) mostUsed = used;
  return m;
}

// A message may come back only once per take; giving it twice would make the free list a loop.
void QX_MessagePool::give(QX_LinkMsg* message) {
  message->newer = freeList;
  freeList = message;
  --used;
}
