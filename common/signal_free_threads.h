// Threads that take no signals: the program's Ctrl-C is handled by the thread
// that runs the job, between two units of its work, so every thread a job
// starts beside it is started with every signal blocked. A new thread
// inherits the mask of the thread that starts it; the starter's own mask is
// restored afterwards, whether the start succeeded or threw.
#pragma once

#include <signal.h>

namespace tavi {

/// Runs `start` (which starts threads) with every signal blocked on the
/// calling thread, and restores the caller's mask after it. An exception of
/// `start` is passed on, the mask restored.
template <typename Start>
void startWithoutSignals(Start&& start) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    start();
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace tavi
