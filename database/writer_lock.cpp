/*
 * Holds an flock on the database file and makes sure the locked file is still the one at the path.
 * For a replacement, lockReplacement comes before the rename and replaced after it, so two
 * descriptors are held in between.
 */
#include "database/writer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "database/database_file.h"

namespace tavi::db {

WriterLock::WriterLock(const std::string& path) : path_(path) { open(); }

WriterLock::~WriterLock() {
  for (int fd : {fd_, next_})
    if (fd >= 0) ::close(fd);
}

bool WriterLock::tryLock() { return take(LOCK_EX | LOCK_NB); }

void WriterLock::lock() {
  if (!take(LOCK_EX)) throwFileError(path_, errno);
}

bool WriterLock::replaceableEmptyFile() const {
  struct stat held = {};
  struct stat named = {};
  return ::fstat(fd_, &held) == 0 && held.st_size == 0 && held.st_nlink == 1 &&
         ::lstat(path_.c_str(), &named) == 0 && S_ISREG(named.st_mode);
}

void WriterLock::lockReplacement(const std::string& replacement) {
  next_ = ::open(replacement.c_str(), O_RDWR | O_CLOEXEC);
  if (next_ < 0 || ::flock(next_, LOCK_EX | LOCK_NB) != 0) throwFileError(replacement, errno);
}

void WriterLock::replaced() {
  ::close(fd_);
  // Leaves next_ at -1, so the destructor closes the descriptor once.
  fd_ = std::exchange(next_, -1);
}

void WriterLock::open() {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throwFileError(path_, errno);
}

bool WriterLock::take(int how) {
  for (;;) {
    int rc;
    while ((rc = ::flock(fd_, how)) != 0 && errno == EINTR) {
    }
    if (rc != 0) return false;
    struct stat held = {};
    struct stat there = {};
    // A wait may end on a file renamed over meanwhile. Device and inode tell: if inode 10 is held
    // and the path names 11, the loop opens and locks 11.
    if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &there) == 0 &&
        held.st_dev == there.st_dev && held.st_ino == there.st_ino)
      return true;
    ::close(fd_);
    open();
  }
}

}  // namespace tavi::db
