// A one-shot attack-hold-decay envelope on an audio signal: a trigger restarts it from 0,
// it rises over the attack, holds at 1 and falls to 0 over the decay; the output is the
// input x the level input x the envelope through a curve. Built with an allocator it also
// ends its voice when done, fades out over 19 ms on all-notes-off and can wait for the
// envelopes linked as its slaves.
#pragma once

#include "QX_DSPModule.h"
#include "QX_VoiceAllocator.h"

class QX_DSP_AD_Lev : public QX_DSPModule {
 public:
  static constexpr int kSlaves = 8;
  enum InPin : int16_t {
    kInAudio = 0,       // left or mono
    kInAudioRight = 1,  // a link makes it stereo
    kInLevel = 2,       // read per sample
    kInTrigger = 3,
    kInAttack = 4,  // times in units of 10 ms
    kInHold = 5,
    kInDecay = 6,
    kInCurve = 8,   // 1 squared, 2 (2 - x) x, others linear
    kInEnable = 9,
    kInSlave = 19,  // + slave 0..7
  };
  enum OutPin : int16_t {
    kOutAudio = 0,
    kOutAudioRight = 1,
  };

  // [host: resume/suspend] allocator may be null: the envelope then never ends a voice.
  QX_DSP_AD_Lev(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator* allocator, int voice);

  // [host: resume/suspend] Rate-derived times, no attack, a 10 ms decay, an endless hold.
  void open() override;
  // [host: resume/suspend] Zeroes the outputs; the next trigger clears what the ring held.
  void suspend() override;
  // [audio] The allocator ends the voice.
  void Voice_Off() override;
  // [audio] The allocator's all-notes-off: the running envelope fades out over 19 ms.
  void All_Notes_Off() override;
  // [audio or engine lock]
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [host: resume/suspend] Notes the sources, stereo and linked slaves.
  void SetInPtr(int16_t inPin, void* pointer) override;

  // [audio] The envelope on one channel.
  void SubProcess_AD_MONO(int64_t position, int64_t count);
  // [audio] The envelope on two channels, both at one level.
  void SubProcess_AD_STEREO(int64_t position, int64_t count);
  // [audio] Zeros for a hold period, then the end of the voice (with an allocator) and sleep.
  void SubProcess_OFF(int64_t position, int64_t count);
  // [audio] Sets the asleep bit.
  void SubProcess_SLEEP(int64_t position, int64_t count);
  // [audio] The 19 ms fall of all-notes-off, then as SubProcess_OFF's end.
  void SubProcess_ALL_NOTES_OFF(int64_t position, int64_t count);
  // [audio] Ends the voice once every slave has announced a constant 0.
  void SubProcess_Wait_Slaves(int64_t position, int64_t count);

  // [any-thread] The envelope level through a curve: 1 x squared, 2 (2 - x) x, any other x.
  static float curved(int32_t curve, float x);

 private:
  template <int Curve, bool Stereo>
  void runEnvelope(int64_t position, int64_t count);
  void runSilent(int64_t position, int64_t count);
  void runAD(int64_t position, int64_t count, bool stereo);
  void writeZeros(int64_t position, int64_t count);
  void announceOutputs(int32_t live);
  void endVoiceOrSleep();
  int32_t samplesOf(float time) const;  // a time in units of 10 ms, in whole samples
  void trigger(int64_t position);
  void chooseOutputLive();

  QX_VoiceAllocator* allocator;
  int voice;
  float slaves[kSlaves] = {};
  float sampleRate = 44100.0f;
  float samplesPer10ms = 441.0f;
  float enable = 1.0f;
  float fadeStep = 0.0f;
  float* out[2];
  const float* in[2] = {};
  const float* level = nullptr;
  float x = 0.0f;  // envelope level
  float d = 0.0f;  // added to x per sample
  float attackStep = 1.1f;
  float decayStep = -1.0f;
  int32_t curve = 0;
  int32_t holdCountdown = 0;
  int32_t holdLength = 0;
  bool hasAllocator;
  bool voiceEnded = false;
  int32_t fadeCountdown = 0;  // samples of the all-notes-off fade left (ramp + a ring of zeros)
  int32_t zerosWritten = 0;   // zeros the outputs end in; a ring's worth needs no more
  int32_t outputLive = 0;
  int32_t inputLive[2] = {};
  float inputValue[2] = {};  // a constant input's value
  bool stereo = false;
  bool slavesLinked = false;
};
