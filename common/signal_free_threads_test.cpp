/*
 * Checks from inside a started thread that signals are blocked there, and on the caller that its
 * mask is back after a start that succeeds and one that throws.
 */
#include "common/signal_free_threads.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <stdexcept>
#include <thread>

namespace tavi {
namespace {

// With a null set, pthread_sigmask changes nothing and only reports the calling thread's mask.
bool blockedHere(int signal) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

TEST(SignalFreeThreads, ThreadsStartedTakeNoSignalAndTheCallerKeepsItsMask) {
  ASSERT_FALSE(blockedHere(SIGINT));
  bool intBlocked = false, termBlocked = false;
  std::thread thread;
  startWithoutSignals([&] {
    thread = std::thread([&] {
      intBlocked = blockedHere(SIGINT);
      termBlocked = blockedHere(SIGTERM);
    });
  });
  // The flags are plain bools, so they may be read only after the join.
  thread.join();
  EXPECT_TRUE(intBlocked);
  EXPECT_TRUE(termBlocked);
  EXPECT_FALSE(blockedHere(SIGINT));

  EXPECT_THROW(startWithoutSignals([] { throw std::runtime_error("no thread"); }),
               std::runtime_error);
  EXPECT_FALSE(blockedHere(SIGINT));
}

}  // namespace
}  // namespace tavi
