#include "QX_SharedRecords.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// A field of the record: where it starts, and the width of its elements.
struct Field {
  size_t offset;
  size_t end;
  size_t width;
};

constexpr Field kFields[] = {
    {offsetof(QX_DSP_VST_Program, paramValues), offsetof(QX_DSP_VST_Program, midiControllerMap), 4},
    {offsetof(QX_DSP_VST_Program, midiControllerMap), offsetof(QX_DSP_VST_Program, textSlots), 2},
    {offsetof(QX_DSP_VST_Program, textSlots), sizeof(QX_DSP_VST_Program), 1},
};

template <class Word>
Word loadWord(const uint8_t* p) {
  return std::atomic_ref<Word>(*reinterpret_cast<Word*>(const_cast<uint8_t*>(p)))
      .load(std::memory_order_relaxed);
}

template <class Word>
void storeWord(uint8_t* p, Word w) {
  std::atomic_ref<Word>(*reinterpret_cast<Word*>(p)).store(w, std::memory_order_relaxed);
}

// One element at p of the given width; the bytes [from, to) of it come from source.
template <class Word>
void storeElement(uint8_t* p, const uint8_t* source, size_t from, size_t to) {
  Word w = from == 0 && to == sizeof(Word) ? Word{} : loadWord<Word>(p);
  std::memcpy(reinterpret_cast<uint8_t*>(&w) + from, source, to - from);
  storeWord<Word>(p, w);
}

template <class Word>
void loadElement(const uint8_t* p, uint8_t* dest, size_t from, size_t to) {
  const Word w = loadWord<Word>(p);
  std::memcpy(dest, reinterpret_cast<const uint8_t*>(&w) + from, to - from);
}

// Calls visit(element address in the bank, its width, byte range inside it, the image
// position of that range) for every element the bank range [at, at + size) touches.
template <class Visit>
void forEachElement(size_t at, size_t size, Visit&& visit) {
  const size_t end = std::min(at + size, static_cast<size_t>(qx::kBankSize));
  for (size_t b = at; b < end;) {
    const size_t record = b / qx::kProgramSize, inRecord = b % qx::kProgramSize;
    const Field* f = kFields;
    while (inRecord >= f->end) ++f;
    const size_t elementStart = inRecord - (inRecord - f->offset) % f->width;
    const size_t elementBank = record * qx::kProgramSize + elementStart;
    const size_t from = b - elementBank;
    const size_t to = std::min(f->width, end - elementBank);
    visit(elementBank, f->width, from, to, b - at);
    b = elementBank + to;
  }
}

}  // namespace

void QX_StoreIntoBank(QX_DSP_VST_Program* bank, size_t at, const void* image, size_t size) {
  auto* base = reinterpret_cast<uint8_t*>(bank);
  const auto* source = static_cast<const uint8_t*>(image);
  forEachElement(at, size, [&](size_t element, size_t width, size_t from, size_t to, size_t i) {
    uint8_t* p = base + element;
    if (width == 4) storeElement<uint32_t>(p, source + i, from, to);
    else if (width == 2) storeElement<uint16_t>(p, source + i, from, to);
    else storeWord<uint8_t>(p, source[i]);
  });
}

void QX_LoadFromBank(const QX_DSP_VST_Program* bank, size_t at, void* image, size_t size) {
  const auto* base = reinterpret_cast<const uint8_t*>(bank);
  auto* dest = static_cast<uint8_t*>(image);
  forEachElement(at, size, [&](size_t element, size_t width, size_t from, size_t to, size_t i) {
    const uint8_t* p = base + element;
    if (width == 4) loadElement<uint32_t>(p, dest + i, from, to);
    else if (width == 2) loadElement<uint16_t>(p, dest + i, from, to);
    else dest[i] = loadWord<uint8_t>(p);
  });
}
