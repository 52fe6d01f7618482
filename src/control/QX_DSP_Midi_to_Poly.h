// The first-generation voice allocator (not built by the drum graph): the same voice
// interface as the drum allocator, without mono mode, note stack, key states, sustain
// handling, choke or deferred note-offs. A note-on fades out the voices still playing
// its note and starts on a free voice, or takes over the earliest released (else
// playing) voice, which keeps its start time.
#pragma once

#include "QX_VoiceAllocator.h"

class QX_DSP_Midi_to_Poly : public QX_VoiceAllocator {
 public:
  enum InPin : int16_t {
    kInMidi = 0,
    kInGlideOn = 2,
    kInNoStealing = 5,
    kInVoicesInUse = 6,
    kInTranspose = 7,
    kInPressureWindow = 8,
    kInResetTrigger = 13,
    kInVelocityCurve = 14,
    kInVelocitySensitivity = 15,
    kInVelocityPitch = 19,  // amount of output 20
    kInForwardPressure = 20,
    kInGlideWithPedal = 21,  // glide only while controller 65 is on
    kInReleaseKill = 22,
    kInKillWithSustain = 23,  // the release-kill mark only while controller 64 is on
    kInResetPending = 30,
  };
  enum OutPin : int16_t {  // per voice
    kOutGate = 0,
    kOutPitch = 1,
    kOutVelocity = 2,
    kOutReleaseVelocity = 5,
    kOutPressure = 6,
    kOutReset = 9,
    kOutPreviousPitch = 19,
    kOutVelocityPitch = 20,
  };
  static_assert(kOutGate == kGatePin && kOutPressure == kPressurePin);

  // [host: resume/suspend]
  QX_DSP_Midi_to_Poly(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Pin defaults and the note-age window; sends nothing.
  void open() override;
  // [host: resume/suspend] Marks outputs 1 to 9 the voice group reads.
  void MidiToPoly_LinkVoice(QX_ModuleBase* target, int16_t outPin, int16_t inPin,
                            int16_t voice) override;
  // [audio] Applies one message by pin.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [audio or engine lock] Sends each voice i in use the passed int and the float of the
  // whole-number quotient i / voices in use (so 0 for every voice); nothing calls it.
  void SendMsg_Pan_Spread(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                          int32_t intValue, float floatValue, void* pointer) override;

  // [audio] One MIDI word: voice -1 from an input pin, 0 or more a pending note played
  // into that voice.
  void MIDI_Processing(int32_t word, int voice);

  bool outputUsed[10] = {};

 protected:
  void playPendingNote(int32_t word, int16_t voice) override;

 private:
  void noteOn(const MidiWord& n);
  void fadeOutVoicesOf(int32_t note);
  void startNote(int v, const MidiWord& n);
  void noteOff(const MidiWord& n);
  void channelPressure(int32_t raw);
  void polyPressure(const MidiWord& n);
  void controller(const MidiWord& n);

  // Pin values.
  float glideOn = 0;
  int32_t noStealing = 0;
  int32_t transpose = 0;
  int32_t pressureWindowOnly = 0;
  int32_t resetEveryNote = -1;
  int32_t velocityCurve = 0;
  float velocitySensitivity = 1.0f;
  float velocityPitch = 0;
  float forwardPressure = 0;
  int32_t glideWithPedal = 0;
  int32_t releaseKill = 0;
  int32_t killWithSustain = 0;

  int32_t channelPressureRaw = 0;  // 0..127 as last received
  float velocityOffset = 0;        // controller 88 / 127, added to every later velocity
  bool sustainPedal = false;       // controller 64
  bool glidePedal = false;         // controller 65
  int32_t lastGlideNote = 60;
};
