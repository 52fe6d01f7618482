// A loader's own thread: joinable, with a small stack, woken by a call that never blocks,
// and a bounded wait for the end of a job for the one caller that may wait.
#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <cstddef>

class QX_LoaderThread {
 public:
  using Body = void* (*)(void*);

  QX_LoaderThread();
  // Joins the thread if it still runs (its body must have been told to end).
  ~QX_LoaderThread();
  QX_LoaderThread(const QX_LoaderThread&) = delete;
  QX_LoaderThread& operator=(const QX_LoaderThread&) = delete;

  // [any-thread] Starts body(argument) on a thread of its own with a stack of
  // max(64 KiB, the system's minimum), rounded to whole pages; false when it cannot.
  bool start(Body body, void* argument);
  bool running() const { return started; }
  // [any-thread] Waits for the body to return.
  void join();

  // [audio] Wakes the thread (sem_post: never blocks).
  void wake();
  // [loader] Sleeps until woken.
  void waitForWake();
  // [loader] Tells a waiter that a job has ended (sem_post).
  void jobEnded();
  // [audio or engine lock] Waits for jobEnded, at most seconds; false when the time ran out.
  bool waitForJobEnd(double seconds);
  // [audio or engine lock] Waits for jobEnded without bound.
  void waitForJobEnd();
  // [audio or engine lock] Forgets job ends nobody waited for.
  void forgetJobEnds();

  static size_t stackSize();

 private:
  pthread_t handle{};
  bool started = false;
  sem_t wakeUp;
  sem_t ended;
};
