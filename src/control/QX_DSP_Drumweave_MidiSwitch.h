// A drum's note switch: mute, solo, choke and Fill priority decide which notes reach the
// drum; it also sends the per-note envelope values and lights the trigger indicator.
#pragma once

#include "QX_DSPModule.h"
#include "QX_GUILinkMsg.h"
#include "QX_MidiWordQueue.h"

class QX_DSP_Drumweave_MidiSwitch : public QX_DSPModule {
 public:
  static constexpr int kDrums = 8;
  static constexpr int32_t kTriggerCode = 106;  // flashes the trigger indicator

  enum InPin : int16_t {
    kInLiveNotes = 0,
    kInSequencerNotes = 1,
    kInFillNotes = 2,
    kInFillSwitch = 3,
    kInFillActive = 4,
    kInFilterAccent = 5,
    kInMute = 9,
    kInSolo = 10,
    kInSoloCount = 11,
    kInChokeTarget = 14,
    kInDecay = 19,
    kInFlowDecay = 20,
    kInFlowSignal = 21,  // audio rate
    kInAccentDecay = 22,
    kInFlowAmount = 23,
    kInFlowOffset = 24,
    kInAirDecay = 29,
    kInGate = 30,
    kInAirAttack = 32,
    kInHardGate = 33,
    kInCompMix = 39,
  };
  enum OutPin : int16_t {
    kOutMidi = 0,
    kOutDecay = 1,    // of the main envelope
    kOutRestart = 2,  // restarts the drum's Bend oscillator
    kOutFilterAccent = 3,
    kOutAirDecay = 9,
    kOutAirHold = 10,
    kOutAirAttack = 11,
    kOutCompInUse = 19,  // 1 while the compressor's wet path is in use
    kOutChoke = 20,      // + the drum it chokes
  };
  enum Slot : int16_t { kSlotTriggerIndicator = 0 };

  QX_DSP_Drumweave_MidiSwitch(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend]
  void open() override;
  // [host: resume/suspend] Keeps the Flow signal's buffer when a module output feeds it.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [host: resume/suspend] A zeroed buffer for every linked output; only messages go out.
  void OutputLinked(int16_t outPin) override { allocateOutputBuffer(outPin); }
  // [audio] Stores the value; words wait for the run at their sample.
  void UpdateInputs(QX_LinkMsg* m, int64_t position) override;
  // [audio] Runs once at each sample where messages applied, then sleeps.
  void SubProcess(int64_t position, int64_t count) override;

 private:
  void passAllNotesOff(uint64_t t0);
  void playFill(uint64_t t0);
  void playLiveAndSequencer(uint64_t t0, int64_t position);
  void sendDecay(uint64_t t0, int64_t position);
  void sendAirEnvelope(uint64_t t0);
  void choke(uint64_t t0);
  void restartBend(uint64_t t0) { SendMsg(t0, kOutRestart, 0, 10, 10.0f, nullptr); }
  void lightTrigger();
  void sendValue(uint64_t t0, int16_t outPin, float value) {
    SendMsg(t0, outPin, 0, 0, value, nullptr);
  }
  void setCompMix(float value);
  void clearWords();
  // Outputs 1 and 3 and the Air envelope's three feed only constant inputs that keep
  // their last value, so a value equal to the last one sent is not sent again: at a
  // steady decay each hit costs a few messages instead of one per voice and value, and
  // wakes no module whose input would not change.
  void sendFilterAccent(uint64_t t0, float value);
  void sendMainDecay(uint64_t t0, float value);
  void sendAir(uint64_t t0, float attack, float hold, float release);

  QX_GUILinkMsg triggerMessage;
  const float* flowBuffer = nullptr;
  float filterAccent = 0;
  float decay = 0;  // units of 10 ms
  float accentDecay = 0;
  float flowOffset = 0.5f;
  float flowAmount = 0;
  float flowDecay = 0;
  float decayFactor = 1.0f;
  float airAttack = 0;  // units of 10 ms, like the two below
  float airDecay = 0;
  float gate = 0;  // 0..1
  int32_t fillActive = 0;
  int32_t fillSwitch = 0;
  int32_t mute = 0;
  int32_t solo = 0;
  int32_t anySolo = 0;  // -1 while any drum is soloed
  int32_t envelopeStale = 0;
  int32_t compFlag = -1;  // last value sent on kOutCompInUse; -1 none yet
  int32_t hardGate = 0;
  int32_t chokeTarget = -1;  // the drum whose voices a note-on here ends; -1 none
  QX_MidiWordQueue liveWords, sequencerWords, fillWords;
  bool accentSent = false;  // since open, like the two below
  float lastAccent = 0;
  bool decaySent = false;
  float lastDecay = 0;
  bool airSent = false;
  float lastAir[3] = {};  // attack, hold, decay

};
