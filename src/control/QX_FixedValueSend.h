// What both constant sources send when the graph opens: every linked fixed value v on
// the output of its pin's number, as int (int)v and float 0.1 v.
#pragma once

#include "QX_ModuleBase.h"

namespace qx {

inline void sendFixedValues(QX_ModuleBase& source, int linkedCount) {
  for (int16_t pin = 0; pin < linkedCount; ++pin) {
    const void* p = source.inputPointers[pin];
    if (!p) continue;
    const float v = *static_cast<const float*>(p);
    source.SendMsg(source.blockStartTime, pin, 0, static_cast<int32_t>(v), 0.1f * v, nullptr);
  }
}

}  // namespace qx
