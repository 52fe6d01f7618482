// What the graph builder, the voice collector and the per-voice modules need of a drum's
// voice allocator: the voice group's geometry, the voice state that both allocator
// classes keep alike (flag words, start times, pending notes, the key map), sends to one
// voice, starting and ending a voice, the hand-back of a faded voice, what every
// allocator class does alike when the graph opens and suspends, and the note handling
// both classes share (reading MIDI words, choosing and taking over a voice, release
// kill, all-notes-off, pressure).
#pragma once

#include "QX_DSPLayout.h"
#include "QX_ModuleBase.h"

class QX_VoiceAllocator : public QX_ModuleBase {
 public:
  static constexpr int kMaxVoices = qx::kMaxVoices;
  static constexpr int kKeys = 128;

  // Voice flag words. Bits 0-11 carry the note; a voice is fading while bit 26 or 20 is
  // set. The collector turns a request (bit 26) into a running fade (bit 20).
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kPlaying = 0x80000000u;      // + note
  static constexpr uint32_t kReleased = 0xf000u;         // gate-off sent, still sounding
  static constexpr uint32_t kFadeRequested = 0x4000000u; // + the note that follows, or 0
  static constexpr uint32_t kFadeRunning = 0x100000u;    // + the note that follows, or 0
  static constexpr uint32_t kFadingBits = kFadeRequested | kFadeRunning;
  static constexpr uint32_t kNoteBits = 0xfffu;
  static constexpr uint32_t kReleasedBits = 0xf000u;     // any of bits 12-15
  static bool isFading(uint32_t flag) { return (flag & kFadingBits) != 0; }

  // [host: resume/suspend] Every key without a voice.
  QX_VoiceAllocator(QX_EngineFace* engine, int inVoiceGroup);
  using QX_ModuleBase::SendMsg;

  // Module m of voice v is modules[firstVoiceModule + v * modulesPerVoice + m]; the
  // builder writes these when it meets the allocator's voice group.
  int32_t firstVoiceModule = 0;
  int32_t voiceCount = 0;
  int32_t modulesPerVoice = 0;

  QX_ModuleBase* voiceModule(int voice, int m) const;
  // The voices the allocator keeps state for: the group's count, at most 16.
  int voices() const { return voiceCount < kMaxVoices ? (voiceCount > 0 ? voiceCount : 0) : kMaxVoices; }

  // [host: resume/suspend] Takes the rate-derived constants.
  void open() override;
  // [host: resume/suspend] Ends every voice and forgets which key plays where.
  void suspend() override;
  // [audio or engine lock] The next note of every voice sends the reset trigger.
  void SetProgramChanged() override;

  // [audio] The running routine of both classes: turns released voices into fade-outs
  // after a note-on set the release-kill mark, then sleeps until the next message.
  void SubProcess(int64_t position, int64_t count) override;

  // Own operations, in the order both allocator classes share.
  // [audio] Sets the asleep bit; no allocator selects it.
  virtual void SubProcess_SLEEP(int64_t position, int64_t count);
  // [audio] One voice's flag word (the collector reads and changes them). Final, so the
  // collector's look at every voice each run compiles to plain loads.
  virtual uint32_t GetVoiceFlag(int16_t voice) final { return voiceFlags[voice]; }
  virtual void SetVoiceFlag(int16_t voice, uint32_t flag) final { voiceFlags[voice] = flag; }
  // [audio] Sends over an output's links to one voice only: each link's target
  // index + voice * step.
  virtual void SendMsg(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                       int32_t intValue, float floatValue, void* pointer);
  // [audio] Unison forms of the per-voice send; with one unison voice they are SendMsg.
  virtual void SendMsg_Unison_Detune(uint64_t time, int16_t voice, int16_t outPin,
                                     int16_t active, int32_t intValue, float floatValue,
                                     void* pointer);
  virtual void SendMsg_Unison_Spread(uint64_t time, int16_t voice, int16_t outPin,
                                     int16_t active, int32_t intValue, float floatValue,
                                     void* pointer);
  // [audio or engine lock] Sends each voice i in use the int i and the float
  // i / voices in use, negated for odd i; the passed values are ignored.
  virtual void SendMsg_Pan_Spread(uint64_t time, int16_t voice, int16_t outPin,
                                  int16_t active, int32_t intValue, float floatValue,
                                  void* pointer);
  // [audio or engine lock] Sends each voice i in use the int i and the float i.
  virtual void SendMsg_Voice_ID(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                                int32_t intValue, float floatValue, void* pointer);
  // [audio] Clears the voice-off bit of every module of the voice.
  virtual void Voice_ON(int16_t voice);
  // [audio] Ends a voice (ignored while it fades): forgets its key, frees it and gives
  // every module of it Voice_Off.
  virtual void Voice_OFF(int16_t voice);
  // [audio] The collector's fade of the voice ended at time: its pending note starts in
  // it, or, with none, the voice ends.
  virtual void SetNewVoiceFromStolen(int16_t voice, uint64_t time);

  // [audio] Keys down now; never below 0. The collector reports whether any is.
  int32_t heldKeyCount = 0;
  // [audio] The voices notes may take (pin 6 of both classes), at most voices().
  int32_t voicesInUse = 0;

  uint32_t voiceFlags[kMaxVoices] = {};
  uint64_t startTimes[kMaxVoices] = {};   // the note-on, or when a take-over's fade ends
  int32_t pendingWords[kMaxVoices] = {};  // the note-on that follows the fade, 0 none
  int32_t resetPending[kMaxVoices] = {};  // the next note sends the reset trigger
  int32_t keyToVoice[kKeys];              // by transposed note; -1 none

  float samplesPerMs = 0;
  int32_t noteAgeWindow = 0;    // samples: 50 ms
  uint64_t lastNoteOnTime = 0;  // when a note last started in a voice

  // Output pins both allocator classes send on.
  static constexpr int16_t kGatePin = 0;
  static constexpr int16_t kPressurePin = 6;
  static constexpr int16_t kPressureSinkPin = 29;  // its source gets the pressure record

 protected:
  // One MIDI word taken apart. Only notes are transposed: pressure values and controller
  // numbers are no notes, so a transpose never drops them.
  struct MidiWord {
    int32_t word;
    int32_t status;    // the status nibble
    int32_t data1;     // untransposed
    int32_t note;      // data1 transposed; -1 when outside 0..127
    int32_t velocity;  // data2: velocity, poly pressure or controller value
  };
  static MidiWord decodeWord(int32_t word, int32_t transpose);

  // [audio] A constant message to one voice at the time the run stands at.
  void send(int v, int16_t outPin, int32_t intValue, float floatValue) {
    SendMsg(blockStartTime, static_cast<int16_t>(v), outPin, 0, intValue, floatValue, nullptr);
  }
  void gate(int v, bool on) { send(v, kGatePin, on ? 10 : 0, on ? 10.0f : 0.0f); }
  // [audio] Gate-off to every voice of the group (not only those in use); the modules of
  // every voice still running get All_Notes_Off.
  void gateOffEveryVoice();
  // [audio] The voice to take over among those in use: the fading one that started
  // earliest (only with fadingFirst), else the released one, else the playing one; each
  // strictly before this sample, so a voice started now is never taken. -1 for none.
  int voiceToSteal(bool fadingFirst) const;
  // [audio] Hands voice v to a note: the collector fades v out (a fade under way goes
  // on) and then plays the pending word into it.
  void takeOverVoice(int v, int32_t note, int32_t word);
  // [audio] A voice released by a note-off that started more than the note-age window
  // before the last note-on fades out with nothing to follow.
  void killIfOlderThanWindow(int v);
  // [audio] Sends a pressure value to every voice of the group, or with windowOnly only
  // to the voices started within the note-age window before the last note-on.
  void sendPressureToVoices(int32_t intValue, float floatValue, bool windowOnly);
  // [audio] Hands a pressure value to the module that feeds input 29, if one does.
  void handPressureToSink(float value);

  bool releaseKillMark = false;  // a note-on asks the next run to kill released voices

  // [audio] Plays a pending note-on word into a voice whose fade ended; the class's own
  // note handling. The base has none, so its voices end instead.
  virtual void playPendingNote(int32_t /*word*/, int16_t /*voice*/) {}
  // Forgets a key's voice only while it still names that voice: another voice may have
  // taken the key since.
  void forgetKey(uint32_t note, int voice) {
    if (note < kKeys && keyToVoice[note] == voice) keyToVoice[note] = -1;
  }
  void forgetAllKeys();

 private:
  DSP_MSG pressureRecord{};
};
