// The pattern every module class of the graph follows, stated once: announcing whether an
// output is live or constant, the hold period after which a constant output sleeps, and
// the routine selection of the class's own variants.
#pragma once

#include "QX_ModuleBase.h"

class QX_DSPModule : public QX_ModuleBase {
 public:
  using QX_ModuleBase::QX_ModuleBase;

 protected:
  // [audio] Sends the live flag on outPin, stamped at the start of the run, when it
  // differs from the flag last announced there (kept in lastAnnounced; -1 announces
  // whatever the flag is). Receivers later in the module order apply it in the same
  // sub-block, at that sample.
  void announce(int16_t outPin, int32_t live, int32_t& lastAnnounced) {
    if (live == lastAnnounced) return;
    lastAnnounced = live;
    SendMsg(blockStartTime, outPin, static_cast<int16_t>(live), 0, 0.0f, nullptr);
  }
  void announce(int32_t live) { announce(0, live, lastAnnounced); }

  // [audio] Counts a run of count samples of a constant variant against the hold; true
  // once the hold has run out (the run still writes its samples, the next one sleeps).
  bool holdRunsOut(int64_t count) {
    holdCounter -= static_cast<int32_t>(count);
    return holdCounter < 0;
  }
  // [audio] Sets the asleep bit: the engine runs the module again only for a message.
  void sleepNow() { runState() |= kAsleep; }

  int32_t holdCounter = 0;     // samples left before a constant output may sleep
  int32_t lastAnnounced = -1;  // the live flag last sent on output 0
};
