// The audio side of element loading allocates nothing: every operator new made on the
// audio thread while loads are handed over, published and refused is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "QX_AudioThread.h"
#include "QX_MemoryBudget.h"
#include "element_graph.h"

namespace {
// Constant-initialized, so the counter is ready even for an operator new that runs during static
// initialization, before the tests start.
std::atomic<long> audioAllocations{0};

void* allocate(size_t n) {
  if (qx::onAudioThread()) audioAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the next line would take for exhausted memory, so an empty
  // request asks for one byte.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  // Going through allocate keeps nothrow requests in the count; the catch turns its bad_alloc into
  // the null this form promises.
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Memory now comes from malloc, so each replaced new needs a delete that ends in free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

using namespace dwtest;

TEST(ElementAudioAllocations, NoneWhileLoadsComeAndGo) {
  for (bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "real-time");
    TempContentRoot root;
    const std::string six = putElement(root, "Kick/Six.ins", dwkit::elementImage(sixEntryElement()));
    dwkit::ElementSpec big;
    for (int i = 0; i < 4; ++i) big.entries.push_back(dwkit::noiseEntry(400000, 5 + i));
    const std::string large = putElement(root, "Kick/Large.ins", dwkit::elementImage(big));
    ElementGraph g(offline ? offlineHost : realTimeHost, false);
    // The budget is a third of the machine's memory, here 2 MiB. Large.ins holds four entries of
    // 800,000 bytes, so it is refused while Six.ins fits.
    qx::setMemorySizeQueryForTests([]() -> std::optional<uint64_t> { return 6 * 1024 * 1024; });
    // Reset only after the graph is built, so its construction is not counted.
    audioAllocations = 0;
    for (const std::string& path : {six, large, std::string("/Drumweave/Elements/Kick/None.ins"),
                                    std::string(), six, six}) {
      for (int k = 0; k < 8; ++k) g.request(k, path);
      for (int k = 0; k < 8; ++k) ASSERT_NE(g.settle(k), 0u);
    }
    qx::setMemorySizeQueryForTests(nullptr);
    EXPECT_EQ(audioAllocations.load(), 0);
    // The last path is Six.ins again, so six loaded entries show that real loads ran behind the
    // zero count.
    EXPECT_EQ(g.loader(3).descriptor.loadedCount, 6);
  }
}
