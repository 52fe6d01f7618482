// The process-wide rate table, asked for by converters opening on several threads at
// once: every one of them reads the finished table.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "QX_Pitch2xTable.h"

TEST(RateTableThreads, FirstUsesOnSeveralThreadsReadTheFinishedTable) {
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::atomic<int> wrong{0};
  std::vector<const float*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int n = 0; n < kThreads; ++n) {
    threads.emplace_back([&, n] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      const float* t = qx::pitch2x::table();
      seen[static_cast<size_t>(n)] = t;
      for (int i = 0; i < qx::pitch2x::kEntries; i += 97)
        if (t[i] != static_cast<float>(static_cast<double>(0.1f) * std::exp2(i / 512.0 - 30.0))) ++wrong;
      if (qx::pitch2x::rateOf(t, 0.0f) != 0.1f) ++wrong;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  for (const float* t : seen) EXPECT_EQ(t, seen[0]);
}
