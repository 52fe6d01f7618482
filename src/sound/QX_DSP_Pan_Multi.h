// The pan mixer, the graph's output module: pans up to ten mono channels onto ten stereo
// output pairs. Its outputs 0 to 15 are the plug-in's 16 outputs.
#pragma once

#include "QX_DSPModule.h"
#include "QX_OutputBlock.h"

class QX_DSP_Pan_Multi : public QX_DSPModule {
 public:
  static constexpr int kChannels = 10;
  static constexpr int kPairs = 10;
  static constexpr int kBufferedOutputs = 2 * kPairs;
  enum InPin : int16_t {
    kInSignal = 0,  // + channel 0..9
    kInPan = 10,    // + channel: -0.5 left .. +0.5 right, read per sample
    kInLevel = 20,  // + channel: a linear gain, read per sample
    kInPair = 30,   // + channel: the output pair it goes to, 0..9
    kInPanLaw = 61,  // 0 balanced, anything else analog
    kInLevelSquaring = 62,
    kInPairsCleared = 63,
  };
  enum OutPin : int16_t {  // each + 2 x pair
    kOutLeft = 0,
    kOutRight = 1,
  };

  // [host: resume/suspend] Buffers for outputs 0 to 19 exist from construction to
  // destruction, in one 16-byte-aligned block.
  QX_DSP_Pan_Multi(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Channels count up to the highest linked signal pin.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [host: resume/suspend] Asleep until the first message; pair 0, balanced, unsquared.
  void open() override;
  // [audio or engine lock] Stores the message; from the first on it runs every sub-block.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // [audio] Clears the pairs in use and mixes every channel that can sound into its pair,
  // by the linear law.
  void SubProcessBALANCED(int64_t position, int64_t count);
  // [audio] The same by the raised-middle law.
  void SubProcessANALOG(int64_t position, int64_t count);
  // [audio] Sets the asleep bit.
  void SubProcessSLEEP(int64_t position, int64_t count);

  // [host: resume/suspend] Channels up to the highest linked signal pin.
  int channelCount() const { return channels; }

 private:
  template <bool Analog>
  void mixRun(int64_t position, int64_t count);
  void chooseLaw();

  qx::OutputBlock block;
  float* leftOf[kPairs];
  float* rightOf[kPairs];
  const float* signal[kChannels] = {};
  const float* pan[kChannels] = {};
  const float* level[kChannels] = {};
  float signalValue[kChannels] = {};  // 1.0 while live, else the constant
  float levelValue[kChannels] = {};
  int32_t pairOf[kChannels] = {};
  int32_t panLaw = 0;
  int32_t squaring = 0;
  int channels = 0;
  int32_t pairsCleared = 0;
};
