// The machine's memory size and the share of it that one element file may take.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx {

// What a budget falls back to when the memory size cannot be asked: 1,000 MiB.
inline constexpr uint64_t kFallbackMemoryBudget = 1048576000;

// [any-thread] Physical memory (pages x page size), capped by the cgroup memory limit of
// the process when one is set (a container); nothing when the system cannot say.
std::optional<uint64_t> machineMemorySize();

// [any-thread] The largest element file the machine takes: two thirds of its memory,
// or one third on machines below 750 MiB; the fallback when the size is unknown.
uint64_t elementMemoryBudget();
// The same rule for a given size (nothing: unknown).
uint64_t elementMemoryBudgetFor(std::optional<uint64_t> memory);

// A cgroup limit file's text: a byte count, or "max" (or a count so large it means no
// limit) for none.
std::optional<uint64_t> parseCgroupLimit(std::string_view text);

// Tests put their own machine in place of the real one (null: the real one again).
using MemorySizeQuery = std::optional<uint64_t> (*)();
void setMemorySizeQueryForTests(MemorySizeQuery query);

}  // namespace qx
