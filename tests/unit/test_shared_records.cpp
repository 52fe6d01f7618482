// Copies between the bank and byte images through atomic views give exactly the bytes a
// plain copy would, for ranges that start and end anywhere, inside fields or records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QX_SharedRecords.h"

namespace {

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 31 + seed);
  return v;
}

struct Range {
  size_t at, size;
};

// Starts and ends on element edges, inside a float, inside a controller number, across a
// field and a record boundary, the whole bank, and past its end.
const Range kRanges[] = {
    {0, 100},        {0, 1},          {3, 6},          {9258, 5},      {9261, 3},
    {13889, 3},      {19110, 10},     {19116, 19116},  {1, qx::kBankSize - 2},
    {0, qx::kBankSize}, {qx::kBankSize - 3, 10},
};

}  // namespace

TEST(SharedRecords, StoresAndLoadsMatchPlainCopies) {
  const std::vector<uint8_t> before = pattern(qx::kBankSize, 1);
  const std::vector<uint8_t> image = pattern(qx::kBankSize, 7);
  auto bank = std::make_unique<QX_DSP_VST_Program[]>(qx::kProgramCount);
  for (const Range& r : kRanges) {
    std::memcpy(bank.get(), before.data(), qx::kBankSize);
    std::vector<uint8_t> expected = before;
    const size_t n = std::min(r.size, qx::kBankSize - r.at);
    std::memcpy(expected.data() + r.at, image.data(), n);
    QX_StoreIntoBank(bank.get(), r.at, image.data(), r.size);
    EXPECT_EQ(std::memcmp(bank.get(), expected.data(), qx::kBankSize), 0) << r.at << "+" << r.size;

    std::vector<uint8_t> loaded(n, 0xEE);
    QX_LoadFromBank(bank.get(), r.at, loaded.data(), r.size);
    EXPECT_EQ(std::memcmp(loaded.data(), expected.data() + r.at, n), 0) << r.at << "+" << r.size;
  }
}
