// Values for the modules: a tag's message goes to every input linked to it, directly
// from the audio thread and the engine lock's holder, through the inbox from elsewhere.
#include <thread>

#include "QX_AudioThread.h"
#include "QX_DSP_VST.h"
#include "QX_EngineLock.h"
#include "QX_ModuleBase.h"
#include "QX_ParamTables.h"

void QX_DSP_VST::SendMsgToDSP(uint64_t time, int16_t tag, int16_t active, int32_t intValue,
                              float floatValue) {
  if (tag < 0 || tag >= qx::kTagCount) return;
  if (qx::onAudioThread() || qx::holdsEngineLock())
    return deliverToTag(time, tag, active, intValue, floatValue);
  postToInbox({noLaterThanNow(time), tag, active, intValue, floatValue});
}

// A text parameter's messages point at its text slot: in program 0 for a global one,
// else in the program in effect.
char* QX_DSP_VST::textSlotOf(int tag) {
  int slot = ParamIndexTable[tag] & 0x7F;
  if (slot >= qx::kTextParamCount) slot = tag;
  const bool global = QX_RecordOfTag(tag).hasFlag(qx::paramtable::kLayoutGlobal);
  return programBank[global ? 0 : curProgram].textSlots[slot];
}

void QX_DSP_VST::deliverToTag(uint64_t time, int16_t tag, int16_t active, int32_t intValue,
                              float floatValue) {
  void* pointer = tag < qx::kTextParamCount ? static_cast<void*>(textSlotOf(tag))
                                             : static_cast<void*>(&dspValues[tag]);
  QX_ForEachTarget(tagLinks[tag], [&](int target, int16_t inPin) {
    modules[target]->AddLinkMsg(time, inPin, active, intValue, floatValue, pointer);
  });
}

// Senders off the audio thread stamp "now", or a moment ahead (a key's note-off). A time
// far beyond that belongs to the count before a suspend restarted the clock, and would
// otherwise wait until the clock caught up with it: it applies now.
uint64_t QX_DSP_VST::noLaterThanNow(uint64_t time) const {
  constexpr uint64_t kLongestLead = 4096;
  const uint64_t now = sampleClock.load(std::memory_order_relaxed);
  return time > now + kLongestLead ? now : time;
}

// A full inbox means the audio thread is not draining it (or is far behind): the sender
// then waits for either room or the engine lock, under which it delivers everything
// itself, oldest first, so that no value is lost and none overtakes an earlier one.
void QX_DSP_VST::postToInbox(const QX_InboxMessage& message) {
  while (!inbox.post(message)) {
    if (engineLock.try_lock()) {
      qx::EngineLockScope lock(engineLock, std::adopt_lock);
      drainInbox();
      deliverToTag(noLaterThanNow(message.time), message.tag, message.active, message.intValue,
                   message.floatValue);
      return;
    }
    std::this_thread::yield();
  }
}

void QX_DSP_VST::drainInbox() {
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
    deliverToTag(noLaterThanNow(m.time), m.tag, m.active, m.intValue, m.floatValue);
  }
}

void QX_DSP_VST::Notify_GUI_Object(int tag, void* message) {
  if (static_cast<unsigned>(tag) >= qx::kTagCount || !editor) return;
  guiEditor->Do_Notify(tag, nullptr, message);
}
