// What the graph builder and the per-voice modules need of a drum's voice allocator: the
// voice group's geometry, a send to one voice, starting and ending a voice, and what
// every allocator class does alike when the graph opens and suspends.
#pragma once

#include "QX_ModuleBase.h"

class QX_VoiceAllocator : public QX_ModuleBase {
 public:
  using QX_ModuleBase::QX_ModuleBase;
  using QX_ModuleBase::SendMsg;

  // Module m of voice v is modules[firstVoiceModule + v * modulesPerVoice + m]; the
  // builder writes these when it meets the allocator's voice group.
  int32_t firstVoiceModule = 0;
  int32_t voiceCount = 0;
  int32_t modulesPerVoice = 0;

  QX_ModuleBase* voiceModule(int voice, int m) const;

  // [host: resume/suspend] Takes the rate-derived constants.
  void open() override;
  // [host: resume/suspend] Ends every voice.
  void suspend() override;

  // [audio] Sends over an output's links to one voice only: each link's target
  // index + voice * step.
  virtual void SendMsg(uint64_t time, int16_t voice, int16_t outPin, int16_t active,
                       int32_t intValue, float floatValue, void* pointer);
  // [audio] Clears the voice-off bit of every module of the voice.
  virtual void Voice_ON(int16_t voice);
  // [audio] Ends a voice: every module of it gets Voice_Off.
  virtual void Voice_OFF(int16_t voice);

  float samplesPerMs = 0;
};
