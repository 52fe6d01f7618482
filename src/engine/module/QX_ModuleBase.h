// Base class of every processing module of the graph: its place in the engine, output
// buffers, input pointers, GUI-link slots, fan-out lists and time-ordered message queue.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "QX_EngineFace.h"
#include "QX_ModuleMessages.h"

class QX_ModuleBase {
 public:
  static constexpr int kOutputPins = 64;
  static constexpr int kInputPins = 80;
  static constexpr int kGuiLinkSlots = 48;
  // Run-state bits of the module's state word.
  static constexpr int32_t kAsleep = QX_GraphCore::kAsleep;
  static constexpr int32_t kVoiceOff = QX_GraphCore::kVoiceOff;

  // An audio routine: processes count samples from buffer position position.
  using Routine = void (QX_ModuleBase::*)(int64_t position, int64_t count);

  // What ProcessBlock and the scheduler touch for every module each sub-block comes
  // first, so that it shares the object's first cache lines; the pin arrays follow.
 protected:
  QX_GraphCore* const graph;

 private:
  Routine currentRoutine = &QX_ModuleBase::NullProcess;

 public:
  QX_LinkMsg* msgQueueHead = nullptr;  // the newest waiting message
  QX_LinkMsg* msgQueueTail = nullptr;  // the oldest: the next to apply
  QX_EngineFace* engine;
  uint64_t blockStartTime;
  int32_t blockSize;
  int32_t typeId = -1;
  int32_t moduleIndex;
  int32_t programChanged = 0;
  int32_t voiceNumber = 0;

  // [host: resume/suspend] Takes the next module slot of the engine's graph.
  QX_ModuleBase(QX_EngineFace* engine, int inVoiceGroup);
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
  // [audio or engine lock] Queues a message in time order; equal times keep their
  // arrival order. The message comes from the graph's pool; with the pool empty on the
  // audio thread it is dropped and counted.
  virtual void AddLinkMsg(uint64_t time, int16_t inPin, int16_t active, int32_t intValue,
                          float floatValue, void* pointer);
  // [audio or engine lock] Queues the message on every input linked to the output. Final:
  // no module class changes how its messages go out, and the calls compile direct.
  virtual void SendMsg(uint64_t time, int16_t outPin, int16_t active, int32_t intValue,
                       float floatValue, void* pointer) final;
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
    guiLinkSet[slot] = true;
  }
  // True once the graph builder set the slot: tag 0 is a real tag, so the tag alone
  // cannot tell.
  bool hasGuiLink(int slot) const { return guiLinkSet[slot]; }
  virtual void SetProgramChanged() { programChanged = -1; }
  virtual void SetSubProcess(Routine routine) { currentRoutine = routine; }
  // [audio] True when, up to sample time `until`, none of this module's outputs depends on
  // the samples of input inPin, so its source may leave them unwritten (its state moves on
  // all the same). `asker`, the source's index, runs before this module in the sub-block.
  virtual bool InputUnheard(int16_t /*inPin*/, uint64_t /*until*/, int /*asker*/) const { return false; }

  // [audio or engine lock] The module's run-state word (the queued mark included).
  int32_t& runState() { return graph->moduleState[moduleIndex]; }
  // [audio or engine lock] True while messages wait in the queue.
  bool hasPendingMessages() const { return msgQueueTail != nullptr; }
  // [host: resume/suspend] Gives waiting messages time 0, so they apply at the first
  // sample after the clock restarts.
  void rewindPendingMessages();

  // The pin arrays, about 2.5 KB, live in a block of their own: the audio routines
  // touch them only when they send a message, and with them out of the object a module's
  // own state shares the cache lines and pages of the fields above.
  struct Pins {
    float* outputBuffers[kOutputPins] = {};
    void* inputPointers[kInputPins] = {};
    int16_t guiLinkTags[kGuiLinkSlots] = {};
    int8_t guiLinkFlags[kGuiLinkSlots] = {};
    bool guiLinkSet[kGuiLinkSlots] = {};
    QX_ModuleBase* inputSources[kInputPins] = {};
    ModuleLink* outputLinks[kOutputPins] = {};
  };

 private:
  std::unique_ptr<Pins> pins;

 public:
  float* (&outputBuffers)[kOutputPins];
  void* (&inputPointers)[kInputPins];
  int16_t (&guiLinkTags)[kGuiLinkSlots];
  int8_t (&guiLinkFlags)[kGuiLinkSlots];
  bool (&guiLinkSet)[kGuiLinkSlots];
  QX_ModuleBase* (&inputSources)[kInputPins];
  ModuleLink* (&outputLinks)[kOutputPins];

 protected:
  // Allocates a zeroed buffer of maxBlock + 4 floats for an output, once.
  float* allocateOutputBuffer(int16_t pin);
  // Makes one of the class's own routines the current one.
  template <class Module>
  void useRoutine(void (Module::*routine)(int64_t, int64_t)) {
    static_assert(std::is_base_of_v<QX_ModuleBase, Module>);
    SetSubProcess(static_cast<Routine>(routine));
  }
  // [audio or engine lock] The module at an index of the graph (creation order).
  QX_ModuleBase* moduleAt(int index) const { return graph->modules[index]; }


 private:
  void runRoutine(int64_t position, int64_t count);
  [[gnu::noinline]] void processWithMessages(int64_t position, int64_t length, uint64_t end);
  QX_LinkMsg* takeOldest();

  uint64_t ownedOutputs = 0;  // bit p: outputBuffers[p] was allocated here
  static_assert(kOutputPins <= 64);
};
