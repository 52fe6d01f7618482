#include "QX_DSP_DFD_General_Inst_SampleInfo.h"

#include <cstring>
#include <string>

#include "QX_ContentPath.h"
#include "QX_MemoryBudget.h"
#include "QX_SharedText.h"

using Loader = QX_DSP_DFD_General_Inst_SampleInfo;
namespace element = qx::element;

Loader::QX_DSP_DFD_General_Inst_SampleInfo(QX_EngineFace* engine, int inVoiceGroup)
    : QX_DSPModule(engine, inVoiceGroup) {
  thread.start(&Loader::QX_PreLoad_Inst_Samples_ThreadFunc, this);
}

Loader::~QX_DSP_DFD_General_Inst_SampleInfo() {
  if (!thread.running()) return;
  // A running load finishes first; the thread then takes the end command and returns.
  while (command.load(std::memory_order_acquire) != kIdle) thread.waitForJobEnd();
  command.store(kEnd, std::memory_order_release);
  thread.wake();
  thread.join();
}

void Loader::open() {
  useRoutine(&Loader::SubProcess_SLEEP);
  memoryLimit = kMemoryLimit;
  sendNulls();
  sleepNow();
}

void Loader::SubProcess_SLEEP(int64_t, int64_t) { sleepNow(); }

void Loader::sendNulls() {
  SendMsg(blockStartTime, kOutElement, 0, 0, 0.0f, nullptr);
  SendMsg(blockStartTime, kOutTableB, 0, 0, 0.0f, nullptr);
  SendMsg(blockStartTime, kOutTableA, 0, 0, 0.0f, nullptr);
  if (descriptorOut) droppedInBlock = engine->sampleClock();
  descriptorOut = false;
}

void Loader::UpdateInputs(QX_LinkMsg* m, int64_t) {
  if (m->inPin == kInPath) {
    textSlot = static_cast<char*>(m->pointer);
    if (textSlot) {
      qx::storeSharedByte(textSlot[qx::kTextSlotSize - 1], 0);
      qx::loadSharedText(textSlot, qx::kTextSlotSize, elementName);
    } else {
      elementName[0] = 0;
    }
  }
  // Every player of the drum comes later in the module order and drops the element in
  // this same sub-block.
  sendNulls();
  pendingFlag = -1;
  useRoutine(&Loader::SubProcess_PRELOAD);
  if (elementName[0] == '*') {
    if (elementName[1] == '*') failureLamp();  // a stored status text: nothing to load
  } else if (elementName[0] == 0) {
    std::strcpy(elementName, "*");  // no element
    showStatusText(kEmptyText, "");
  }
}

void Loader::SubProcess_PRELOAD(int64_t, int64_t) {
  if (command.load(std::memory_order_acquire) != kIdle) return;  // the thread is working
  if (pendingFlag || busyFlag == 0) {
    // Players that held the element took the null in this sub-block; the thread may
    // free their memory from the next one on.
    if (droppedInBlock == engine->sampleClock()) return;
    pendingFlag = 0;
    if (elementName[0] == '*') return;  // stays selected, loads nothing
    giveLoadCommand();
    if (!thread.running()) {
      loadStatus = element::kFailed;  // no thread: every load fails at once
    } else if (!engine->renderingOffline()) {
      return;
    } else {
      // Offline rendering is the one place where the audio thread waits, bounded: the
      // host does not play against the clock, and a render must not miss the element.
      // The thread signals once per job, after its command word is back at idle.
      if (!thread.waitForJobEnd(kOfflineWaitSeconds) || command.load(std::memory_order_acquire) != kIdle)
        return;
    }
  }
  publishFinishedLoad();
}

void Loader::giveLoadCommand() {
  busyLamp(1.0f);
  busyFlag = -1;
  status = element::kFailed;
  if (!thread.running()) return;
  std::memcpy(request.name, elementName, sizeof request.name);
  request.limit = memoryLimit;
  thread.forgetJobEnds();
  ++loadsCommanded;
  command.store(kLoad, std::memory_order_release);
  thread.wake();
}

void Loader::publishFinishedLoad() {
  busyFlag = 0;
  busyLamp(0.0f);
  status = elementName[0] == '*' ? element::kNoElement : loadStatus;
  if (status == element::kLoaded) {
    publish();
  } else {
    sendNulls();
    if (status == element::kOverBudget) showStatusText(kLoadFailedRamText, elementName);
    else if (status == element::kFailed) showStatusText(kLoadFailedText, elementName);
    failureLamp();
  }
  useRoutine(&Loader::SubProcess_SLEEP);
  sleepNow();
}

void Loader::publish() {
  descriptor.entryCount = static_cast<uint16_t>(element.entryCount);
  descriptor.loadedCount = static_cast<uint16_t>(element.loadedCount);
  descriptor.headerFlag = element.headerFlag;
  descriptor.sampleTable = element.sampleTable;
  descriptor.reserved = nullptr;
  descriptor.path = path;
  descriptor.headBuffer = nullptr;
  descriptor.directory = element.directory();
  SendMsg(blockStartTime, kOutElement, 0, 0, 0.0f, &descriptor);
  SendMsg(blockStartTime, kOutTableB, 0, 0, 0.0f, element.tableB);
  SendMsg(blockStartTime, kOutTableA, 0, 0, 0.0f, element.tableA);
  descriptorOut = true;
}

// A slot that a chunk or file has written since its path came keeps what they wrote.
void Loader::showStatusText(const char* text, const char* requested) {
  if (!hasGuiLink(kSlotFileEntry) || !textSlot) return;
  if (engine->writeStatusText(textSlot, text, requested))
    engine->setGUIParameter(guiLinkTags[kSlotFileEntry], 0.0f, 0);
}

void Loader::busyLamp(float value) {
  if (!hasGuiLink(kSlotBusyLamp)) return;
  busyMessage = QX_GUILinkMsg{};
  busyMessage.value = value;
  engine->Notify_GUI_Object(guiLinkTags[kSlotBusyLamp], &busyMessage);
}

void Loader::failureLamp() {
  if (hasGuiLink(kSlotFailureLamp)) engine->setGUIParameter(guiLinkTags[kSlotFailureLamp], 1.0f, 0);
}

// --- The thread ---------------------------------------------------------------------------

void* Loader::QX_PreLoad_Inst_Samples_ThreadFunc(void* argument) {
  auto* self = static_cast<Loader*>(argument);
  for (;;) {
    self->thread.waitForWake();
    const int32_t c = self->command.load(std::memory_order_acquire);
    if (c == kEnd) {
      self->command.store(kIdle, std::memory_order_release);
      return nullptr;  // touches nothing after the acknowledgement
    }
    if (c != kLoad) continue;
    self->loadRequest();
    self->command.store(kIdle, std::memory_order_release);
    self->thread.jobEnded();
  }
}

// The players dropped the previous element before the command came, so its memory goes
// at once. A path the content root does not hold (outside it, too long) is not opened.
void Loader::loadRequest() {
  loading = request;
  element.freeSamples();
  loadStatus = element::kFailed;
  std::string resolved;
  if (!QX_ResolveStoredPath(loading.name, resolved) || resolved.size() >= sizeof path) {
    path[0] = 0;
    return;
  }
  std::memcpy(path, resolved.c_str(), resolved.size() + 1);
  element::FileSource file;
  if (!file.open(path)) return;
  loadStatus = element.load(file, qx::elementMemoryBudget(), loading.limit);
}
