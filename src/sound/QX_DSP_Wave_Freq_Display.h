// Feeds the editor's level meters: posts peaks, RMS and readouts of up to six inputs.
#pragma once

#include "QX_InterimModule.h"

class QX_DSP_Wave_Freq_Display : public QX_InterimModule {
 public:
  static constexpr int kChannels = 4;

  enum InPin : int16_t {
    kInAudio = 0,  // + input 0..5
    kInEnable = 9,
    kInRmsEnable = 10,
    kInDecibelOffset = 11,
    kInRmsWindow = 12,
    kInScopePair = 13,
    kInMode = 14,
    kInPeakSource = 15,  // + channel
    kInGain1 = 19,       // + channel
    kInGain2 = 29,       // + channel
  };
  enum Slot : int16_t {
    kSlotScope = 0,
    kSlotChannel = 1,  // + channel: its peak, or peak A, B and RMS A, B
    kSlotReadout = 5,
    kSlotOffsetNotice = 9,
  };

  using QX_InterimModule::QX_InterimModule;
};
