// Values for the modules: a tag's message goes to every input linked to it, directly
// from the audio thread and the engine lock's holder, through the inbox from elsewhere.
#include <thread>

#include "QX_AudioThread.h"
#include "QX_EngineLock.h"
#include "QX_ModuleBase.h"
#include "QX_ModuleGraph.h"

void QX_ModuleGraph::sendToTag(const QX_InboxMessage& message) {
  if (message.tag < 0 || message.tag >= qx::kTagCount) return;
  if (!qx::onAudioThread() && !qx::holdsEngineLock()) return postToInbox(message);
  QX_InboxMessage m = message;
  m.time += m.lead;
  deliver(m);
}

void QX_ModuleGraph::deliver(const QX_InboxMessage& m) {
  void* pointer = m.tag < qx::kTextParamCount ? static_cast<void*>(values.textSlotOf(m.tag))
                                               : static_cast<void*>(&dspValues[m.tag]);
  QX_ForEachTarget(tagLinks[m.tag], [&](int target, int16_t inPin) {
    modules[target]->AddLinkMsg(m.time, inPin, m.active, m.intValue, m.floatValue, pointer);
  });
}

// A value from another thread applies at the first sample the engine processes after it
// arrives (plus its lead), whatever its stamp: the sender read the clock before posting,
// possibly before a suspend restarted it, and a stamp of that older count would otherwise
// wait for the clock to catch up or pass values posted after it. One time for all keeps
// the order in which they were posted.
uint64_t QX_ModuleGraph::deliveryTime(const QX_InboxMessage& m) const {
  return sampleClock.load(std::memory_order_relaxed) + m.lead;
}

// A full inbox means the audio thread is not draining it (or is far behind): the sender
// then waits for either room or the engine lock, under which it delivers everything
// itself, oldest first, so that no value is lost and none overtakes an earlier one.
void QX_ModuleGraph::postToInbox(const QX_InboxMessage& message) {
  while (!inbox.post(message)) {
    if (engineLock.try_lock()) {
      qx::EngineLockScope lock(engineLock, std::adopt_lock);
      drainInbox();
      QX_InboxMessage m = message;
      m.time = deliveryTime(m);
      if (!m.effectWord || !values.outdated(m.effectWord)) deliver(m);
      return;
    }
    std::this_thread::yield();
  }
}

// A program's own value posted before a switch that has happened since belongs to the
// program left behind (its record holds it): it is dropped, and the tag's DSP value is
// taken from the program in effect again.
void QX_ModuleGraph::drainInbox() {
  const bool audio = qx::onAudioThread();
  QX_InboxMessage m;
  for (;;) {
    if (hasHeldBack) m = heldBack;
    else if (!inbox.take(m)) return;
    if (audio && messagePool.available() - tagDeliveries[m.tag] < audioReserve) {
      heldBack = m;  // the pool is short: the rest waits for the next block
      hasHeldBack = true;
      return;
    }
    hasHeldBack = false;
    m.time = deliveryTime(m);
    if (m.effectWord && values.outdated(m.effectWord)) values.restoreDspValue(m.tag);
    else deliver(m);
  }
}
