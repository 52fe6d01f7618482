// Base class of every processing module of the graph: its place in the engine, output
// buffers, input pointers, GUI-link slots, fan-out lists and time-ordered message queue.
#pragma once

#include <cstdint>

#include "QX_ModuleMessages.h"

class QX_DSP_VST;

class QX_ModuleBase {
 public:
  static constexpr int kOutputPins = 64;
  static constexpr int kInputPins = 80;
  static constexpr int kGuiLinkSlots = 48;
  // Run-state bits of the engine's moduleState word.
  static constexpr int32_t kAsleep = 1;
  static constexpr int32_t kVoiceOff = 2;

  // An audio routine: processes count samples from buffer position position.
  using Routine = void (QX_ModuleBase::*)(int64_t position, int64_t count);

  QX_ModuleBase(QX_DSP_VST* engine, int inVoiceGroup);
  QX_ModuleBase(const QX_ModuleBase&) = delete;
  QX_ModuleBase& operator=(const QX_ModuleBase&) = delete;

  // Virtual operations, in the order every module class shares.
  virtual void MsgFromOutputLink(DSP_MSG* /*message*/) {}
  virtual ~QX_ModuleBase();
  virtual void NullProcess(int64_t position, int64_t count);
  virtual void SubProcess(int64_t position, int64_t count);
  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void Voice_Off();
  virtual void All_Notes_Off() {}
  virtual void setBlockSize(int size) { blockSize = size; }
  // [audio] The one sample-accurate loop: run up to each message, apply it, run on.
  virtual void ProcessBlock(int64_t position, int64_t length) final;
  virtual void UpdateInputs(QX_LinkMsg* /*message*/, int64_t /*position*/) {}
  virtual float* GetOutputBufferPtr(int16_t pin) { return outputBuffers[pin]; }
  // [audio] or [engine lock] Queues a message in time order; equal times keep their
  // arrival order. The message comes from the engine's pool.
  virtual void AddLinkMsg(uint64_t time, int16_t inPin, int16_t active, int32_t intValue,
                          float floatValue, void* pointer);
  // [audio] or [engine lock] Queues the message on every input linked to the output.
  virtual void SendMsg(uint64_t time, int16_t outPin, int16_t active, int32_t intValue,
                       float floatValue, void* pointer);
  // [host: resume/suspend] Links an output to an input (the graph builder).
  virtual void LinkWith(QX_ModuleBase* target, int32_t targetIndex, int16_t outPin,
                        int16_t inPin, int16_t count, int16_t step, int16_t flag);
  virtual void OutputLinked(int16_t /*outPin*/) {}
  virtual void MidiToPoly_LinkVoice(QX_ModuleBase* /*target*/, int16_t /*outPin*/,
                                    int16_t /*inPin*/, int16_t /*voice*/) {}
  virtual void PolyToMono_LinkVoice(QX_ModuleBase* /*allocator*/, int32_t /*sourceIndex*/,
                                    int16_t /*voices*/, int16_t /*modulesPerVoice*/,
                                    int16_t /*sourcePin*/, int16_t /*inPin*/) {}
  virtual void SetInPtr(int16_t inPin, void* pointer) { inputPointers[inPin] = pointer; }
  virtual void SetGuiLink(int16_t slot, int16_t tag, int8_t flag) {
    guiLinkTags[slot] = tag;
    guiLinkFlags[slot] = flag;
  }
  virtual void SetProgramChanged() { programChanged = -1; }
  virtual void SetSubProcess(Routine routine) { currentRoutine = routine; }

  // The module's run-state word in the engine.
  int32_t& runState();
  bool hasPendingMessages() const;

  float* outputBuffers[kOutputPins] = {};
  void* inputPointers[kInputPins] = {};
  int16_t guiLinkTags[kGuiLinkSlots] = {};
  int8_t guiLinkFlags[kGuiLinkSlots] = {};
  QX_ModuleBase* inputSources[kInputPins] = {};
  QX_LinkMsg* msgQueueHead = nullptr;
  QX_DSP_VST* engine;
  uint64_t blockStartTime;
  int32_t blockSize;
  int32_t typeId = -1;
  int32_t moduleIndex;
  int32_t programChanged = 0;
  int32_t voiceNumber = 0;
  ModuleLink* outputLinks[kOutputPins] = {};

 protected:
  // Allocates a zeroed buffer of maxBlock + 4 floats for an output, once.
  float* allocateOutputBuffer(int16_t pin);

 private:
  void runRoutine(int64_t position, int64_t count);

  Routine currentRoutine = &QX_ModuleBase::NullProcess;
  float* ownedBuffers[kOutputPins] = {};
};
