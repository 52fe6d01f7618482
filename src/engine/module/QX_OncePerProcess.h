// Tables shared by every plug-in instance of the process: built by the first user,
// freed by the last.
#pragma once

#include <mutex>

class QX_OncePerProcess {
 public:
  enum State { kNone = 0, kBuilding = 1, kReady = 2 };

  // [any-thread] Counts one user; the first one builds. Build, count and free share one
  // mutex, so a later user returns only once the tables are complete and the last
  // user's release can never overlap a new build.
  template <class Build>
  void acquire(Build&& build) {
    std::lock_guard<std::mutex> lock(mutex);
    if (buildState == kNone) {
      buildState = kBuilding;
      build();
      buildState = kReady;
    }
    ++userCount;
  }

  // [any-thread] Drops one user; the last one frees and leaves the state at kNone.
  template <class Free>
  void release(Free&& free) {
    std::lock_guard<std::mutex> lock(mutex);
    if (userCount == 0) return;
    if (--userCount == 0) {
      buildState = kNone;
      free();
    }
  }

  int state() {
    std::lock_guard<std::mutex> lock(mutex);
    return buildState;
  }
  int users() {
    std::lock_guard<std::mutex> lock(mutex);
    return userCount;
  }

 private:
  std::mutex mutex;
  int buildState = kNone;
  int userCount = 0;
};
