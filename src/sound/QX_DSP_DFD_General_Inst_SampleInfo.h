// A drum's element loader: reads the drum's element file on its own thread and publishes
// it to the drum's sample players.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_DFD_General_Inst_SampleInfo : public QX_InterimModule {
 public:
  enum InPin : int16_t { kInPath = 0 };  // the program's text slot of the element path
  enum OutPin : int16_t {
    kOutElement = 0,  // the element descriptor
    kOutTableB = 2,
    kOutTableA = 3,
  };
  enum Slot : int16_t {
    kSlotFileEntry = 1,  // shows the status texts
    kSlotBusyLamp = 2,
    kSlotFailureLamp = 4,
  };

  using QX_InterimModule::QX_InterimModule;
};
