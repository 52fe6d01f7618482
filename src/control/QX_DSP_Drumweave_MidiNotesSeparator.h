// Splits live MIDI notes to the drums by pitch class; held notes drive the Fill rolls.
#pragma once

#include "QX_DSPModule.h"
#include "QX_GUILinkMsg.h"

class QX_DSP_Drumweave_MidiNotesSeparator : public QX_DSPModule {
 public:
  static constexpr int kFillSteps = 16;
  static constexpr int kDrums = 8;
  static constexpr int kFillTableSize = 128;     // held Fill notes of all drums
  static constexpr int32_t kDisplayCode = 255;   // the velocity sequence display's code

  enum InPin : int16_t {
    kInMidi = 0,
    kInPatternShift = 1,
    kInHumanise = 2,
    kInFixedVelocity = 4,
    kInFillPulse = 9,
    kInFillSwitch = 10,  // + drum
    kInFillPitchSweep = 20,
    kInFillPitchCurve = 21,
    kInFillPitchHeight = 22,
    kInFillAmpSweep = 23,
    kInFillAmpCurve = 24,
    kInFillSustain = 25,
    kInFillLength = 27,
    kInFillLoop = 28,
    kInFillAmpHeight = 29,
    kInFillVelocity = 30,  // + step 0..15
  };
  enum OutPin : int16_t {
    kOutLiveNotes = 0,  // + drum
    kOutNeverSent = 8,  // no message goes out here; its targets keep their own values
    kOutPatternOffset = 9,
    kOutOtherMidi = 19,    // every word above note-on: controllers, bend, pressure ...
    kOutFillNotes = 20,    // + drum
    kOutFillRunning = 30,  // + drum
    kOutKickSnareHumanise = 39,
  };
  enum Slot : int16_t { kSlotFillVelocitySequence = 0 };

  QX_DSP_Drumweave_MidiNotesSeparator(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Clears the held notes; takes the rate.
  void open() override;
  // [host: resume/suspend] A zeroed buffer for every linked output; only messages go out.
  void OutputLinked(int16_t outPin) override { allocateOutputBuffer(outPin); }
  // [audio] Routes words and relays settings at once; a Fill pulse waits for the run.
  void UpdateInputs(QX_LinkMsg* m, int64_t position) override;
  // [audio] The Fill roll: one note at a Fill pulse, then sleep.
  void SubProcess(int64_t position, int64_t count) override;
  // [audio] Adds a held note-on of drum to the Fill table or removes a released note.
  virtual void Update_Fill_Arp_Tab(int32_t status, int32_t word, int32_t drum);

 private:
  struct Route {
    int16_t drum;      // output and Fill index: Kick, Snare, Clap, Tom, Perc1, Perc2, HiHat, Cymbal
    int16_t interval;  // the drum's base note within the octave
  };
  // By pitch class, C to B.
  static constexpr Route kRoutes[12] = {{0, 0}, {4, 1}, {1, 2}, {5, 3}, {2, 4},  {3, 5},
                                        {5, 3}, {3, 5}, {5, 3}, {3, 5}, {6, 10}, {7, 11}};
  static constexpr int16_t kDrumIntervals[kDrums] = {0, 2, 4, 5, 1, 3, 10, 11};

  void routeWord(int32_t word);
  void routeNote(int32_t word);
  void setFillSwitch(int drum, int32_t value);
  void addHeldNote(int32_t word, int32_t drum);
  void removeHeldNote(int32_t word);
  int findPlayableEntry();
  void playRollNote(uint64_t t0);
  float pitchEnvelope(uint32_t dp) const;
  // The amplitude envelope at da samples into the roll; negative once it has run out.
  float amplitudeEnvelope(uint32_t da) const;
  void endRoll();
  void showStep(float value);
  void sendFillRunning(int drum, bool on);
  int32_t samplesOf(float tenthsOfSeconds) const {
    return static_cast<int32_t>(samplesPerTenthSecond * tenthsOfSeconds);
  }

  QX_GUILinkMsg displayMessage;
  float fillVelocity[kFillSteps] = {};
  float fillAmpHeight = 1.0f;
  int32_t fillTable[kFillTableSize] = {};  // drum << 24 | the word's low 24 bits
  int32_t fillSwitch[kDrums] = {};
  int32_t heldCount[kDrums] = {};
  int32_t fillSwitchesOn = 0;
  int32_t running = 0;
  uint32_t ampStart = 0;  // low 32 bits of the sample time the roll (or pass) started
  uint32_t pitchStart = 0;
  int32_t pitchSweep = 0;  // envelope times in samples
  int32_t pitchCurve = 0;
  int32_t ampSweep = 0;
  int32_t ampCurve = 0;
  int32_t readIndex = 0;
  int32_t entryCount = 0;  // valid entries of the Fill table
  int32_t pulse = 0;
  int32_t fillSustain = 0;
  int32_t fixedVelocity = 0;
  int32_t fillLength = kFillSteps;
  int32_t fillLoop = 0;
  int32_t velocityStep = 0;
  float pitchHeight = 0;  // semitones
  float samplesPerTenthSecond = 0;  // the pins carry seconds x 0.1
};
