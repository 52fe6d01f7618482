/*
 * Two counting semaphores link a pthread to its callers: one carries wakes to the thread, the
 * other carries job ends back. Posts are counted, so one made before its wait is kept. A job end
 * left from an earlier job would satisfy the next wait at once, unless forgetJobEnds drains it
 * first.
 */
#include "QX_LoaderThread.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {
constexpr size_t kStack = 64 * 1024;
}  // namespace

QX_LoaderThread::QX_LoaderThread() {
  sem_init(&wakeUp, 0, 0);
  sem_init(&ended, 0, 0);
}

QX_LoaderThread::~QX_LoaderThread() {
  // The thread's body may use both semaphores until it returns, so they are destroyed only after
  // the join.
  join();
  sem_destroy(&wakeUp);
  sem_destroy(&ended);
}

size_t QX_LoaderThread::stackSize() {
  const long minimum = sysconf(_SC_THREAD_STACK_MIN);
  const long page = sysconf(_SC_PAGESIZE);
  size_t size = kStack;
  if (minimum > 0 && static_cast<size_t>(minimum) > size) size = static_cast<size_t>(minimum);
  // Rounds up: with pages of 4,096 bytes, 65,536 stays and 65,537 would become 69,632.
  if (page > 0) size = (size + static_cast<size_t>(page) - 1) / static_cast<size_t>(page) * static_cast<size_t>(page);
  return size;
}

bool QX_LoaderThread::start(Body body, void* argument) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const bool ok = pthread_attr_setstacksize(&attributes, stackSize()) == 0 &&
                  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE) == 0 &&
                  pthread_create(&handle, &attributes, body, argument) == 0;
  pthread_attr_destroy(&attributes);
  started = ok;
  return ok;
}

void QX_LoaderThread::join() {
  if (!started) return;
  pthread_join(handle, nullptr);
  // Lets a later call, such as the destructor's, return without joining the same handle twice.
  started = false;
}

void QX_LoaderThread::wake() { sem_post(&wakeUp); }

void QX_LoaderThread::waitForWake() {
  while (sem_wait(&wakeUp) != 0 && errno == EINTR) {
  }
}

void QX_LoaderThread::jobEnded() { sem_post(&ended); }

bool QX_LoaderThread::waitForJobEnd(double seconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const auto whole = static_cast<time_t>(seconds);
  deadline.tv_sec += whole;
  deadline.tv_nsec += static_cast<long>((seconds - static_cast<double>(whole)) * 1e9);
  // sem_clockwait refuses a tv_nsec of 1e9 or more: 0.7 s plus 0.5 s carries into one second and
  // 200,000,000 ns.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  // The deadline is absolute, so retrying after a signal does not lengthen the wait.
  for (;;) {
    if (sem_clockwait(&ended, CLOCK_MONOTONIC, &deadline) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void QX_LoaderThread::waitForJobEnd() {
  while (sem_wait(&ended) != 0 && errno == EINTR) {
  }
}

void QX_LoaderThread::forgetJobEnds() {
  while (sem_trywait(&ended) == 0) {
  }
}
