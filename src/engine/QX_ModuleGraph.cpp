// The graph's life: configuration, rebuilds, suspend and the deletion of its modules.
#include "QX_ModuleGraph.h"

#include "QX_ModuleBase.h"

namespace {

// The rate the engine runs at for a rate given by the host: unusable rates count as
// 44,100 Hz and very high ones are capped, so no table divides by zero and no
// conversion to int overflows.
int usableSampleRate(double rate) {
  if (!(rate >= 200.0)) return qx::kDefaultSampleRate;  // also NaN
  if (rate > qx::kMaxSampleRate) return qx::kMaxSampleRate;
  return static_cast<int>(rate);
}

}  // namespace

QX_ModuleGraph::QX_ModuleGraph(const QX_GraphDescription& description, std::mutex& engineLock,
                               QX_TagValues& values)
    : description(description), engineLock(engineLock), values(values) {}

// Modules first in creation order: a loader may still read a path in the bank until it
// is gone.
QX_ModuleGraph::~QX_ModuleGraph() {
  deleteModules(false);
  for (ModuleLink*& list : tagLinks) QX_FreeLinks(list);
}

void QX_ModuleGraph::setSampleRate(double hostRate) {
  sampleRateInt = usableSampleRate(hostRate);
  halfSampleRate = sampleRateInt / 2;
  samplesPerMs = static_cast<float>(sampleRateInt) / 1000.0f;
  if (sampleRateInt != tablesSampleRate) Generate_QXVST_Tables();
}

void QX_ModuleGraph::Generate_QXVST_Tables() {
  rateTables.fill(sampleRateInt, halfSampleRate);
  tablesSampleRate = sampleRateInt;
}

void QX_ModuleGraph::setBlockSize(int size) {
  maxBlock = size <= qx::kMaxSubBlock ? size : qx::kMaxSubBlock;
}

bool QX_ModuleGraph::needsRebuild() const {
  return maxBlock != builtMaxBlock || sampleRateInt != builtSampleRate;
}

void QX_ModuleGraph::rebuild(QX_EngineFace& face) {
  builtMaxBlock = maxBlock;
  builtSampleRate = sampleRateInt;
  deleteModules(true);
  ringPosition = 0;  // the new ring may be shorter than the old position
  reloading = -1;
  notRunning = 1;
  CreateDSP_Layout(face);
  for (int i = 0; i < moduleCount; ++i) modules[i]->open();
}

void QX_ModuleGraph::resumeModules() {
  for (int i = 0; i < moduleCount; ++i) modules[i]->resume();
}

void QX_ModuleGraph::suspend() {
  for (int i = 0; i < moduleCount; ++i) modules[i]->suspend();
  // The clock starts again at 1: messages still waiting would otherwise wait until it
  // caught up with their old times. They apply at the first sample instead, in order.
  drainInbox();
  for (int i = 0; i < moduleCount; ++i) modules[i]->rewindPendingMessages();
  sampleClock = 1;
  ringPosition = 0;
  notRunning = -1;
}

void QX_ModuleGraph::deleteModules(bool lastFirst) {
  for (int k = 0; k < moduleCount; ++k) {
    const int i = lastFirst ? moduleCount - 1 - k : k;
    if (!modules[i]) continue;
    modules[i]->close();
    delete modules[i];
    modules[i] = nullptr;
    moduleState[i] = kEmptySlot;
  }
  moduleCount = 0;
}
