// The multimode filter: filters a mono or stereo input by the type on pin 5, through up to
// eight cascaded stages whose state clears on every note. It notices when its output has
// died away after its input fell silent and switches itself off; built with the voice's
// allocator it then ends its voice, which is what frees voices in the drum graph.
//
// This is the module's frame: pins, routine choice, switching off, bypass and sleep. Every
// filter type runs the bypass routine so far.
#pragma once

#include "QX_DSPModule.h"
#include "QX_OutputBlock.h"
#include "QX_VoiceAllocator.h"

// What the coefficient computation reads of a filter; open fills it.
struct MultiFilter {
  int32_t type = 0;        // 0..47
  int32_t stages = 0;      // cascaded stages, 1..8
  int32_t cutoffMode = 0;  // 0: the cutoff is a pitch on the tenth scale, else hertz / 10
  int32_t perSample = 0;   // non-zero: one coefficient set per sample, else one per run
  const float* cutoffIn = nullptr;
  const float* resonanceIn = nullptr;  // 0..1
  const float* gainIn = nullptr;
  float rateTenth = 0.0f;   // 0.1 x sample rate
  float indexScale = 0.0f;  // 2048 / (0.05 x sample rate): hertz / 10 to linear-axis index
  float stageFactor = 0.0f;  // (10 - extra stages) / 10
};

// Eight coefficient arrays, indexed by ring position: the filter's outputs 2 to 9.
struct MultiFilter_Coeff {
  float* coeff[8] = {};
};

class QX_DSP_Multi_Filter : public QX_DSPModule {
 public:
  static constexpr int kOutputs = 10;
  static constexpr int kStages = 8;
  static constexpr int kStateFloats = 24;  // per stage and channel
  enum InPin : int16_t {
    kInAudio = 0,       // left or mono
    kInAudioRight = 1,  // a link makes it stereo
    kInCutoff = 2,
    kInResonance = 3,
    kInGain = 4,
    kInType = 5,
    kInExtraStages = 6,
    kInCutoffMode = 7,
    kInPerSample = 8,  // coefficients per sample rather than per run
    kInSwitchA = 9,
    kInEnable = 10,
    kInGate = 11,
    kInSwitchB = 19,
    kInSwapOutputs = 20,
    kInHoldAwake = 29,
  };
  enum OutPin : int16_t {
    kOutAudio = 0,
    kOutAudioRight = 1,
    kOutCoefficients = 2,  // + coefficient array 0..7
  };

  // [host: resume/suspend] allocator is null for a layer filter, which ends no voice.
  QX_DSP_Multi_Filter(QX_EngineFace* engine, int inVoiceGroup, QX_VoiceAllocator* allocator,
                      int voice);

  // [host: resume/suspend] The descriptor from the linked inputs; asleep until a message.
  void open() override;
  // [host: resume/suspend] The next run starts from a cleared state.
  void suspend() override;
  // [audio] The allocator ends the voice: the state clears before it starts again.
  void Voice_Off() override;
  // [audio or engine lock] A program load clears the state too.
  void SetProgramChanged() override;
  // [audio or engine lock]
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;
  // [host: resume/suspend] Notes the inputs; a link on pin 1 makes the filter stereo.
  void SetInPtr(int16_t inPin, void* pointer) override;

  // [audio] Copies the input; sleeps a hold period after the input turned constant.
  void SubProcess_BYPASS(int64_t position, int64_t count);
  // [audio] Zeros for a hold period, then sleep.
  void SubProcess_OFF(int64_t position, int64_t count);
  // [audio] Waits while pin 29 is live; then, with an allocator, ends the voice; sleeps.
  void SubProcess_SLEEP(int64_t position, int64_t count);
  // [audio] Sets the asleep bit.
  void SubProcess_SLEEP2(int64_t position, int64_t count);

  // [audio or engine lock] Clears the reset request and the whole filter state.
  void Reset_Filter();

  // [audio or engine lock] What the coefficient computation reads.
  const MultiFilter& descriptor() const { return filter; }

 private:
  using Routine = void (QX_DSP_Multi_Filter::*)(int64_t, int64_t);
  static Routine routineFor(int32_t type);
  void chooseRoutine();
  void offCheck();
  void refresh();
  void resetIfRequested();
  void announceOutputs(int32_t live);
  bool switchedOff() const { return switchA + switchB == 0; }

  QX_VoiceAllocator* allocator;
  int voice;
  MultiFilter filter;
  float state[2][kStages][kStateFloats] = {};  // left channel's stages first
  [[maybe_unused]] float tb303Coefficients[8] = {};  // the TB303 routine's copy
  MultiFilter_Coeff coefficients;
  qx::OutputBlock buffers;
  const float* in[5] = {};  // audio left, audio right, cutoff, resonance, gain
  float* left;
  float* right;
  float gainValue = 0.0f;  // pin 4's constant; -1.0 while live
  float resonanceFactor[2] = {1.0f, 1.0f};  // state-variable, ladder
  float inputLevel = 0.0f;  // 1.0 while pin 0 is live, else its constant
  int32_t silent = 0;       // the input is a constant 0.0
  bool stereo = false;
  int32_t resetRequest = 0;
  int32_t modulated = 0;
  int32_t refreshCounter = 0;
  int32_t inputLive = 0;
  int32_t holdAwake = 0;
  int32_t liveCutoff = 0, liveResonance = 0, liveGain = 0;
  int32_t switchA = 1, switchB = 0;
  int32_t enable = 1;
  int32_t lastType = -1;
};
