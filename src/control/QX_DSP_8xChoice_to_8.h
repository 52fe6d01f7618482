// Eight selectors: output i is its chosen source times its level.
#pragma once

#include "QX_DSPModule.h"

class QX_DSP_8xChoice_to_8 : public QX_DSPModule {
 public:
  static constexpr int kOutputs = 8;
  static constexpr int kSources = QX_ModuleBase::kInputPins - 29;

  enum InPin : int16_t {
    kInLevel = 0,    // + output
    kInChoice = 10,  // + output
    kInSource = 29,  // + source
  };
  enum OutPin : int16_t { kOutSelected = 0 };  // + output

  // [host: resume/suspend] Allocates the eight output buffers.
  QX_DSP_8xChoice_to_8(QX_EngineFace* engine, int inVoiceGroup);

  // [host: resume/suspend]
  void open() override;
  // [host: resume/suspend] Counts the linked pins: a choice names a linked source.
  void SetInPtr(int16_t inPin, void* pointer) override;
  // [audio or engine lock] Levels, choices and sources; an output whose product changes
  // writes it for a ring and announces it again.
  void UpdateInputs(QX_LinkMsg* message, int64_t position) override;

  // [audio] Sleeps by itself once no output is an audio product or still holding.
  void SubProcess(int64_t position, int64_t count) override;

 private:
  struct Output {
    float* buffer = nullptr;
    float level = 0.0f;      // 1.0 while the level is an audio signal
    bool levelAudio = false;
    int32_t choice = 0;
    int32_t hold = 0;        // samples the constant product is still written
    int32_t announced = -1;  // -1 none yet, 0 constant, 1 audio
  };
  struct Source {
    float value = 0.0f;  // 1.0 while the source is an audio signal
    bool audio = false;
  };

  void restart(Output& o);
  const float* buffer(int16_t inPin) const { return static_cast<const float*>(inputPointers[inPin]); }

  Output outputs[kOutputs];
  Source sources[kSources];
  int linkedCount = 0;  // one more than the highest linked pin
};
