/*
 * Keeps the records usable from several threads at once: numbers pass through relaxed atomic
 * views, texts through a sequence counter that is odd while a writer is at work. Which program is
 * in effect is read from one word that also counts switches, so a position store can find out
 * afterwards that a switch overtook it. Images come in by takeChunk and takeImage, which copy the
 * bytes, mend positions and texts and drop kept paths before the sequence turns even again. They
 * go out by chunkCopy and storedImage, which put kept paths back where status texts stand.
 */
#include "QX_ProgramBank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "QX_AudioThread.h"
#include "QX_EngineLock.h"
#include "QX_ParamTables.h"
#include "QX_SharedFloat.h"
#include "QX_SharedRecords.h"
#include "QX_ValueCurves.h"

namespace {

// Index of the name field's last byte, which terminateTexts sets to NUL.
constexpr int kNameLength = qx::kProgramNameSize - 1;

bool isGlobal(int tag) { return QX_RecordOfTag(tag).hasFlag(qx::paramtable::kLayoutGlobal); }

// atomic_ref wants a non-const object, so the const is cast away; the entry is only read.
int16_t loadMapEntry(const int16_t& e) {
  return std::atomic_ref<int16_t>(const_cast<int16_t&>(e)).load(std::memory_order_relaxed);
}

}  // namespace

// Zero-filled, so a bank that no resource or file fills is silent and well defined.
QX_ProgramBank::QX_ProgramBank()
    : records(new QX_DSP_VST_Program[qx::kProgramCount]()),
      storage(records),
      keptPaths(new char[size_t{qx::kProgramCount} * qx::kTextParamCount * qx::kTextSlotSize]()) {}

void QX_ProgramBank::beginSwitch(int p) {
  // The count sits above the program and the mark, so switching to the same program still changes
  // the word. From 0x003 (program 3, count 0), beginSwitch(5) gives 0x305 and endSwitch leaves
  // 0x205. p must fit in the low eight bits, or it would spill into the mark.
  const uint32_t next = ((effectWord() >> kEpochShift) + 1) << kEpochShift;
  effect.store(next | kSwitchingMark | static_cast<uint32_t>(p), std::memory_order_seq_cst);
  // Pairs with the fence of storeInEffect: either the switch reads that store, or the
  // store sees the switch and moves itself to the new program.
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

void QX_ProgramBank::endSwitch() {
  // Load and store are two steps, so only one switch may run at a time. The release makes the
  // applied values visible to a thread that sees the mark gone.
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
    // Serialised callers must not wait here: a store made by the very thread that carries out the
    // switch would wait for itself forever.
    if (switching(word) && !serialised) {
      std::this_thread::yield();  // the switch's values are being applied
      continue;
    }
    std::atomic_ref<float> slot(records[programOf(word)].paramValues[tag]);
    // The old value is fetched in the same step as the store, so that it can be put back below.
    const float before = slot.exchange(position, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The whole word is compared, not just the program: a switch away and back again changes the
    // count and is noticed too.
    if (serialised || effect.load(std::memory_order_relaxed) == word) return word;
    float expected = position;  // overtaken by a switch: the program left keeps its value
    // Undoes the store only if the slot still holds it. With 0.7 stored over 0.2, the slot returns
    // to 0.2, unless another thread has since written 0.9, which stays. The loop then tries again
    // under the new word.
    slot.compare_exchange_strong(expected, before, std::memory_order_relaxed);
  }
}

namespace {

void storeByte(char& c, char v) { std::atomic_ref<char>(c).store(v, std::memory_order_relaxed); }
char loadByte(const char& c) {
  return std::atomic_ref<char>(const_cast<char&>(c)).load(std::memory_order_relaxed);
}

// Copies at most size - 1 characters, NUL-filling the rest of the field.
void storeBounded(char* dest, size_t size, const char* text) {
  size_t i = 0;
  for (; i + 1 < size && text[i]; ++i) storeByte(dest[i], text[i]);
  // Clearing the tail keeps remains of a longer earlier text out of the chunks and saves, which
  // copy the record's bytes.
  for (; i < size; ++i) storeByte(dest[i], 0);
}

// Ends out with a NUL even when the field has none, so out needs room for size bytes. Bytes of out
// after the NUL are left as they were.
void loadBounded(const char* source, size_t size, char* out) {
  size_t i = 0;
  for (; i + 1 < size; ++i) {
    out[i] = loadByte(source[i]);
    if (!out[i]) return;
  }
  out[i] = 0;
}

}  // namespace

void QX_ProgramBank::setName(int program, const char* name) {
  storeBounded(records[program].programName, qx::kProgramNameSize, name);
}

void QX_ProgramBank::copyName(int program, char* out) const {
  loadBounded(records[program].programName, qx::kProgramNameSize, out);
}

void QX_ProgramBank::storeText(char* slot, const char* text) {
  storeBounded(slot, qx::kTextSlotSize, text);
}

void QX_ProgramBank::loadText(const char* slot, char* out) {
  loadBounded(slot, qx::kTextSlotSize, out);
}

namespace {

// The readers of the text sequence: the copy counts when no status text was written
// while it was taken (the sequence even and unchanged).
template <class Copy>
void readWhole(const std::atomic<uint32_t>& sequence, Copy&& copy) {
  for (;;) {
    const uint32_t before = sequence.load(std::memory_order_acquire);
    if (before & 1) {
      std::this_thread::yield();
      continue;
    }
    // May run several times, so copy must write its whole result afresh on each call.
    copy();
    // Keeps the copy's relaxed loads ahead of the second look at the sequence. Paired with the
    // fence in beginTextWrites, it ensures that a copy that met a new byte also meets the changed
    // number and is repeated.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence.load(std::memory_order_relaxed) == before) return;
  }
}

}  // namespace

void QX_ProgramBank::readText(const char* slot, char* out) const {
  readWhole(textSequence, [&] { loadText(slot, out); });
}

bool QX_ProgramBank::locateSlot(const char* slot, int& program, int& index) const {
  const auto* base = reinterpret_cast<const char*>(records);
  if (slot < base || slot >= base + qx::kBankSize) return false;
  const size_t at = static_cast<size_t>(slot - base);
  const size_t inRecord = at % qx::kProgramSize;
  const size_t first = offsetof(QX_DSP_VST_Program, textSlots);
  // Only the exact start of a slot counts; a pointer into the middle of a text is refused.
  if (inRecord < first || (inRecord - first) % qx::kTextSlotSize != 0) return false;
  const size_t slotNumber = (inRecord - first) / qx::kTextSlotSize;
  // Bytes of the record past the last text slot also lie behind `first` and are ruled out here.
  if (slotNumber >= static_cast<size_t>(qx::kTextParamCount)) return false;
  program = static_cast<int>(at / qx::kProgramSize);
  index = static_cast<int>(slotNumber);
  return true;
}

// The paths lie program by program, slot by slot: program 2, index 3 is block 2 x kTextParamCount
// + 3. A NUL in the first byte means that no path is kept.
char* QX_ProgramBank::keptPathOf(int program, int index) const {
  return keptPaths.get() + (size_t{static_cast<size_t>(program)} * qx::kTextParamCount + index) * qx::kTextSlotSize;
}

// Takes the sequence from even to odd, say 4 to 5, and endTextWrites takes it to 6. The pair must
// not be nested: a second begin would make the number even while texts are still being written.
void QX_ProgramBank::beginTextWrites() {
  textSequence.store(textSequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}

void QX_ProgramBank::endTextWrites() {
  textSequence.store(textSequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

bool QX_ProgramBank::writeStatusText(char* slot, const char* text, const char* requested) {
  char now[qx::kTextSlotSize];
  loadText(slot, now);
  // A slot that has been given another text meanwhile keeps it. The match is exact, so a requested
  // path too long for a slot never matches.
  if (std::strcmp(now, requested) != 0) return false;
  int program = 0, index = 0;
  const bool inBank = locateSlot(slot, program, index);
  beginTextWrites();
  storeText(slot, text);
  // Written in the same odd stretch as the status text, so that no reader pairs the new text with
  // an older path. An empty `requested` clears the first byte and so keeps none.
  if (inBank) storeBounded(keptPathOf(program, index), qx::kTextSlotSize, requested);
  endTextWrites();
  return true;
}

namespace {
bool isStatusText(const uint8_t* text) { return text[0] == '*' && text[1] == '*'; }
}  // namespace

void QX_ProgramBank::restoreKeptPaths(int first, int count, uint8_t* image) const {
  for (int r = 0; r < count; ++r) {
    uint8_t* slots = image + size_t{static_cast<size_t>(r)} * qx::kProgramSize + offsetof(QX_DSP_VST_Program, textSlots);
    for (int i = 0; i < qx::kTextParamCount; ++i) {
      uint8_t* text = slots + size_t{static_cast<size_t>(i)} * qx::kTextSlotSize;
      const char* kept = keptPathOf(first + r, i);
      // Both are needed: an ordinary text stays even if a path is kept, and a status text without
      // a path is stored as it stands.
      if (!isStatusText(text) || !loadByte(kept[0])) continue;
      loadBounded(kept, qx::kTextSlotSize, reinterpret_cast<char*>(text));
      const size_t length = std::strlen(reinterpret_cast<char*>(text));
      // loadBounded stops at the NUL, so the rest of the status text would remain behind a shorter
      // path. For a path of 5 characters everything from byte 5 on is cleared.
      std::memset(text + length, 0, qx::kTextSlotSize - length);
    }
  }
}

void QX_ProgramBank::storedImage(size_t at, void* image, size_t size) const {
  auto* out = static_cast<uint8_t*>(image);
  readWhole(textSequence, [&] {
    QX_LoadFromBank(records, at, out, size);
    // Only whole records are images that chunks and saves hand out.
    if (at % qx::kProgramSize == 0 && size % qx::kProgramSize == 0)
      restoreKeptPaths(static_cast<int>(at / qx::kProgramSize), static_cast<int>(size / qx::kProgramSize), out);
  });
}

void QX_ProgramBank::storedText(const char* slot, char* out) const {
  int program = 0, index = 0;
  const bool inBank = locateSlot(slot, program, index);
  readWhole(textSequence, [&] {
    loadText(slot, out);
    if (inBank && out[0] == '*' && out[1] == '*' && loadByte(keptPathOf(program, index)[0]))
      loadBounded(keptPathOf(program, index), qx::kTextSlotSize, out);
  });
}

void QX_ProgramBank::forgetKeptPath(const char* slot) {
  int program = 0, index = 0;
  // Clearing the first byte is enough, as every reader of a kept path tests it first.
  if (locateSlot(slot, program, index)) storeByte(keptPathOf(program, index)[0], 0);
}

void QX_ProgramBank::forgetKeptPaths(int first, int count) {
  for (int p = first; p < first + count; ++p)
    for (int i = 0; i < qx::kTextParamCount; ++i) storeByte(keptPathOf(p, i)[0], 0);
}

QX_BULK_LOOP void QX_ProgramBank::terminateTexts() {
  for (int p = 0; p < qx::kProgramCount; ++p) {
    for (auto& slot : records[p].textSlots) storeByte(slot[qx::kTextSlotSize - 1], 0);
    storeByte(records[p].programName[kNameLength], 0);
  }
}

QX_BULK_LOOP void QX_ProgramBank::usablePositions(int first, int count) {
  for (int p = first; p < first + count; ++p) {
    for (float& position : records[p].paramValues) {
      std::atomic_ref<float> v(position);
      float seen = v.load(std::memory_order_relaxed);
      const float usable = QX_UsablePosition(seen);
      // A store racing this one keeps its own (usable) value.
      if (usable != seen || std::isnan(seen))
        v.compare_exchange_strong(seen, usable, std::memory_order_relaxed);
    }
  }
}

void QX_ProgramBank::takeImage(size_t at, const void* image, size_t size) {
  beginTextWrites();
  QX_StoreIntoBank(records, at, image, size);
  mapChanged();
  const size_t end = std::min(at + size, static_cast<size_t>(qx::kBankSize));
  const int first = static_cast<int>(at / qx::kProgramSize);
  // Rounds up, so that a record only partly overwritten is mended too: with records of 19,116
  // bytes, 20,000 bytes from offset 0 give last = 2, records 0 and 1.
  const int last = static_cast<int>((end + qx::kProgramSize - 1) / qx::kProgramSize);
  usablePositions(first, last - first);
  forgetKeptPaths(first, last - first);
  terminateTexts();
  endTextWrites();
}

char* QX_ProgramBank::textSlot(int32_t slot) {
  // 3 means slot 3 of the program in effect, 0x80000003 slot 3 of program 0.
  const int index = slot & 0x7F;
  if (index >= qx::kTextParamCount) return nullptr;
  return records[slot < 0 ? 0 : inEffect()].textSlots[index];
}

int16_t QX_ProgramBank::controllerOf(int tag) const {
  return loadMapEntry(records[0].midiControllerMap[tag]);
}

void QX_ProgramBank::assignController(int tag, int16_t controller) {
  // Its destructor moves the map version on when the function returns, after the last store, so a
  // reader that sees the new version finds the new entries.
  struct Changed {
    QX_ProgramBank& bank;
    ~Changed() { bank.mapChanged(); }
  } changed{*this};
  for (int p = 0; p < qx::kProgramCount; ++p)
    std::atomic_ref<int16_t>(records[p].midiControllerMap[tag])
        .store(controller, std::memory_order_relaxed);
}

QX_BULK_LOOP void QX_ProgramBank::copyGlobalMidiMap() {
  int16_t map[qx::kHostParamCount];
  // Taken once up front, so that every record receives the same map even if an entry changes
  // during the copy. Program 0's map is not altered, hence no mapChanged.
  for (int tag = 0; tag < qx::kHostParamCount; ++tag) map[tag] = controllerOf(tag);
  for (int p = 1; p < qx::kProgramCount; ++p)  // record by record: the stores run in order
    for (int tag = 0; tag < qx::kHostParamCount; ++tag)
      std::atomic_ref<int16_t>(records[p].midiControllerMap[tag]).store(map[tag], std::memory_order_relaxed);
}

QX_ProgramBank::ChunkCopies& QX_ProgramBank::chunkCopiesOfThisThread() {
  const std::thread::id self = std::this_thread::get_id();
  ChunkCopies* oldest = &chunkCopies[0];
  for (ChunkCopies& c : chunkCopies) {
    if (c.owner == self) return c;
    // Entries never used have lastUse 0 and used ones at least 1, so free entries go first; among
    // equals the earliest wins.
    if (c.lastUse < oldest->lastUse) oldest = &c;
  }
  oldest->owner = self;  // a ninth thread takes over the copies used longest ago
  return *oldest;
}

void* QX_ProgramBank::chunkCopy(bool isPreset) {
  ChunkCopies& copies = chunkCopiesOfThisThread();
  copies.lastUse = ++chunkUses;
  std::unique_ptr<uint8_t[]>& buffer = isPreset ? copies.program : copies.bank;
  const size_t size = isPreset ? qx::kProgramSize : qx::kBankSize;
  // Allocated at the first request and reused after that, also by a thread that takes the entry
  // over. The bank keeps ownership of the memory it returns.
  if (!buffer) buffer.reset(new uint8_t[size]);
  const size_t at = isPreset ? static_cast<size_t>(requested()) * qx::kProgramSize : 0;
  storedImage(at, buffer.get(), size);
  return buffer.get();
}

void QX_ProgramBank::takeChunk(const void* data, int32_t byteSize) {
  if (byteSize == qx::kProgramSize) {
    takeImage(static_cast<size_t>(requested()) * qx::kProgramSize, data, qx::kProgramSize);
  } else {
    // An image longer than the bank is cut to the bank's size; a shorter one leaves the records
    // behind it unchanged.
    const size_t n = byteSize < qx::kBankSize ? static_cast<size_t>(byteSize) : qx::kBankSize;
    takeImage(0, data, n);
  }
  // Program 0's map wins after either kind of chunk: a record taken into program 5 ends with
  // program 0's map, not the one in its image.
  copyGlobalMidiMap();
}
