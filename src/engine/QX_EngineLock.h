// The engine lock: guards graph rebuilds and bulk state changes. Threads other than the
// audio thread take it with EngineLockScope, which also marks the thread as the lock's
// holder so that senders on it may queue messages directly.
#pragma once

#include <mutex>

namespace qx {

// True on a thread that holds the engine lock through EngineLockScope.
bool holdsEngineLock();

class EngineLockScope {
 public:
  explicit EngineLockScope(std::mutex& lock);
  // Takes over a lock already acquired (try_lock) by this thread.
  EngineLockScope(std::mutex& lock, std::adopt_lock_t);
  ~EngineLockScope();
  EngineLockScope(const EngineLockScope&) = delete;
  EngineLockScope& operator=(const EngineLockScope&) = delete;

 private:
  std::mutex& lock;
  bool wasHolder;
};

}  // namespace qx
