// Constant source of audio buffers: each input linked to a fixed value gives an output
// buffer holding a tenth of it, and one message with it when the graph opens.
#pragma once

#include "QX_ModuleBase.h"

class QX_DSP_FixedValueToVolt : public QX_ModuleBase {
 public:
  enum InPin : int16_t { kInValue = 0 };    // + n: the fixed value of output n
  enum OutPin : int16_t { kOutValue = 0 };  // + n: a tenth of input n's value

  using QX_ModuleBase::QX_ModuleBase;

  void SetInPtr(int16_t inPin, void* pointer) override;
  void open() override;
  void SubProcess_SLEEP(int64_t position, int64_t count);

  int linkedCount = 0;  // one more than the highest linked pin
};
