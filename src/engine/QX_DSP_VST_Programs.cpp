// The program bank: switching programs (at once, or at the bottom of the fade), names,
// text slots and the chunks the host saves and restores.
#include <cstring>

#include "QX_AudioThread.h"
#include "QX_DSP_VST.h"
#include "QX_EngineLock.h"
#include "QX_ModuleBase.h"
#include "QX_ParamTables.h"
#include "QX_ProgramUpgrade.h"
#include "QX_SharedFloat.h"

using qx::paramtable::kLayoutGlobal;

namespace {

constexpr int kProgramNameTag = 2535;
constexpr int kNameLength = qx::kProgramNameSize - 1;

bool isProgram(int p) { return static_cast<unsigned>(p) < qx::kProgramCount; }

// Copies a name of at most 24 characters, NUL-filled after it, ending with a NUL.
void storeName(char (&dest)[qx::kProgramNameSize], const char* name) {
  std::strncpy(dest, name, kNameLength);
  dest[kNameLength] = 0;
}

}  // namespace

void QX_DSP_VST::setProgram(VstInt32 program) {
  if (!isProgram(program)) return;
  currentProgram = program;
  if (notRunning.load() != 0) return switchProgramNow(program);
  const auto ramp = static_cast<float>(sampleRateInt * 21) / 1000.0f;  // samples in 21 ms
  programFadeStep = 1.0f / ramp;
  programFadeState = 1;
}

// A switch made at once off the audio thread runs under the engine lock, so no block
// sees a program half applied.
void QX_DSP_VST::switchProgramNow(int32_t program) {
  qx::EngineLockScope lock(engineLock);
  setProgChangeMuteProgram(program);
}

void QX_DSP_VST::setProgChangeMuteProgram(int32_t program) {
  if (!isProgram(program)) return;
  curProgram = program;
  activeProgram = &programBank[program];
  programSwitching = -1;
  reloading = -1;
  Convert_Preset(activeProgram->paramValues, this);
  for (int i = 0; i < moduleCount; ++i) modules[i]->SetProgramChanged();
  for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
    const QX_DSP_VST_Program& source =
        QX_RecordOfTag(tag).hasFlag(kLayoutGlobal) ? *globalProgram : *activeProgram;
    const float v = qx::loadShared(source.paramValues[tag]);
    valueSnapshot[tag] = v;
    setParameter(tag, v);
  }
  if (guiEditor->hasFrame()) Notify_GUI_Object(kProgramNameTag, getProgramNamePtr());
  programSwitching = 0;
}

void QX_DSP_VST::ReInitProgram() { setProgram(currentProgram); }

void QX_DSP_VST::ProgramChangePlus() {
  if (currentProgram < qx::kProgramCount - 1) setProgram(currentProgram + 1);
}

void QX_DSP_VST::ProgramChangeMinus() {
  if (currentProgram > 0) setProgram(currentProgram - 1);
}

char* QX_DSP_VST::getProgramNamePtr() { return programBank[currentProgram].programName; }

const char* QX_DSP_VST::getIndexProgramName(int n) {
  return isProgram(n) ? programBank[n].programName : "";
}

void QX_DSP_VST::setProgramName(char* name) {
  storeName(programBank[currentProgram].programName, name);
  SetPanelPresetName();
}

void QX_DSP_VST::SetPanelPresetName() {
  if (guiEditor->hasFrame()) Notify_GUI_Object(kProgramNameTag, getProgramNamePtr());
}

// Writes the name and its NUL, nothing beyond.
void QX_DSP_VST::getProgramName(char* name) {
  const char* stored = programBank[currentProgram].programName;
  const size_t n = strnlen(stored, kNameLength);
  std::memcpy(name, stored, n);
  name[n] = 0;
}

bool QX_DSP_VST::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
  if (!isProgram(index)) return false;
  const char* stored = programBank[index].programName;
  const size_t n = strnlen(stored, kNameLength);
  std::memcpy(text, stored, n);
  text[n] = 0;
  return true;
}

// Slot numbers are the low seven bits; the sign bit selects program 0 (a global text).
void QX_DSP_VST::setProgramText(const char* text, int32_t slot) {
  const int index = slot & 0x7F;
  if (index >= qx::kTextParamCount) return;
  char* dest = programBank[slot < 0 ? 0 : curProgram].textSlots[index];
  std::strncpy(dest, text, qx::kTextSlotSize - 1);
  dest[qx::kTextSlotSize - 1] = 0;
}

void QX_DSP_VST::getProgramText(char* out, int32_t slot) {
  const int index = slot & 0x7F;
  if (index >= qx::kTextParamCount) {
    out[0] = 0;
    return;
  }
  const char* source = programBank[slot < 0 ? 0 : curProgram].textSlots[index];
  const size_t n = strnlen(source, qx::kTextSlotSize - 1);
  std::memcpy(out, source, n);
  out[n] = 0;
}

VstInt32 QX_DSP_VST::getChunk(void** data, bool isPreset) {
  qx::EngineLockScope lock(engineLock);
  if (!chunkCopy) chunkCopy.reset(new uint8_t[qx::kBankSize]);
  const void* source = isPreset ? static_cast<const void*>(&programBank[currentProgram])
                                : static_cast<const void*>(programBank);
  const VstInt32 size = isPreset ? qx::kProgramSize : qx::kBankSize;
  std::memcpy(chunkCopy.get(), source, static_cast<size_t>(size));
  *data = chunkCopy.get();
  return size;
}

// One program when the host says so and gives exactly one record; otherwise the bank,
// or as much of its start as the chunk holds. The host's buffer is read no further than
// the size it gave.
VstInt32 QX_DSP_VST::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  if (!data || byteSize <= 0) return 0;
  if (isPreset && byteSize != qx::kProgramSize) return 0;
  qx::EngineLockScope lock(engineLock);
  if (byteSize == qx::kProgramSize) {
    std::memcpy(&programBank[currentProgram], data, qx::kProgramSize);
  } else {
    const size_t n = byteSize < qx::kBankSize ? static_cast<size_t>(byteSize) : qx::kBankSize;
    std::memcpy(programBank, data, n);
  }
  copyGlobalMidiMap();
  terminateTexts();
  if (programFadeState.load() != 1) setProgram(currentProgram);
  return byteSize;
}

void QX_DSP_VST::copyGlobalMidiMap() {
  for (int p = 1; p < qx::kProgramCount; ++p)
    std::memcpy(programBank[p].midiControllerMap, programBank[0].midiControllerMap,
                sizeof programBank[0].midiControllerMap);
}

// Every text slot and name ends with a NUL, whatever the data that filled them.
void QX_DSP_VST::terminateTexts() {
  for (int p = 0; p < qx::kProgramCount; ++p) {
    for (auto& slot : programBank[p].textSlots) slot[qx::kTextSlotSize - 1] = 0;
    programBank[p].programName[kNameLength] = 0;
  }
}
