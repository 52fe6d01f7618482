// A drum's voice allocator: turns MIDI words into per-voice gate, pitch and velocity
// messages for the voices of its group, steals the earliest voice when none is free (the
// collector fades it out, then the note plays into it), and keeps key, sustain, mono
// stack and pressure state. Its outputs only send messages, so it has no output buffers.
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
  static constexpr int16_t kLastChokePin = kInChoke + 7;
  enum OutPin : int16_t {  // per voice
    kOutGate = 0,
    kOutPitch = 1,
    kOutVelocity = 2,
    kOutReleaseVelocity = 5,
    kOutPressure = 6,
    kOutReset = 9,
    kOutPreviousPitch = 19,
    kOutPolyPreviousPitchMark = 24,  // its link, like one of 25, turns output 25 on
    kOutPolyPreviousPitch = 25,
    kOutFrequency = 29,
    kOutSecondVelocity = 36,
    kOutKeyTracking = 37,
    kOutPanSpread = 41,
    kOutVoiceId = 42,
    kOutBusyValue = 49,
    kOutPolyNoteOn = 50,
  };
  static constexpr int kStackSize = 129;
  static constexpr int kUnisonRows = 8;

  // [host: resume/suspend]
  QX_DSP_Midi_to_Poly_Gen2(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Fresh voice, key and pin state; sends voice ids and the pan
  // spread to the voices when linked.
  void open() override;
  // [host: resume/suspend] Forgets every key and note and ends every voice.
  void suspend() override;
  // [host: resume/suspend] Marks the outputs the voice group reads.
  void MidiToPoly_LinkVoice(QX_ModuleBase* target, int16_t outPin, int16_t inPin,
                            int16_t voice) override;
  // [host: resume/suspend] A link on pin 49, 36 or 35 turns on output 49, output 36 or
  // velocity key tracking.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [audio] Applies one message by pin.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // [audio] Per-voice send; with a unison count above 1, to that many voices from voice.
  void SendMsg(uint64_t time, int16_t voice, int16_t outPin, int16_t active, int32_t intValue,
               float floatValue, void* pointer) override;
  using QX_VoiceAllocator::SendMsg;
  // [audio] With a unison count n above 1, unison voice u gets row n - 1, column u of
  // the class's detune or spread table as its float.
  void SendMsg_Unison_Detune(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                             int32_t intValue, float floatValue, void* pointer) override;
  void SendMsg_Unison_Spread(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                             int32_t intValue, float floatValue, void* pointer) override;

  // [audio] One MIDI word: voice -1 from an input pin, -2 a note taken back from the
  // mono stack, 0 or more a pending note played into that voice.
  void MIDI_Processing(int32_t word, int voice);
  // [audio] Releases every key held only by the sustain pedal.
  void DoSustainHold_Off();

  // Key state: 0 up, 255 down, 1..128 up but sustained (release velocity + 1).
  static constexpr uint8_t kKeyDown = 255;
  uint8_t keyStates[kKeys] = {};
  bool outputUsed[kOutputPins] = {};

  int32_t fadeLength = 0;     // samples the collector takes to fade a voice, and a bit
  int32_t unisonCount = 1;
  int32_t monoVoice = 0;

 protected:
  void playPendingNote(int32_t word, int16_t voice) override;

 private:
  using Note = MidiWord;
  Note decode(int32_t word) const { return decodeWord(word, transpose); }
  void allNotesOff();
  void noteOn(const Note& n, int voice);
  bool monoNoteOnIgnored(const Note& n, int voice);
  void monoNoteOn(const Note& n);
  void polyNoteOn(const Note& n);
  void takeOver(int v, const Note& n);
  void startNote(int v, const Note& n);
  void sendVelocities(int v, const Note& n, float pitch);
  void noteOff(const Note& n);
  void deferNoteOff(int32_t word);
  void releaseVoice(int v, int32_t releaseVelocity);
  bool takeBackStackedNote(const Note& n);
  void removeFromStack(int32_t data1);
  void emptyStack();
  void channelPressure(const Note& n);
  void polyPressure(const Note& n);
  void forwardPressureValue(float value);
  void controller(const Note& n);
  void sustainLockChanged();
  void fadeOutSounding(bool spareNotesOfThisSample);
  void resetVoices();
  void unisonSend(const float (&table)[kUnisonRows][kUnisonRows], uint64_t time, int16_t voice,
                  int16_t outPin, int16_t active, int32_t intValue, float floatValue,
                  void* pointer);
  bool sustainLocked() const { return sustainLock != 0 || secondSustainLock != 0; }
  bool legatoApplies() const { return legato != 0 && heldKeyCount != 1; }

  // Pin values.
  float glideOn = 0;
  int32_t legato = 0;
  int32_t monoMode = 0;
  int32_t noStealing = 0;
  int32_t transpose = 0;
  int32_t pressureWindowOnly = 0;
  int32_t resetEveryNote = -1;
  int32_t velocityCurve = 0;
  float velocitySensitivity = 1.0f;
  int32_t pressureCurve = 0;
  int32_t sendPreviousPitch = 0;
  int32_t lastAllNotesOffValue = 0;
  float forwardPressure = 0;
  int32_t sustainLock = 0;
  int32_t secondSustainLock = 0;
  int32_t releaseKill = 0;
  int32_t noteStackOn = -1;
  float octaveThreshold = 200.0f;  // velocity 0..127 above which the octave rises
  float pitchOffset = 0;
  float trackingAmount = 0;
  float secondSensitivity = 1.0f;
  float trackingCentre = 0.425f;
  float busyValue = 0;
  bool busyOutputOn = false;
  bool secondVelocityOn = false;
  bool keyTrackingOn = false;

  int32_t sustain = 0;
  int32_t lastPedal = 0;
  float channelPressureValue = 0;  // as last sent to the voices
  float lastPitch = 0.425f;
  int32_t lastGlideNote = 60;
  int32_t noteStack[kStackSize];
  int32_t stackTop = -1;
  int32_t lastStackedNote = -1;
  // The sample at which a note-on placed its note into each voice (start or take-over);
  // a choke of that very sample spares the voice.
  uint64_t noteOnAt[kMaxVoices] = {};
};
