#include "common/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "common/run_error.h"
#include "common/sjis.h"

namespace tavi {

namespace {

// What the holder wrote: "1234 predict 9505075\n".
DriveLock::Holder readHolder(int fd) {
  char buffer[256];
  ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  DriveLock::Holder holder;
  if (n <= 0) return holder;
  std::string text(buffer, static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  char* end = nullptr;
  holder.pid = std::strtol(text.c_str(), &end, 10);
  if (end != nullptr && *end == ' ') holder.what = end + 1;
  return holder;
}

// The run-time error of a lock that cannot be taken: no job runs unlocked.
[[noreturn]] void refuseLock(std::string_view cause) {
  throw RunError(
      kErrPathFileAccess,
      std::string(kDriveLockPath) + sj(": ドライブのロックを取れません (") + sj(cause) + sj(")"));
}

// Why the lock file could not be opened or locked.
[[noreturn]] void refuseLockAfter(int err) {
  refuseLock(err == ELOOP ? "シンボリックリンクなので開きません"
             : err == ENOENT || err == ENOTDIR ? "ディレクトリがないので作れません"
             : err == EACCES || err == EPERM || err == EROFS
                 ? "書き込みも読み出しも許されていません"
             : err == ENOLCK || err == EOPNOTSUPP ? "このファイルシステムではロックできません"
                                                  : "開けません");
}

int lockWaiting(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

DriveLock::DriveLock(const Drive& drive) : drive_(drive) {}

DriveLock::~DriveLock() {
  release();
  if (fd_ >= 0) ::close(fd_);
}

bool DriveLock::acquire(std::string_view what, bool wait,
                        const std::function<void(const Holder&)>& onBusy) {
  if (held_) return true;
  if (fd_ < 0) {
    std::optional<std::string> host = drive_.hostPath(kDriveLockPath);
    if (!host) {
      refuseLinkedDirectories(drive_);  // \TAVI is a link: named as such
      refuseLockAfter(ENOENT);
    }
    fd_ = ::open(host->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    // A read-only drive locks through a lock file that is there already.
    if (fd_ < 0 && (errno == EROFS || errno == EACCES))
      fd_ = ::open(host->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) refuseLockAfter(errno);
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      refuseLock("通常のファイルではありません");
    }
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) refuseLockAfter(errno);
    if (onBusy) onBusy(readHolder(fd_));
    if (!wait) return false;
    if (int err = lockWaiting(fd_); err != 0) refuseLockAfter(err);
  }
  held_ = true;
  std::string note = std::to_string(static_cast<long>(::getpid())) + " " + std::string(what) + "\n";
  // The note is only for the message of a waiting process: a drive that
  // cannot take it (read-only) is locked all the same.
  if (::ftruncate(fd_, 0) == 0) {
    ssize_t written = ::pwrite(fd_, note.data(), note.size(), 0);
    (void)written;
  }
  return true;
}

void DriveLock::release() {
  if (!held_) return;
  held_ = false;
  // The note goes with the lock, so that nobody is named who holds nothing.
  [[maybe_unused]] int cleared = ::ftruncate(fd_, 0);
  ::flock(fd_, LOCK_UN);
}

std::string driveHolderText(const DriveLock::Holder& holder) {
  std::string who = holder.pid > 0 ? "プロセス " + std::to_string(holder.pid) : "他のプロセス";
  if (!holder.what.empty()) who += " (" + holder.what + ")";
  return who;
}

std::string driveBusyText(const DriveLock::Holder& holder) {
  return "ドライブは" + driveHolderText(holder) + "が使用中です。終わるまで待ちます。";
}

}  // namespace tavi
