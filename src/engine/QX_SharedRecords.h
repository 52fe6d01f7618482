// Copies between the program bank, which other threads read and write position by
// position, and byte images of it (chunks, files, the factory image). Every field goes
// through relaxed atomic views of its own width (4-byte positions, 2-byte controller
// numbers, text bytes), so a concurrent store or load of one position is never torn and
// no access is a data race; the record layout stays byte-exact.
#pragma once

#include <cstddef>

#include "QX_DSP_VST_Program.h"

// Bulk loops over the bank: a fuzzing build does not trace their comparisons, which say
// nothing about the input and would slow every bank-sized input tenfold.
#if defined(__clang__)
#define QX_BULK_LOOP __attribute__((no_sanitize("coverage")))
#else
#define QX_BULK_LOOP
#endif

// Writes image bytes into the bank at byte offset `at` (record n starts at n x 19,116).
// A range may start or end inside a field: the bytes it covers replace those of the field.
void QX_StoreIntoBank(QX_DSP_VST_Program* bank, size_t at, const void* image, size_t size);
// Reads size bytes of the bank from byte offset `at` into image.
void QX_LoadFromBank(const QX_DSP_VST_Program* bank, size_t at, void* image, size_t size);
