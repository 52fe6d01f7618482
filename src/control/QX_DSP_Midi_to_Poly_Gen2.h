// A drum's voice allocator: starts and ends the voices of its voice group. Its outputs
// only send messages, so it has no output buffers.
#pragma once

#include "QX_VoiceAllocator.h"

class QX_DSP_Midi_to_Poly_Gen2 : public QX_VoiceAllocator {
 public:
  enum InPin : int16_t {
    kInMidi = 0,
    kInGlideOn = 2,
    kInLegato = 3,
    kInMonoMode = 4,
    kInNoStealing = 5,
    kInVoicesInUse = 6,
    kInTranspose = 7,
    kInPressureWindow = 8,
    kInResetTrigger = 13,
    kInVelocityCurve = 14,
    kInVelocitySensitivity = 15,
    kInPressureCurve = 16,
    kInSendPreviousPitch = 17,
    kInAllNotesOff = 18,
    kInForwardPressure = 20,
    kInSustainLock = 21,
    kInReleaseKill = 22,
    kInSecondSustainLock = 23,
    kInNoteStack = 28,
    kInResetPending = 30,
    kInReturnedMidi = 31,  // deferred note-offs handed back to its source
    kInOctaveThreshold = 32,
    kInPitchOffset = 34,
    kInVelocityTracking = 35,
    kInSecondVelocity = 36,
    kInTrackingCentre = 37,
    kInBusyValue = 49,
    kInChoke = 50,  // + the choking drum 0..7
  };
  enum OutPin : int16_t {  // per voice
    kOutGate = 0,
    kOutPitch = 1,
    kOutVelocity = 2,
    kOutReleaseVelocity = 5,
    kOutPressure = 6,
    kOutReset = 9,
    kOutPreviousPitch = 19,
    kOutPolyPreviousPitch = 25,
    kOutFrequency = 29,
    kOutSecondVelocity = 36,
    kOutKeyTracking = 37,
    kOutPanSpread = 41,
    kOutVoiceId = 42,
    kOutBusyValue = 49,
    kOutPolyNoteOn = 50,
  };

  QX_DSP_Midi_to_Poly_Gen2(QX_EngineFace* engine, int inVoiceGroup);

  // Marks an output as used: the allocator computes and sends only marked outputs
  // among those that carry marks.
  void MidiToPoly_LinkVoice(QX_ModuleBase* target, int16_t outPin, int16_t inPin,
                            int16_t voice) override;

  bool outputUsed[kOutputPins] = {};
};
