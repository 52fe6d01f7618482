#include "QX_ProgramBank.h"

#include <cstring>
#include <thread>

#include "QX_AudioThread.h"
#include "QX_EngineLock.h"
#include "QX_ParamTables.h"
#include "QX_SharedFloat.h"

namespace {

constexpr int kNameLength = qx::kProgramNameSize - 1;

bool isGlobal(int tag) { return QX_RecordOfTag(tag).hasFlag(qx::paramtable::kLayoutGlobal); }

int16_t loadMapEntry(const int16_t& e) {
  return std::atomic_ref<int16_t>(const_cast<int16_t&>(e)).load(std::memory_order_relaxed);
}

}  // namespace

// Zero-filled, so a bank that no resource or file fills is silent and well defined.
QX_ProgramBank::QX_ProgramBank()
    : records(new QX_DSP_VST_Program[qx::kProgramCount]()), storage(records) {}

void QX_ProgramBank::beginSwitch(int p) {
  const uint32_t next = ((effectWord() >> kEpochShift) + 1) << kEpochShift;
  effect.store(next | kSwitchingMark | static_cast<uint32_t>(p), std::memory_order_seq_cst);
  // Pairs with the fence of storeInEffect: either the switch reads that store, or the
  // store sees the switch and moves itself to the new program.
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

void QX_ProgramBank::endSwitch() {
  effect.store(effectWord() & ~kSwitchingMark, std::memory_order_release);
}

QX_DSP_VST_Program& QX_ProgramBank::recordStoring(int tag, int program) {
  return records[isGlobal(tag) ? 0 : program];
}

float QX_ProgramBank::positionIn(int tag, int program) {
  return qx::loadShared(recordStoring(tag, program).paramValues[tag]);
}

uint32_t QX_ProgramBank::storeInEffect(int tag, float position) {
  if (isGlobal(tag)) {
    qx::storeShared(records[0].paramValues[tag], position);
    return 0;  // a global value belongs to every program
  }
  // The audio thread and the engine lock's holder never run beside a switch.
  const bool serialised = qx::onAudioThread() || qx::holdsEngineLock();
  for (;;) {
    const uint32_t word = effectWord();
    if (switching(word) && !serialised) {
      std::this_thread::yield();  // the switch's values are being applied
      continue;
    }
    std::atomic_ref<float> slot(records[programOf(word)].paramValues[tag]);
    const float before = slot.exchange(position, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (serialised || effect.load(std::memory_order_relaxed) == word) return word;
    float expected = position;  // overtaken by a switch: the program left keeps its value
    slot.compare_exchange_strong(expected, before, std::memory_order_relaxed);
  }
}

void QX_ProgramBank::setName(int program, const char* name) {
  char* dest = records[program].programName;
  std::strncpy(dest, name, kNameLength);  // NUL-filled after a shorter name
  dest[kNameLength] = 0;
}

void QX_ProgramBank::copyName(int program, char* out) const {
  const char* stored = records[program].programName;
  const size_t n = strnlen(stored, kNameLength);
  std::memcpy(out, stored, n);
  out[n] = 0;
}

char* QX_ProgramBank::textSlot(int32_t slot) {
  const int index = slot & 0x7F;
  if (index >= qx::kTextParamCount) return nullptr;
  return records[slot < 0 ? 0 : inEffect()].textSlots[index];
}

int16_t QX_ProgramBank::controllerOf(int tag) const {
  return loadMapEntry(records[0].midiControllerMap[tag]);
}

void QX_ProgramBank::assignController(int tag, int16_t controller) {
  for (int p = 0; p < qx::kProgramCount; ++p)
    std::atomic_ref<int16_t>(records[p].midiControllerMap[tag])
        .store(controller, std::memory_order_relaxed);
}

void QX_ProgramBank::copyGlobalMidiMap() {
  for (int p = 1; p < qx::kProgramCount; ++p)
    std::memcpy(records[p].midiControllerMap, records[0].midiControllerMap,
                sizeof records[0].midiControllerMap);
}

void* QX_ProgramBank::chunkCopy(bool isPreset) {
  if (!chunkBuffer) chunkBuffer.reset(new uint8_t[qx::kBankSize]);
  const void* source = isPreset ? static_cast<const void*>(&records[requested()])
                                : static_cast<const void*>(records);
  std::memcpy(chunkBuffer.get(), source, isPreset ? qx::kProgramSize : qx::kBankSize);
  return chunkBuffer.get();
}

void QX_ProgramBank::takeChunk(const void* data, int32_t byteSize) {
  if (byteSize == qx::kProgramSize) {
    std::memcpy(&records[requested()], data, qx::kProgramSize);
  } else {
    const size_t n = byteSize < qx::kBankSize ? static_cast<size_t>(byteSize) : qx::kBankSize;
    std::memcpy(records, data, n);
  }
  copyGlobalMidiMap();
  terminateTexts();
}
