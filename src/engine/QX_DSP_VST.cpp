// Construction, destruction and the host's configuration calls of the plug-in object.
#include "QX_DSP_VST.h"

#include <cmath>
#include <vector>

#include "QX_AudioThread.h"
#include "QX_ContentRoot.h"
#include "QX_DSP_VST_Resources.h"
#include "QX_EngineLock.h"
#include "QX_FileIO.h"
#include "QX_Files.h"
#include "QX_ModuleBase.h"
#include "QX_ParamTables.h"
#include "QX_SharedRecords.h"

namespace {
constexpr VstInt32 kUniqueId = vstFourCC("DrWd");
}  // namespace

QX_DSP_VST::QX_DSP_VST(audioMasterCallback audioMaster, const QX_PluginParts& parts)
    : AudioEffectX(audioMaster, qx::kProgramCount, qx::kHostParamCount),
      QX_EngineFace(graph),
      graph(parts.graph, engineLock, *this),
      releaseSharedTables(parts.graph.releaseSharedTables) {
  if (parts.graph.acquireSharedTables) parts.graph.acquireSharedTables();
  QX_AcquireParamTables();
  programsAreChunks(true);

  guiEditor = parts.createEditor(this);
  setEditor(guiEditor->vstEditor());

  LoadPatchMem_FromResource(qx::kFactoryBankResource);
  loadDefaultBank();
  setSampleRate(getSampleRate());

  if (audioMaster) {
    setNumInputs(0);
    setNumOutputs(qx::kOutputCount);
    setUniqueID(kUniqueId);
    isSynth(true);
    noTail(false);  // a synth sounds while its (absent) input is silent
    canProcessReplacing(true);
    __wantEventsDeprecated(1);
  }
  switchProgramNow(0);  // under the engine lock: values are stored, nothing is queued
}

QX_DSP_VST::~QX_DSP_VST() {
  {
    qx::EngineLockScope lock(engineLock);
    // Modules first: a loader may still read a path in the bank until it is gone.
    graph.deleteModules(false);
  }
  QX_ReleaseParamTables();
  if (releaseSharedTables) releaseSharedTables();
  // The VST base deletes the editor.
}

void QX_DSP_VST::setSampleRate(float rate) {
  qx::EngineLockScope lock(engineLock);
  AudioEffectX::setSampleRate(rate);
  graph.setSampleRate(rate);
  bank.setFadeRate(graph.sampleRateInt);
}

void QX_DSP_VST::setBlockSize(VstInt32 size) {
  qx::EngineLockScope lock(engineLock);
  AudioEffectX::setBlockSize(size);
  graph.setBlockSize(size);
}

void QX_DSP_VST::suspend() {
  qx::EngineLockScope lock(engineLock);
  suspended = -1;
  graph.suspend();
}

void QX_DSP_VST::resume() {
  qx::EngineLockScope lock(engineLock);
  lastMidiController = -1;
  if (graph.sampleRateInt <= 199) graph.sampleRateInt = qx::kDefaultSampleRate;
  bank.setFadeRate(graph.sampleRateInt);
  if (graph.maxBlock <= 0) graph.maxBlock = 1;
  if (graph.needsRebuild()) {
    graph.rebuild(*this);
    resendAllValues();
  } else {
    graph.resumeModules();
  }
  suspended = 0;
}

void QX_DSP_VST::processReplacing(float** /*inputs*/, float** outputs, VstInt32 sampleFrames) {
  qx::AudioThreadScope audioThread;
  if (!outputs || sampleFrames < 0) return;
  // Asked before the lock: the host's answer may take it a moment.
  const bool offline = getCurrentProcessLevel() == kVstProcessLevelOffline;
  // A block that meets a rebuild or a bulk change under way is silent.
  std::unique_lock<std::mutex> lock(engineLock, std::try_to_lock);
  if (!lock.owns_lock()) return QX_ModuleGraph::writeSilence(outputs, sampleFrames);
  graph.offline = offline;
  graph.drainInbox();
  if (graph.moduleCount == 0) return QX_ModuleGraph::writeSilence(outputs, sampleFrames);
  graph.process(outputs, sampleFrames);
  applyProgramFade(outputs, sampleFrames);
}

// Every linked module input gets its value before the first sub-block.
void QX_DSP_VST::resendAllValues() {
  const uint64_t now = graph.sampleClock;
  for (int tag = 0; tag < qx::kTagCount; ++tag) {
    const float v = graph.dspValues[tag];
    const int32_t i = static_cast<int32_t>(std::trunc(10.0 * v + 1000.5)) - 1000;
    SendMsgToDSP(now, static_cast<int16_t>(tag), 0, i, v);
  }
}

const QX_Transport* QX_DSP_VST::readTransport(int32_t filter) {
  const VstTimeInfo* info = getTimeInfo(filter);
  if (!info) return nullptr;
  transport = {info->samplePos,  info->sampleRate,       info->ppqPos,
               info->tempo,      info->barStartPos,      info->timeSigNumerator,
               info->timeSigDenominator, info->flags};
  return &transport;
}

void QX_DSP_VST::SendMsgToDSP(uint64_t time, int16_t tag, int16_t active, int32_t intValue,
                              float floatValue) {
  graph.sendToTag({time, tag, active, intValue, floatValue});
}

void QX_DSP_VST::Notify_GUI_Object(int tag, void* message) {
  if (static_cast<unsigned>(tag) >= qx::kTagCount || !editor) return;
  guiEditor->Do_Notify(tag, nullptr, message);
}

// A snapshot through atomic views: the engine lock is not held through the write, which
// would silence the audio thread for as long as the disk takes.
void QX_DSP_VST::SavePatchMemoryToDisk() {
  std::vector<uint8_t> snapshot(qx::kBankSize);
  bank.storedImage(0, snapshot.data(), snapshot.size());
  qx::writeFileSafely("C:/VST_PatchMemoryBanks.mem", {{snapshot.data(), snapshot.size()}});
}

// The user's default bank replaces the factory bank when it is there and whole.
void QX_DSP_VST::loadDefaultBank() {
  FetchRedirectFilePath();
  LoadNewBank(qx::contentRoot() + "Banks/Default.fxb", bank.records, this);
}
