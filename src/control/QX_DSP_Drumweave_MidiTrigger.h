// A drum's step trigger: decides per step whether the drum sounds, computes velocity and
// note, and sends note-on, note-off and flam repeats.
#pragma once

#include <cstdint>

#include "QX_DSPModule.h"

// Fracture thresholds: 16 rows (the drum's "Num Tab") of the sixteen values
// floor(100 j / 16), j = 1..16, each row in its own order; column = step.
extern const float Fract_RndTab[16][16];

class QX_DSP_Drumweave_MidiTrigger : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInPattern = 0,  // the step's Pat value
    kInVelocityAccent = 1,
    kInPitchAccent = 2,
    kInFracturePitch = 3,
    kInFracture = 4,
    kInFlowAmount = 5,
    kInFlowSignal = 6,  // audio rate
    kInFlamCount = 7,   // the step's Flam value
    kInFlamLevel = 8,
    kInFlamFeel = 9,
    kInFlamMode = 10,
    kInTempo = 11,
    kInSpeed = 12,
    kInFlowOffset = 19,
    kInStep = 29,
    kInNumberDepth = 30,
    kInNumberOffset = 31,
    kInNumberTable = 32,
    kInPitchMode = 34,
  };
  enum OutPin : int16_t { kOutMidi = 0 };
  // "Flam Mode" choices: the distance the flam gaps are shares of.
  enum FlamMode : int32_t { kFlamSpeed = 0, kFlamTempo = 1, kFlamFixed = 2 };

  // [host: resume/suspend] Built by the graph builder.
  QX_DSP_Drumweave_MidiTrigger(QX_EngineFace* engine, int inVoiceGroup);

  void open() override;  // [host: resume/suspend]
  // [host: resume/suspend] Keeps the Flow signal's buffer.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [audio] One message, by pin.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [audio] Plays the step that arrived, if it sounds: all of its notes at once, with
  // future times; then sleeps.
  void SubProcess(int64_t position, int64_t count) override;

 private:
  void computeGaps();
  bool fractureLets(int32_t armedAs);
  void sendNote(uint64_t time, int32_t note, int32_t velocity);
  void sendFlams(uint64_t t0, int32_t note, int32_t velocity);

  const float* flowBuffer = nullptr;
  float fracture = 0;
  float numberDepth = 1.0f;
  float depthPercent = 100.0f;
  float velocityAccent = 0;
  float pitchAccent = 0;
  float fracturePitch = 0;
  float flowAmount = 0;
  float flowOffset = 0;
  float sampleRate = 44100.0f;
  float tempo = 12.0f;  // BPM
  float flamFeel = 1.0f;
  int32_t pitchMode = 0;
  int32_t numberTable = 0;
  int32_t step = 0;
  int32_t numberOffset = 0;
  int32_t armed = 0;  // +1 a set step waits, -1 an empty one, 0 none
  bool stepArrived = false;
  bool gapsStale = true;
  int32_t speedIndex = 0;
  int32_t flamCount = 0;
  int32_t gap2 = 0, gap3 = 0, gap4 = 0, gap5 = 0;
  int32_t flamLevel = 100;  // percent
  int32_t flamMode = kFlamSpeed;
};
