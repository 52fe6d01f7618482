// The pattern every module class of the graph follows, stated once: announcing whether an
// output is live or constant, the hold period after which a constant output sleeps, and
// the routine selection of the class's own variants.
#pragma once

#include <cstdint>

#include "QX_ModuleBase.h"

class QX_DSPModule : public QX_ModuleBase {
 public:
  using QX_ModuleBase::QX_ModuleBase;

  // (int)v as a message's int part, without undefined behaviour: NaN gives 0 and values
  // beyond the int range saturate.
  static int32_t truncToInt(float v) {
    if (v != v) return 0;
    if (v <= -2147483648.0f) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(v);
  }

 protected:
  // [audio] Sends the live flag on outPin, stamped at the start of the run, when it
  // differs from the flag last announced there (kept in lastAnnounced; -1 announces
  // whatever the flag is). Receivers later in the module order apply it in the same
  // sub-block, at that sample. Most classes send int 0 and float 0 with it.
  void announce(int16_t outPin, int32_t live, int32_t& lastAnnounced, int32_t intValue = 0,
                float floatValue = 0.0f) {
    if (live == lastAnnounced) return;
    lastAnnounced = live;
    SendMsg(blockStartTime, outPin, static_cast<int16_t>(live), intValue, floatValue, nullptr);
  }
  void announce(int32_t live) { announce(0, live, lastAnnounced); }

  // [audio] A constant result as a message, stamped at the start of the run: int (int)v,
  // float v.
  void sendValue(int16_t outPin, float value) {
    SendMsg(blockStartTime, outPin, 0, truncToInt(value), value, nullptr);
  }

  // [audio] Counts a run of count samples of a constant variant against the hold; true
  // once the hold has run out (the run still writes its samples, the next one sleeps).
  bool holdRunsOut(int64_t count) {
    holdCounter -= static_cast<int32_t>(count);
    return holdCounter < 0;
  }
  // [audio] Sets the asleep bit: the engine runs the module again only for a message.
  void sleepNow() { runState() |= kAsleep; }

  // [audio] The sample a source buffer holds at a ring position; 0 for an input that no
  // buffer feeds.
  float sampleAt(int16_t inPin, int64_t position) const {
    const auto* buffer = static_cast<const float*>(inputPointers[inPin]);
    return buffer ? buffer[position] : 0.0f;
  }

  int32_t holdCounter = 0;     // samples left before a constant output may sleep
  int32_t lastAnnounced = -1;  // the live flag last sent on output 0
};
