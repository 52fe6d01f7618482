// A voice's one-shot sample player: plays one entry of the drum's element per trigger, at
// a playback rate that may change per sample. The play routine is chosen at the trigger
// from the entry's channels and sample width and the interpolation kind, so the sample
// loop never branches on them.
#pragma once

#include "QX_DSPModule.h"
#include "QX_ElementDescriptor.h"

class QX_VoiceAllocator;

class QX_DSP_DFD_Inst_SamplePlayback : public QX_DSPModule {
 public:
  enum InPin : int16_t {
    kInElement = 0,
    kInEntry = 1,
    kInTrigger = 2,
    kInRate = 3,  // 0.1 plays the entry at its own speed
    kInStartOffset = 4,  // tens of milliseconds
    kInLoop = 5,
    kInEnable = 6,
    kInInterpolation = 9,
    kInVoiceOffRequest = 19,
    kInNotice = 29,  // or 30: a link makes it the notice pin
    kInSecondNotice = 30,
  };
  enum OutPin : int16_t {
    kOutLeft = 0,  // mono entries: the sample
    kOutRight = 1,
    kOutUserByte = 2,
  };
  enum Interpolation : int32_t {
    kNone = -1,
    kLinear = 0,  // also every value not listed
    kSpline5 = 1,
    kCubicHermite = 2,
    kHermite4pt3o = 3,
  };
  // The notice's int value: a note started or ended.
  static constexpr int32_t kNoticeStart = -1;
  static constexpr int32_t kNoticeStop = 0;
  // A 16-bit sample's value per unit: the float whose bits are 0x37FFFEB0, a little
  // less than 1/32768.
  static constexpr float kSixteenBitScale = 3.0516967e-05f;
  // Static steps within this band copy frames without interpolation.
  static constexpr float kUnityLow = 0.9998f;
  static constexpr float kUnityHigh = 1.0001f;

  // [host: resume/suspend] Allocates both output buffers.
  QX_DSP_DFD_Inst_SamplePlayback(QX_EngineFace* engine, int inVoiceGroup,
                                 QX_VoiceAllocator* allocator, int voice);

  // [host: resume/suspend] Sleeps until the first trigger.
  void open() override;
  // [host: resume/suspend] Notes the rate's buffer and which notice pin is linked.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [host: resume/suspend] Output 2 carries the user byte only once linked; the right
  // output is written only once linked.
  void OutputLinked(int16_t outPin) override;
  // [audio or engine lock] Stores the message; a trigger starts the entry, a null
  // element silences the player from the message's sample.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // The play routines, one template body each (a format and an interpolation kind).
  void SubProcess_PLAY_Mono32_None(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo32_None(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono16_None(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo16_None(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono32_Linear(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo32_Linear(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono16_Linear(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo16_Linear(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono32_Spline5(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo32_Spline5(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono16_Spline5(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo16_Spline5(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono32_CubicHermite(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo32_CubicHermite(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono16_CubicHermite(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo16_CubicHermite(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono32_Hermite4pt3o(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo32_Hermite4pt3o(int64_t position, int64_t count);
  void SubProcess_PLAY_Mono16_Hermite4pt3o(int64_t position, int64_t count);
  void SubProcess_PLAY_Stereo16_Hermite4pt3o(int64_t position, int64_t count);
  // Zeros, announced constant; after the hold the player sleeps and, when asked to,
  // ends its voice.
  void SubProcess_ZERO(int64_t position, int64_t count);
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  using Play = void (QX_DSP_DFD_Inst_SamplePlayback::*)(int64_t, int64_t);
  template <class Format, int Kind>
  void play(int64_t position, int64_t count);
  template <class Format, int Kind, bool LiveRate>
  int64_t playStepped(float* left, float* right, int64_t position, int64_t count, bool write);
  template <class Format, int Kind>
  void constantStretch(float* left, float* right, double start, float step, int64_t n) const;
  template <class Format>
  int64_t copyFrames(float* left, float* right, int64_t count, bool write);
  template <class Format>
  void prefetchFrames(int64_t from, int64_t frames) const;
  static Play routineFor(int32_t interpolation, int channels, bool sixteenBit);

  void trigger();
  const qx::element::DirectoryEntry* playableEntry() const;
  void setRate(const QX_LinkMsg* m, int64_t position);
  void notify(int32_t value);
  bool nothingHears(int64_t count);
  void findReader();
  void announceBoth(int32_t live);

  const uint8_t* sampleData = nullptr;  // the playing entry's first frame
  const QX_ElementDescriptor* element = nullptr;
  const qx::element::DirectoryEntry* directory = nullptr;
  int32_t unity = 0;         // the playing note copies frames
  int32_t pendingUnity = 0;  // the next note will
  int32_t entryNumber = -1;
  DSP_MSG noticeRecord{};
  QX_VoiceAllocator* allocator;
  int voice;
  bool voiceOffRequested = false;
  int16_t noticePin = 0;
  bool enabled = true;
  const float* rateSource = nullptr;
  float* left;
  float* right;
  float stepRatio = 0.0f;   // frames per output sample per unit of rate
  float entryRatio = 0.0f;  // entry rate / engine rate x 10, from the latest trigger
  float staticStep = 1.0f;  // frames per output sample while the rate is constant
  float startOffset = 0.0f;
  double playPosition = 0.0;  // frame with its fraction
  int32_t loopWord = 0;
  int32_t userByte = 0;
  int32_t loopStart = -1;  // 0 when looping
  int32_t endFrame = 0;
  bool userByteLinked = false;
  bool rightLinked = false;  // a mono layout reads only the left output: the right stays 0
  bool readerKnown = false;
  int16_t readerPin = 0;
  QX_ModuleBase* reader = nullptr;  // the one module the left output feeds, if only one
  int32_t interpolation = kLinear;
  int32_t rateLive = 0;
};
