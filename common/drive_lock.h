// The lock of a drive: every job that uses the work directory or the tables
// holds it from its first file to its last, so that two processes on one
// drive (two batch jobs, the menu and a batch loop) run one after the other
// instead of unpacking into the one \TAVI\WORK\ at the same time.
//
// It is an advisory lock (flock) on the file \TAVI\TAVIRUNE.LCK. The system
// releases it when the process ends in any way, so a killed or crashed job
// never leaves the drive locked. The holder writes its process id and what
// it is doing into the file, so that a process that waits can name it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/drive.h"
#include "common/paths.h"

namespace tavi {

class DriveLock {
 public:
  /// What the process that holds the lock wrote about itself.
  struct Holder {
    long pid = 0;      // 0 when it has not written it yet
    std::string what;  // "predict 9505075", "menu 1"
  };

  /// REQUIRES: `drive` outlives the lock. Nothing is taken yet.
  explicit DriveLock(const Drive& drive);
  ~DriveLock();  // releases
  DriveLock(const DriveLock&) = delete;
  DriveLock& operator=(const DriveLock&) = delete;

  /// Takes the lock for `what`. When another process holds it, calls
  /// `onBusy` once with what that process wrote; then with `wait` waits
  /// until it is free, without returns false at once. Taking a lock already held is a
  /// no-op. A lock that cannot be taken throws RunError 75 naming the lock
  /// file and why, so that no job runs unlocked: a lock file that is a
  /// symbolic link or no regular file, one that can be neither created nor
  /// opened (no \TAVI\, a read-only drive without it), a file system
  /// without locks. A linked \TAVI is the error of refuseLinkedDirectories.
  bool acquire(std::string_view what, bool wait,
               const std::function<void(const Holder&)>& onBusy = {});

  /// Gives the lock back; a no-op when it is not held.
  void release();

  bool held() const { return held_; }

 private:
  const Drive& drive_;
  int fd_ = -1;
  bool held_ = false;
};

/// The message of a batch job that waits: "the drive is in use by process
/// 1234 (predict 9505075); waiting".
std::string driveBusyText(const DriveLock::Holder& holder);

/// Who holds the drive, as the messages name it: "process 1234 (predict
/// 9505075)", or "another process" before it has written its note.
std::string driveHolderText(const DriveLock::Holder& holder);

}  // namespace tavi
