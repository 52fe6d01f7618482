/*
 * Carries messages between modules and splits each block at the times they apply. SendMsg follows
 * an output's links to AddLinkMsg on the targets, and ProcessBlock later takes the messages oldest
 * first, running the current routine up to each before UpdateInputs applies it. The queue's oldest
 * end lives in the engine's msgQueueTail and its newest in msgQueueHead, so both must become null
 * together. Messages return to the engine's pool once applied or when the module is destroyed.
 */
#include "QX_ModuleBase.h"

#include "QX_DSP_VST.h"

void QX_AppendLink(ModuleLink*& list, int16_t targetIndex, int16_t inPin, int16_t count,
                   int16_t step) {
  ModuleLink** end = &list;
  while (*end) end = &(*end)->next;
  *end = new ModuleLink{targetIndex, inPin, count, step, nullptr};
}

void QX_FreeLinks(ModuleLink*& list) {
  while (list) {
    ModuleLink* next = list->next;
    delete list;
    list = next;
  }
}

// The engine's nextModuleIndex must already name this module's slot, as its queue and run state
// are reset there.
QX_ModuleBase::QX_ModuleBase(QX_DSP_VST* engine, int inVoiceGroup)
    : engine(engine),
      blockStartTime(engine->sampleClock),
      blockSize(engine->maxBlock),
      moduleIndex(engine->nextModuleIndex) {
  engine->msgQueueTail[moduleIndex] = nullptr;
  engine->moduleState[moduleIndex] = inVoiceGroup ? kVoiceOff : 0;
}

QX_ModuleBase::~QX_ModuleBase() {
  QX_LinkMsg*& oldest = engine->msgQueueTail[moduleIndex];
  while (oldest) {
    QX_LinkMsg* next = oldest->newer;
    engine->messagePool.give(oldest);
    oldest = next;
  }
  msgQueueHead = nullptr;
  for (ModuleLink*& list : outputLinks) QX_FreeLinks(list);
  for (float* buffer : ownedBuffers) delete[] buffer;
}

int32_t& QX_ModuleBase::runState() { return engine->moduleState[moduleIndex]; }

bool QX_ModuleBase::hasPendingMessages() const {
  return engine->msgQueueTail[moduleIndex] != nullptr;
}

float* QX_ModuleBase::allocateOutputBuffer(int16_t pin) {
  if (!outputBuffers[pin]) {
    ownedBuffers[pin] = new float[static_cast<size_t>(engine->maxBlock) + 4]();
    outputBuffers[pin] = ownedBuffers[pin];
  }
  return outputBuffers[pin];
}

// Setting the bit ends the calls after the first one, until a message clears it in ProcessBlock.
void QX_ModuleBase::NullProcess(int64_t, int64_t) { runState() |= kAsleep; }
void QX_ModuleBase::SubProcess(int64_t, int64_t) { runState() |= kAsleep; }
void QX_ModuleBase::Voice_Off() { runState() |= kVoiceOff; }

// The state is read again for each stretch, so a message that turns the voice off takes effect
// within the block.
void QX_ModuleBase::runRoutine(int64_t position, int64_t count) {
  if (count > 0 && runState() == 0) (this->*currentRoutine)(position, count);
}

void QX_ModuleBase::AddLinkMsg(uint64_t time, int16_t inPin, int16_t active, int32_t intValue,
                               float floatValue, void* pointer) {
  QX_LinkMsg* m = engine->messagePool.take();
  if (!m) return;  // the pool is exhausted on the audio thread: the message is dropped
  *m = QX_LinkMsg{time, inPin, active, intValue, floatValue, pointer, nullptr, nullptr};
  QX_LinkMsg*& oldest = engine->msgQueueTail[moduleIndex];
  if (!msgQueueHead) {
    msgQueueHead = oldest = m;
    return;
  }
  // Messages arrive mostly in time order: the walk from the newest usually stops at once.
  QX_LinkMsg* p = msgQueueHead;
  while (p && p->time > time) p = p->older;
  if (!p) {
    m->newer = oldest;
    oldest->older = m;
    oldest = m;
    return;
  }
  // With 100 and 200 waiting, 150 passes 200 and goes in after 100. An equal time stops the walk,
  // so the newcomer lands behind it.
  m->older = p;
  m->newer = p->newer;
  if (p->newer) p->newer->older = m;
  else msgQueueHead = m;
  p->newer = m;
}

void QX_ModuleBase::SendMsg(uint64_t time, int16_t outPin, int16_t active, int32_t intValue,
                            float floatValue, void* pointer) {
  QX_ForEachTarget(outputLinks[outPin], [&](int target, int16_t inPin) {
    engine->modules[target]->AddLinkMsg(time, inPin, active, intValue, floatValue, pointer);
  });
}

void QX_ModuleBase::LinkWith(QX_ModuleBase* target, int32_t targetIndex, int16_t outPin,
                             int16_t inPin, int16_t count, int16_t step, int16_t flag) {
  target->inputSources[inPin] = this;
  OutputLinked(outPin);
  // A later voice's link is already covered by the fan-out link of voice 0.
  if (!(count && flag))
    QX_AppendLink(outputLinks[outPin], static_cast<int16_t>(targetIndex), inPin, count, step);
  // Read after OutputLinked, where a module can allocate the buffer. Each voice's input needs its
  // pointer, even when no link was added.
  target->SetInPtr(inPin, outputBuffers[outPin]);
}

void QX_ModuleBase::ProcessBlock(int64_t position, int64_t length) {
  blockStartTime = engine->sampleClock;
  const uint64_t end = blockStartTime + static_cast<uint64_t>(length);
  int64_t remaining = length;
  int64_t pos = position;
  QX_LinkMsg*& oldest = engine->msgQueueTail[moduleIndex];
  while (oldest) {
    QX_LinkMsg* m = oldest;
    if (m->time >= end) {
      runRoutine(pos, remaining);
      return;
    }
    oldest = m->newer;
    if (oldest) oldest->older = nullptr;
    else msgQueueHead = nullptr;
    // In a block of 128 from 1000, a message at 1040 runs 40 samples first and leaves 88. A late
    // one gives a negative offset and applies at once.
    const int64_t offset = static_cast<int64_t>(m->time - blockStartTime);
    if (offset > 0) {
      runRoutine(pos, offset);
      pos += offset;
      blockStartTime += static_cast<uint64_t>(offset);
      remaining -= offset;
    }
    // Only the sleep bit goes: a module whose voice is off still gets its inputs updated.
    runState() &= ~kAsleep;
    UpdateInputs(m, pos);
    engine->messagePool.give(m);
  }
  msgQueueHead = nullptr;
  runRoutine(pos, remaining);
}
