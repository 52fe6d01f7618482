/*
 * Keeps a module's messages in a time-ordered list and splits an audio run at the samples where
 * they fall due. LinkWith builds the fan-out lists that SendMsg walks to reach the targets'
 * AddLinkMsg, which files a pooled record between msgQueueHead and msgQueueTail. ProcessBlock then
 * checks the tail, and processWithMessages alternates the current routine with UpdateInputs. State
 * words and the message pool belong to the graph, so the graph must stay alive until the module's
 * destructor has finished.
 */
#include "QX_ModuleBase.h"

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

QX_ModuleBase::QX_ModuleBase(QX_EngineFace* engine, int inVoiceGroup)
    : graph(&engine->graph()),
      engine(engine),
      blockStartTime(engine->sampleClock()),
      blockSize(engine->maxBlock()),
      moduleIndex(engine->graph().nextModuleIndex),
      pins(std::make_unique<Pins>()),
      outputBuffers(pins->outputBuffers),
      inputPointers(pins->inputPointers),
      guiLinkTags(pins->guiLinkTags),
      guiLinkFlags(pins->guiLinkFlags),
      guiLinkSet(pins->guiLinkSet),
      inputSources(pins->inputSources),
      outputLinks(pins->outputLinks) {
  runState() = inVoiceGroup ? kVoiceOff : 0;
}

QX_ModuleBase::~QX_ModuleBase() {
  while (QX_LinkMsg* m = takeOldest()) graph->messagePool.give(m);
  for (ModuleLink*& list : outputLinks) QX_FreeLinks(list);
  // A buffer is deleted only if its bit was set by allocateOutputBuffer; a pointer put in
  // outputBuffers by other means is left alone.
  for (int pin = 0; pin < kOutputPins; ++pin)
    if (ownedOutputs & (uint64_t{1} << pin)) delete[] outputBuffers[pin];
}

float* QX_ModuleBase::allocateOutputBuffer(int16_t pin) {
  if (!outputBuffers[pin]) {
    outputBuffers[pin] = new float[static_cast<size_t>(engine->maxBlock()) + 4]();
    ownedOutputs |= uint64_t{1} << pin;
  }
  return outputBuffers[pin];
}

void QX_ModuleBase::NullProcess(int64_t, int64_t) { runState() |= kAsleep; }
void QX_ModuleBase::SubProcess(int64_t, int64_t) { runState() |= kAsleep; }
void QX_ModuleBase::Voice_Off() {
  runState() |= kVoiceOff;
  ++graph->stateChanges;
}

// A count of zero is normal here: processWithMessages ends with one when a message falls so that
// nothing remains to run.
void QX_ModuleBase::runRoutine(int64_t position, int64_t count) {
  if (count > 0 && (runState() & QX_GraphCore::kEmptySlot) == 0)
    (this->*currentRoutine)(position, count);
}

void QX_ModuleBase::AddLinkMsg(uint64_t time, int16_t inPin, int16_t active, int32_t intValue,
                               float floatValue, void* pointer) {
  QX_LinkMsg* m = graph->messagePool.take();
  if (!m) {
    graph->droppedMessages.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  *m = QX_LinkMsg{time, inPin, active, intValue, floatValue, pointer, nullptr, nullptr};
  int32_t& state = runState();
  // The mark and the change count move only when the queue stops being empty; takeOldest clears
  // the mark with the last message.
  if (!(state & QX_GraphCore::kQueued)) {
    state |= QX_GraphCore::kQueued;
    ++graph->stateChanges;
  }
  if (!msgQueueHead) {
    msgQueueHead = msgQueueTail = m;
    return;
  }
  // Messages arrive mostly in time order: the walk from the newest usually stops at once.
  QX_LinkMsg* p = msgQueueHead;
  while (p && p->time > time) p = p->older;
  // No waiting message is as early as this one, so it becomes the new tail and is applied next.
  if (!p) {
    m->newer = msgQueueTail;
    msgQueueTail->older = m;
    msgQueueTail = m;
    return;
  }
  // Goes in on the newer side of p. With 10, 20 and 30 waiting, a second 20 stops at the first 20
  // and lands between it and 30, so equal times apply in arrival order.
  m->older = p;
  m->newer = p->newer;
  if (p->newer) p->newer->older = m;
  else msgQueueHead = m;
  p->newer = m;
}

QX_LinkMsg* QX_ModuleBase::takeOldest() {
  QX_LinkMsg* m = msgQueueTail;
  if (!m) return nullptr;
  msgQueueTail = m->newer;
  if (msgQueueTail) {
    msgQueueTail->older = nullptr;
  } else {
    msgQueueHead = nullptr;
    runState() &= ~QX_GraphCore::kQueued;
  }
  return m;
}

void QX_ModuleBase::rewindPendingMessages() {
  // The links stay as they are: with equal times the list is still in order.
  for (QX_LinkMsg* m = msgQueueTail; m; m = m->newer) m->time = 0;
}

void QX_ModuleBase::SendMsg(uint64_t time, int16_t outPin, int16_t active, int32_t intValue,
                            float floatValue, void* pointer) {
  QX_ForEachTarget(outputLinks[outPin], [&](int target, int16_t inPin) {
    graph->modules[target]->AddLinkMsg(time, inPin, active, intValue, floatValue, pointer);
  });
}

void QX_ModuleBase::LinkWith(QX_ModuleBase* target, int32_t targetIndex, int16_t outPin,
                             int16_t inPin, int16_t count, int16_t step, int16_t flag) {
  target->inputSources[inPin] = this;
  // Runs before the buffer pointer is read below, so a buffer that an override allocates here
  // reaches the target.
  OutputLinked(outPin);
  // A later voice's link is already covered by the fan-out link of voice 0.
  if (!(count && flag))
    QX_AppendLink(outputLinks[outPin], static_cast<int16_t>(targetIndex), inPin, count, step);
  target->SetInPtr(inPin, outputBuffers[outPin]);
}

// Most runs have no message due: they go straight to the routine, and only a run with
// one pays for the loop below.
void QX_ModuleBase::ProcessBlock(int64_t position, int64_t length) {
  blockStartTime = graph->sampleClock.load(std::memory_order_relaxed);
  const uint64_t end = blockStartTime + static_cast<uint64_t>(length);
  if (msgQueueTail && msgQueueTail->time < end) return processWithMessages(position, length, end);
  runRoutine(position, length);
}

void QX_ModuleBase::processWithMessages(int64_t position, int64_t length, uint64_t end) {
  int64_t remaining = length;
  int64_t pos = position;
  // Example: a run of 64 from time 1000 with messages at 1000 and 1016 applies the first at once,
  // runs 16 samples, applies the second and runs the last 48. The tail is read afresh each round,
  // so a message queued by UpdateInputs and due before end is applied in this run too.
  while (msgQueueTail && msgQueueTail->time < end) {
    QX_LinkMsg* m = takeOldest();
    const int64_t offset = static_cast<int64_t>(m->time - blockStartTime);
    // A message that is late or due now, such as a rewound one with time 0, applies at the current
    // position without moving it.
    if (m->time > blockStartTime) {
      runRoutine(pos, offset);
      pos += offset;
      blockStartTime += static_cast<uint64_t>(offset);
      remaining -= offset;
    }
    // Wakes the module before UpdateInputs, so that an override can still put it back to sleep.
    runState() &= ~kAsleep;
    UpdateInputs(m, pos);
    graph->messagePool.give(m);
  }
  runRoutine(pos, remaining);
}
