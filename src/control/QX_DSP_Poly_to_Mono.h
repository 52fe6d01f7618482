// A drum's voice collector: sums one output of every voice of the group into each of its
// channel outputs, and is the audio half of voice stealing: a voice the allocator marks
// for fade-out fades linearly over 10 ms here and is then handed back to the allocator.
#pragma once

#include "QX_DSPModule.h"
#include "QX_VoiceAllocator.h"

class QX_DSP_Poly_to_Mono : public QX_DSPModule {
 public:
  static constexpr int16_t kMessageSinkPin = 31;
  enum InPin : int16_t {
    kInChannel = 0,  // + channel: one output of every voice
    kInMessageSink = kMessageSinkPin,
  };
  enum OutPin : int16_t {
    kOutChannel = 0,  // + channel: the voices' sum
    kOutKeyHeld = 29,
  };
  static constexpr int kMaxChannels = 6;
  static constexpr int kMaxVoices = QX_VoiceAllocator::kMaxVoices;

  QX_DSP_Poly_to_Mono(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend] Collects output sourcePin of module sourceIndex of every voice
  // into channel inPin (0..5, at most 16 voices; other links are refused); pin 31 only
  // records that its source wants the active state.
  void PolyToMono_LinkVoice(QX_ModuleBase* allocator, int32_t sourceIndex, int16_t voices,
                            int16_t modulesPerVoice, int16_t sourcePin, int16_t inPin) override;
  // [host: resume/suspend]
  void OutputLinked(int16_t outPin) override;
  // [host: resume/suspend] The voice buffers as built, fade constants, a fresh announcement.
  void open() override;
  // The collector reads voice buffers, never its input pointers.
  void SetInPtr(int16_t, void*) override {}

  // [audio] Runs every sub-block: the key-held report, the sums and fades, the
  // announcements, then zeros for a hold period once no voice sounds.
  void SubProcess(int64_t position, int64_t count) override;
  // [audio] Sets the asleep bit; never selected (the collector never sleeps).
  virtual void SubProcess_SLEEP(int64_t position, int64_t count);

  QX_VoiceAllocator* allocator = nullptr;
  int channelCount = 0;
  // The voices' buffers summed into each channel; null counts as silence.
  const float* collected[kMaxChannels][kMaxVoices] = {};
  int collectedCount[kMaxChannels] = {};
  int32_t fadeCountdown[kMaxVoices] = {};  // samples left; 0 = not fading
  float fadeGain[kMaxVoices] = {};
  int32_t fadeLength = 0;
  float fadeStep = 0;
  float fadeRamp[qx::kMaxSubBlock] = {};  // i x fadeStep
  bool messageSinkLinked = false;

 private:
  struct VoiceSource {
    int32_t firstIndex = -1;  // the source module of voice 0
    int16_t step = 0;
    int16_t pin = 0;
  };
  // The sounding voices of one run, in voice order.
  struct Voices {
    int plain[kMaxVoices];
    int plainCount = 0;
    int fading[kMaxVoices];
    int fadingCount = 0;
  };
  void collectBuffers(int channel);
  void reportKeyHeld();
  void sumChannel(int channel, const Voices& run, int64_t position, int64_t count);
  void endFadeRuns(const Voices& run, int64_t count);
  void announceChannels(int32_t active);
  void writeZeros(int channel, int64_t position, int64_t count);

  VoiceSource sources[kMaxChannels];
  int32_t lastActive = -1;
  bool keyHeldLinked = false;
  int32_t lastHeld = 0;
  DSP_MSG stateRecord{};
};
