// The memory budget of element files: the machine's size with its cgroup cap, the
// thirds rule and the fallback when the size is unknown.
#include <gtest/gtest.h>

#include <optional>

#include "QX_MemoryBudget.h"

TEST(MemoryBudget, ThirdsOfTheMachine) {
  constexpr uint64_t MiB = 1024 * 1024;
  struct Case {
    std::optional<uint64_t> memory;
    uint64_t budget;
  } cases[] = {
      {512 * MiB, 178956970},            // below 750 MiB: a third
      {8192 * MiB, 5726623061},          // two thirds
      {786431999, 262143999},            // 2 x memory = 1,572,863,998: still a third
      {786432000, 524288000},            // 2 x memory = 1,572,864,000: two thirds
      {std::nullopt, 1048576000},        // the query failed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory ? *c.memory : 0);
    EXPECT_EQ(qx::elementMemoryBudgetFor(c.memory), c.budget);
  }
}

TEST(MemoryBudget, TheMachineCanBeReplacedInTests) {
  qx::setMemorySizeQueryForTests([]() -> std::optional<uint64_t> { return 3 * 1024 * 1024; });
  EXPECT_EQ(qx::machineMemorySize(), std::optional<uint64_t>(3 * 1024 * 1024));
  EXPECT_EQ(qx::elementMemoryBudget(), 1048576u);
  qx::setMemorySizeQueryForTests([]() -> std::optional<uint64_t> { return std::nullopt; });
  EXPECT_EQ(qx::elementMemoryBudget(), qx::kFallbackMemoryBudget);
  qx::setMemorySizeQueryForTests(nullptr);
  const std::optional<uint64_t> real = qx::machineMemorySize();
  ASSERT_TRUE(real.has_value());
  EXPECT_GT(*real, uint64_t{64} * 1024 * 1024);
}

TEST(MemoryBudget, CgroupLimitFiles) {
  struct Case {
    const char* text;
    std::optional<uint64_t> limit;
  } cases[] = {
      {"536870912\n", 536870912},
      {"max\n", std::nullopt},
      {"9223372036854771712\n", std::nullopt},  // cgroup v1 without a limit
      {"", std::nullopt},
      {"12x\n", std::nullopt},
      {"0\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(qx::parseCgroupLimit(c.text), c.limit) << c.text;
}
