#include "QX_EngineLock.h"

namespace qx {

namespace {
thread_local int engineLockDepth = 0;
}

bool holdsEngineLock() { return engineLockDepth > 0; }

EngineLockScope::EngineLockScope(std::mutex& lock) : lock(lock), wasHolder(holdsEngineLock()) {
  // A holder that enters again (a rebuild inside a program switch) keeps its lock.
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
