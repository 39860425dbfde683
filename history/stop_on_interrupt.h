// Ctrl-C during a run of many days: it asks the run to stop after the
// running day instead of ending the program in the middle of one.
#pragma once

#include <signal.h>

namespace tavi {

/// While it lives, the first Ctrl-C only marks the run as asked to stop
/// (asked()); the default handling then comes back, so a second Ctrl-C ends
/// the program at once. The handler before it is put back when it goes.
/// One at a time in a process.
class StopOnInterrupt {
 public:
  StopOnInterrupt();
  ~StopOnInterrupt();
  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

  bool asked() const;

 private:
  struct sigaction previous_ {};
};

}  // namespace tavi
