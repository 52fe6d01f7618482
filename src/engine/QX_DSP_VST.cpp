// Construction, destruction and the host's configuration calls of the plug-in object.
#include "QX_DSP_VST.h"

#include "QX_DSP_VST_Resources.h"

#include <cmath>
#include <cstring>

#include "QX_AudioThread.h"
#include "QX_EngineLock.h"
#include "QX_ModuleBase.h"
#include "QX_OscWaveTables.h"
#include "QX_ContentRoot.h"
#include "QX_FileIO.h"
#include "QX_Files.h"
#include "QX_ParamTables.h"

namespace {

constexpr VstInt32 kUniqueId = vstFourCC("DrWd");

// The rate the engine runs at for a rate given by the host: unusable rates count as
// 44,100 Hz and very high ones are capped, so no table divides by zero and no
// conversion to int overflows.
int usableSampleRate(double rate) {
  if (!(rate >= 200.0)) return qx::kDefaultSampleRate;  // also NaN
  if (rate > qx::kMaxSampleRate) return qx::kMaxSampleRate;
  return static_cast<int>(rate);
}

}  // namespace

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
  return new QX_DSP_VST(audioMaster);
}

QX_DSP_VST::QX_DSP_VST(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, qx::kProgramCount, qx::kHostParamCount) {
  for (int32_t& state : moduleState) state = 3;  // empty slots: asleep and voice off

  Generate_Audio_Osc_WaveTables();
  QX_AcquireParamTables();

  curProgram = 0;
  // Zero-filled, so a bank that no resource or file fills is silent and well defined.
  programBank = new QX_DSP_VST_Program[qx::kProgramCount]();
  globalProgram = programBank;
  activeProgram = programBank;
  programsAreChunks(true);

  guiEditor = QX_CreateEditor(this);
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
  curProgram = 0;
  switchProgramNow(0);  // under the engine lock: values are stored, nothing is queued
}

QX_DSP_VST::~QX_DSP_VST() {
  {
    qx::EngineLockScope lock(engineLock);
    // Modules first: a loader may still read a path in the bank until it is gone.
    deleteModules(false);
    for (ModuleLink*& list : tagLinks) QX_FreeLinks(list);
    delete[] programBank;
    programBank = globalProgram = activeProgram = nullptr;
  }
  QX_ReleaseParamTables();
  Remove_Audio_Osc_WaveTables();
  // The VST base deletes the editor.
}

void QX_DSP_VST::deleteModules(bool lastFirst) {
  for (int k = 0; k < moduleCount; ++k) {
    const int i = lastFirst ? moduleCount - 1 - k : k;
    if (!modules[i]) continue;
    modules[i]->close();
    delete modules[i];
    modules[i] = nullptr;
    moduleState[i] = 3;
    msgQueueTail[i] = nullptr;
  }
  moduleCount = 0;
}

void QX_DSP_VST::Generate_QXVST_Tables() {
  fill(sampleRateInt, halfSampleRate);
  tablesSampleRate = sampleRateInt;
}

void QX_DSP_VST::setSampleRate(float rate) {
  qx::EngineLockScope lock(engineLock);
  AudioEffectX::setSampleRate(rate);
  sampleRateInt = usableSampleRate(rate);
  halfSampleRate = sampleRateInt / 2;
  samplesPerMs = static_cast<float>(sampleRateInt) / 1000.0f;
  if (sampleRateInt != tablesSampleRate) Generate_QXVST_Tables();
}

void QX_DSP_VST::setBlockSize(VstInt32 size) {
  qx::EngineLockScope lock(engineLock);
  AudioEffectX::setBlockSize(size);
  maxBlock = size <= qx::kMaxSubBlock ? size : qx::kMaxSubBlock;
}

void QX_DSP_VST::suspend() {
  qx::EngineLockScope lock(engineLock);
  suspended = -1;
  for (int i = 0; i < moduleCount; ++i) modules[i]->suspend();
  // The clock starts again at 1: messages still waiting would otherwise wait until it
  // caught up with their old times. They apply at the first sample instead, in order.
  drainInbox();
  for (int i = 0; i < moduleCount; ++i)
    for (QX_LinkMsg* m = msgQueueTail[i]; m; m = m->newer) m->time = 0;
  sampleClock = 1;
  ringPosition = 0;
  notRunning = -1;
}

void QX_DSP_VST::resume() {
  qx::EngineLockScope lock(engineLock);
  lastMidiController = -1;
  if (sampleRateInt <= 199) sampleRateInt = qx::kDefaultSampleRate;
  if (maxBlock <= 0) maxBlock = 1;
  if (maxBlock == builtMaxBlock && sampleRateInt == builtSampleRate) {
    for (int i = 0; i < moduleCount; ++i) modules[i]->resume();
  } else {
    builtMaxBlock = maxBlock;
    builtSampleRate = sampleRateInt;
    deleteModules(true);
    ringPosition = 0;  // the new ring may be shorter than the old position
    reloading = -1;
    notRunning = 1;
    CreateDSP_Layout();
    for (int i = 0; i < moduleCount; ++i) modules[i]->open();
    resendAllValues();
  }
  suspended = 0;
}

// Every linked module input gets its value before the first sub-block.
void QX_DSP_VST::resendAllValues() {
  const uint64_t now = sampleClock;
  for (int tag = 0; tag < qx::kTagCount; ++tag) {
    const float v = dspValues[tag];
    const int32_t i = static_cast<int32_t>(std::trunc(10.0 * v + 1000.5)) - 1000;
    SendMsgToDSP(now, tag, 0, i, v);
  }
}

void QX_DSP_VST::SavePatchMemoryToDisk() {
  qx::EngineLockScope lock(engineLock);
  qx::writeFileSafely("C:/VST_PatchMemoryBanks.mem", {{programBank, qx::kBankSize}});
}

// The user's default bank replaces the factory bank when it is there and whole.
void QX_DSP_VST::loadDefaultBank() {
  FetchRedirectFilePath();
  LoadNewBank(qx::contentRoot() + "Banks/Default.fxb", programBank, this);
  terminateTexts();
}
