/*
 * Copies byte images into and out of the live bank one element at a time. A range is first cut at
 * record and field borders, then each piece is moved in atomic accesses as wide as the field's
 * elements, with partly covered elements at its ends handled apart. Storing and loading share the
 * cutting and mirror each other. Nothing orders one element against another, so a reader may find
 * some new and some old; callers that need whole texts add a sequence of their own.
 */
#include "QX_SharedRecords.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// The fields of a record by the width of their elements.
struct Field {
  size_t offset;
  // One past the field's last byte, counted from the start of the record like offset.
  size_t end;
  size_t width;
};

// Each field ends where the next begins and the last at the record's end. Bytes outside these
// ranges would be skipped without notice, so a change to the record's layout must be followed
// here.
constexpr Field kFields[] = {
    {offsetof(QX_DSP_VST_Program, paramValues), offsetof(QX_DSP_VST_Program, midiControllerMap), 4},
    {offsetof(QX_DSP_VST_Program, midiControllerMap), offsetof(QX_DSP_VST_Program, textSlots), 2},
    {offsetof(QX_DSP_VST_Program, textSlots), sizeof(QX_DSP_VST_Program), 1},
};

template <class Word>
std::atomic_ref<Word> wordAt(const uint8_t* p) {
  // p must be aligned for Word, which is why the copies start from element borders, not from the
  // first byte asked for.
  return std::atomic_ref<Word>(*reinterpret_cast<Word*>(const_cast<uint8_t*>(p)));
}

// Stores the image bytes [from, to) of the bank into the elements that hold them; the
// range lies inside one field whose elements start at fieldStart. An element only partly
// covered keeps its other bytes.
template <class Word>
QX_BULK_LOOP void storeRange(uint8_t* bank, size_t fieldStart, size_t from, size_t to, const uint8_t* image) {
  constexpr size_t w = sizeof(Word);
  // Rounds down to the element holding `from`. With a field at 0, width 4 and the range 6 to 18, e
  // is 4: bytes 6 and 7 go in by partial, 8 to 15 as two whole elements, 16 and 17 by partial
  // again.
  size_t e = from - (from - fieldStart) % w;
  auto partial = [&](size_t element) {
    const size_t lo = std::max(element, from), hi = std::min(element + w, to);
    Word v = wordAt<Word>(bank + element).load(std::memory_order_relaxed);
    std::memcpy(reinterpret_cast<uint8_t*>(&v) + (lo - element), image + (lo - from), hi - lo);
    wordAt<Word>(bank + element).store(v, std::memory_order_relaxed);
  };
  if (e < from) {
    partial(e);
    // For a range inside a single element e is now at or past `to`, so neither the loop nor the
    // last partial runs.
    e += w;
  }
  for (; e + w <= to; e += w) {
    Word v;
    std::memcpy(&v, image + (e - from), w);
    wordAt<Word>(bank + e).store(v, std::memory_order_relaxed);
  }
  if (e < to) partial(e);
}

template <class Word>
QX_BULK_LOOP void loadRange(const uint8_t* bank, size_t fieldStart, size_t from, size_t to, uint8_t* image) {
  constexpr size_t w = sizeof(Word);
  size_t e = from - (from - fieldStart) % w;
  auto partial = [&](size_t element) {
    const size_t lo = std::max(element, from), hi = std::min(element + w, to);
    const Word v = wordAt<Word>(bank + element).load(std::memory_order_relaxed);
    // Only the covered bytes are handed out; the element is still read whole.
    std::memcpy(image + (lo - from), reinterpret_cast<const uint8_t*>(&v) + (lo - element), hi - lo);
  };
  if (e < from) {
    partial(e);
    e += w;
  }
  for (; e + w <= to; e += w) {
    const Word v = wordAt<Word>(bank + e).load(std::memory_order_relaxed);
    std::memcpy(image + (e - from), &v, w);
  }
  if (e < to) partial(e);
}

// Calls visit(field start, width, from, to) for each part of the bank range [at, end)
// that lies inside one field of one record, in bank order.
template <class Visit>
QX_BULK_LOOP void forEachFieldRange(size_t at, size_t size, Visit&& visit) {
  const size_t end = std::min(at + size, static_cast<size_t>(qx::kBankSize));
  // Starts at the record that holds `at`: offset 20,000 begins with the record at 19,116.
  for (size_t record = at / qx::kProgramSize * qx::kProgramSize; record < end;
       record += qx::kProgramSize) {
    for (const Field& f : kFields) {
      // Where the field and the range do not meet, from is not below to and the field is passed
      // over.
      const size_t from = std::max(at, record + f.offset), to = std::min(end, record + f.end);
      if (from < to) visit(record + f.offset, f.width, from, to);
    }
  }
}

}  // namespace

QX_BULK_LOOP void QX_StoreIntoBank(QX_DSP_VST_Program* bank, size_t at, const void* image, size_t size) {
  auto* base = reinterpret_cast<uint8_t*>(bank);
  const auto* source = static_cast<const uint8_t*>(image);
  forEachFieldRange(at, size, [&](size_t start, size_t width, size_t from, size_t to) {
    const uint8_t* part = source + (from - at);
    // Positions move as integers, so that every bit pattern, NaN included, arrives unchanged.
    if (width == 4) storeRange<uint32_t>(base, start, from, to, part);
    else if (width == 2) storeRange<uint16_t>(base, start, from, to, part);
    else
      for (size_t b = from; b < to; ++b) wordAt<uint8_t>(base + b).store(part[b - from], std::memory_order_relaxed);
  });
}

QX_BULK_LOOP void QX_LoadFromBank(const QX_DSP_VST_Program* bank, size_t at, void* image, size_t size) {
  const auto* base = reinterpret_cast<const uint8_t*>(bank);
  auto* dest = static_cast<uint8_t*>(image);
  // The range is cut at the bank's end, so image bytes beyond it are not written.
  forEachFieldRange(at, size, [&](size_t start, size_t width, size_t from, size_t to) {
    uint8_t* part = dest + (from - at);
    if (width == 4) loadRange<uint32_t>(base, start, from, to, part);
    else if (width == 2) loadRange<uint16_t>(base, start, from, to, part);
    else
      for (size_t b = from; b < to; ++b) part[b - from] = wordAt<uint8_t>(base + b).load(std::memory_order_relaxed);
  });
}
