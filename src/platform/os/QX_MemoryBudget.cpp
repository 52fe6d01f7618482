#include "QX_MemoryBudget.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <fstream>
#include <string>
#include <vector>

namespace qx {

namespace {

std::atomic<MemorySizeQuery> testQuery{nullptr};

std::optional<uint64_t> physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::optional<uint64_t> limitInFile(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!in || !std::getline(in, text)) return std::nullopt;
  return parseCgroupLimit(text);
}

// The cgroup folders of this process that may hold a memory limit: for cgroup v2 its own
// group and every group above it (the tightest limit counts), for v1 its memory group
// and the hierarchy's root (where a container sees its own limit).
std::vector<std::string> limitFiles() {
  std::vector<std::string> files{"/sys/fs/cgroup/memory.max",
                                 "/sys/fs/cgroup/memory/memory.limit_in_bytes"};
  std::ifstream in("/proc/self/cgroup");
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string group = line.substr(second + 1);
    if (group.find("..") != std::string::npos) continue;
    if (controllers.empty()) {
      for (; group.size() > 1; group.erase(group.rfind('/'))) {
        files.push_back("/sys/fs/cgroup" + group + "/memory.max");
        if (group.rfind('/') == 0) break;
      }
    } else if (controllers == "memory" && group.size() > 1) {
      files.push_back("/sys/fs/cgroup/memory" + group + "/memory.limit_in_bytes");
    }
  }
  return files;
}

std::optional<uint64_t> systemMemorySize() {
  std::optional<uint64_t> size = physicalMemory();
  if (!size) return std::nullopt;
  for (const std::string& file : limitFiles())
    if (const auto limit = limitInFile(file)) size = std::min(*size, *limit);
  return size;
}

}  // namespace

std::optional<uint64_t> parseCgroupLimit(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  // cgroup v1 writes "no limit" as the largest page-aligned signed 64-bit count.
  if (value >= (uint64_t{1} << 62)) return std::nullopt;
  return value;
}

std::optional<uint64_t> machineMemorySize() {
  if (const MemorySizeQuery query = testQuery.load(std::memory_order_acquire)) return query();
  return systemMemorySize();
}

uint64_t elementMemoryBudgetFor(std::optional<uint64_t> memory) {
  if (!memory) return kFallbackMemoryBudget;
  // Machines from 750 MiB on keep a third for everything else, smaller ones two thirds.
  const uint64_t twice = 2 * *memory;
  return twice > 1572863999 ? twice / 3 : *memory / 3;
}

uint64_t elementMemoryBudget() { return elementMemoryBudgetFor(machineMemorySize()); }

void setMemorySizeQueryForTests(MemorySizeQuery query) {
  testQuery.store(query, std::memory_order_release);
}

}  // namespace qx
