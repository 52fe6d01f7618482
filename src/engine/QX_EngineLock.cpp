#include "QX_EngineLock.h"

#include "QX_AudioThread.h"

namespace qx {

namespace {
thread_local int engineLockDepth = 0;
}

bool holdsEngineLock() { return engineLockDepth > 0; }

// The audio thread holds the lock for the whole of its calls (it try-locks at their start).
EngineLockScope::EngineLockScope(std::mutex& lock)
    : lock(lock), wasHolder(holdsEngineLock() || onAudioThread()) {
  // A holder that enters again (a program switch inside a chunk load) keeps its lock.
  if (!wasHolder) lock.lock();
  ++engineLockDepth;
}

EngineLockScope::EngineLockScope(std::mutex& lock, std::adopt_lock_t)
    : lock(lock), wasHolder(false) {
  ++engineLockDepth;
}

EngineLockScope::~EngineLockScope() {
  --engineLockDepth;
  if (!wasHolder) lock.unlock();
}

}  // namespace qx
