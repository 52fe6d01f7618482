// The program bank as the host and the editor see it: switching programs (at once, or at
// the bottom of the fade), names, text slots and the chunks the host saves and restores.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "QX_AudioThread.h"
#include "QX_DSP_VST.h"
#include "QX_EngineLock.h"
#include "QX_ModuleBase.h"
#include "QX_ParamTables.h"
#include "QX_ProgramUpgrade.h"
#include "QX_SharedFloat.h"
#include "QX_TagMap.h"

using qx::paramtable::kPresetNameTag;

void QX_DSP_VST::setProgram(VstInt32 program) {
  if (!QX_ProgramBank::isProgram(program)) return;
  bank.setRequested(program);
  if (graph.notRunning.load() != 0) return switchProgramNow(program);
  bank.programFadeStep = bank.fadeStepForRate.load();
  bank.fadeRequests.fetch_add(1);
  bank.programFadeState = 1;
}

// A switch made at once off the audio thread runs under the engine lock, so no block
// sees a program half applied.
void QX_DSP_VST::switchProgramNow(int32_t program) {
  qx::EngineLockScope lock(engineLock);
  setProgChangeMuteProgram(program);
}

// The new program is in effect from the start of the switch: a value stored meanwhile
// waits and then goes to it (QX_ProgramBank::storeInEffect).
void QX_DSP_VST::setProgChangeMuteProgram(int32_t program) {
  if (!QX_ProgramBank::isProgram(program)) return;
  bank.beginSwitch(program);
  programSwitching = -1;
  graph.reloading = -1;
  Convert_Preset(bank.records[program].paramValues, this);
  for (int i = 0; i < graph.moduleCount; ++i) graph.modules[i]->SetProgramChanged();
  applyProgram();
  bank.endSwitch();
  if (guiEditor->hasFrame()) Notify_GUI_Object(kPresetNameTag, getProgramNamePtr());
  programSwitching = 0;
}

void QX_DSP_VST::applyProgram() {
  const int program = bank.inEffect();
  for (int tag = 0; tag < qx::kHostParamCount; ++tag) {
    const float v = bank.positionIn(tag, program);
    qx::storeShared(valueSnapshot[tag], v);
    applyPosition(tag, v);
  }
}

void QX_DSP_VST::ReInitProgram() { setProgram(bank.requested()); }

// As a chunk of one program is handed out and taken: field by field through the bank's
// atomic views, texts whole, a failed load's status text kept as its path.
void QX_DSP_VST::copyProgramRecord(void* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(static_cast<size_t>(size), static_cast<size_t>(qx::kProgramSize));
  bank.storedImage(static_cast<size_t>(bank.requested()) * qx::kProgramSize, buffer, n);
}

void QX_DSP_VST::pasteProgramRecord(const void* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(static_cast<size_t>(size), static_cast<size_t>(qx::kProgramSize));
  bank.takeImage(static_cast<size_t>(bank.requested()) * qx::kProgramSize, buffer, n);
}

void QX_DSP_VST::ProgramChangePlus() {
  if (bank.requested() < qx::kProgramCount - 1) setProgram(bank.requested() + 1);
}

void QX_DSP_VST::ProgramChangeMinus() {
  if (bank.requested() > 0) setProgram(bank.requested() - 1);
}

char* QX_DSP_VST::getProgramNamePtr() { return bank.records[bank.requested()].programName; }

const char* QX_DSP_VST::getIndexProgramName(int n) {
  return QX_ProgramBank::isProgram(n) ? bank.records[n].programName : "";
}

void QX_DSP_VST::setProgramName(char* name) {
  bank.setName(bank.requested(), name);
  SetPanelPresetName();
}

void QX_DSP_VST::SetPanelPresetName() {
  if (guiEditor->hasFrame()) Notify_GUI_Object(kPresetNameTag, getProgramNamePtr());
}

// Writes the name and its NUL, nothing beyond.
void QX_DSP_VST::getProgramName(char* name) { bank.copyName(bank.requested(), name); }

bool QX_DSP_VST::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
  if (!QX_ProgramBank::isProgram(index)) return false;
  bank.copyName(index, text);
  return true;
}

void QX_DSP_VST::setProgramText(const char* text, int32_t slot) {
  if (char* dest = bank.textSlot(slot)) QX_ProgramBank::storeText(dest, text);
}

void QX_DSP_VST::getProgramText(char* out, int32_t slot) {
  if (const char* source = bank.textSlot(slot)) bank.readText(source, out);
  else out[0] = 0;
}

// A text parameter's messages point at its text slot: in program 0 for a global one,
// else in the program in effect.
char* QX_DSP_VST::textSlotOf(int tag) {
  int slot = ParamIndexTable[tag] & 0x7F;
  if (slot >= qx::kTextParamCount) slot = tag;
  const bool global = QX_RecordOfTag(tag).hasFlag(qx::paramtable::kLayoutGlobal);
  return bank.textSlot(global ? (slot | INT32_MIN) : slot);
}

VstInt32 QX_DSP_VST::getChunk(void** data, bool isPreset) {
  qx::EngineLockScope lock(engineLock);
  *data = bank.chunkCopy(isPreset);
  return isPreset ? qx::kProgramSize : qx::kBankSize;
}

// One program when the host says so and gives exactly one record; otherwise the bank,
// or as much of its start as the chunk holds. The host's buffer is read no further than
// the size it gave.
VstInt32 QX_DSP_VST::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  if (!data || byteSize <= 0) return 0;
  if (isPreset && byteSize != qx::kProgramSize) return 0;
  qx::EngineLockScope lock(engineLock);
  bank.takeChunk(data, byteSize);
  if (bank.programFadeState.load() != 1) setProgram(bank.requested());
  return byteSize;
}
