// The de-zipper: up to 48 control values become audio-rate buffers that ramp to each new
// value over the glide time.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_GUItoV_Glide_Multi : public QX_DSPModule {
 public:
  static constexpr int kChannels = 48;

  enum InPin : int16_t {
    kInChannel = 0,  // + channel 0..47
    kInGlideTime = 49,
    kInGainA = 50,
    kInOffset = 51,
    kInGainB = 52,
    kInExponential = 59,
    kInEnable = 60,
    kInFrequencyMode = 61,  // a link alone selects frequency-to-pitch output
  };
  enum OutPin : int16_t { kOutChannel = 0 };  // + channel

  using QX_DSPModule::QX_DSPModule;

  // [host: resume/suspend] Glide and hold lengths from the sample rate; every channel
  // announces its next state.
  void open() override;
  // [host: resume/suspend] A linked channel gets its buffer; a link on pin 61 selects
  // frequency mode.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [audio or engine lock] New values and settings; the next run ramps to them.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  void SubProcess_GLIDE(int64_t position, int64_t count);
  void SubProcess_SLEEP(int64_t position, int64_t count);

 private:
  struct Channel {
    float* buffer = nullptr;
    float raw = 0.0f;        // the latest message value
    float target = 0.0f;     // raw after scale, offset and output mode
    float rampStart = 0.0f;  // the value the ramp left from
    float step = 0.0f;       // change per sample while ramping
    int32_t ramped = 0;      // ramp samples written so far
    int32_t remaining = 0;   // samples still to write (ramp plus hold); below 0 none
    int32_t lastAnnounced = 0;
    int32_t moving = 0;      // 1 while ramping or holding
    bool isNew = false;
    uint64_t endTime = 0;    // before it a finished ramp still counts as live
  };

  float targetOf(float raw) const;
  void retarget(Channel& c);
  bool announceState(int16_t pin, Channel& c);
  void write(Channel& c, int64_t position, int64_t count);
  void glideTimeFromMessage(float tenMs);

  Channel channels[kChannels];
  float gainA = 0.0f;
  float gainB = 0.0f;
  float scale = 0.0f;
  float offset = 0.0f;
  float enable = 1.0f;
  float samplesPerMs = 0.0f;
  int32_t glideLength = 0;
  int32_t holdLength = 0;
  int32_t minimumHold = 0;
  int32_t exponential = 0;
  bool frequencyMode = false;
  int channelCount = 0;  // one more than the highest linked channel
  bool recomputeAll = false;
};
