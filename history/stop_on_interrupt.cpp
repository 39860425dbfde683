/*
 * Keeps the mark at file scope, where a signal handler can reach it; each construction clears it
 * before installing the handler.
 */
#include "history/stop_on_interrupt.h"

namespace tavi {

namespace {

volatile sig_atomic_t stopAsked = 0;

void askToStop(int) {
  stopAsked = 1;
  struct sigaction restore {};
  restore.sa_handler = SIG_DFL;
  sigemptyset(&restore.sa_mask);
  sigaction(SIGINT, &restore, nullptr);
}

}  // namespace

StopOnInterrupt::StopOnInterrupt() {
  stopAsked = 0;
  struct sigaction ask {};
  ask.sa_handler = askToStop;
  sigemptyset(&ask.sa_mask);
  // System calls that can be restarted resume after the signal instead of failing with EINTR.
  ask.sa_flags = SA_RESTART;
  sigaction(SIGINT, &ask, &previous_);
}

StopOnInterrupt::~StopOnInterrupt() { sigaction(SIGINT, &previous_, nullptr); }

bool StopOnInterrupt::asked() const { return stopAsked != 0; }

}  // namespace tavi
