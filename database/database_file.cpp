/*
 * Wraps the system calls on a database's host files, turning failures that matter into a RunError
 * that starts with the path.
 */
#include "database/database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/host_path.h"
#include "common/run_error.h"

namespace tavi::db {

void throwFileError(const std::string& path, int err) {
  throw RunError(err == ENOSPC ? kErrDiskFull : kErrDeviceIo, path + ": " + std::strerror(err));
}

bool emptyOrMissing(const std::string& path) {
  // Whatever makes stat fail counts as missing.
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 || info.st_size == 0;
}

void removeWithJournals(const std::string& path) {
  // The empty suffix is the database itself; unlink results are ignored, so absent files are no
  // error.
  for (const char* end : {"", "-journal", "-wal", "-shm"}) ::unlink((path + end).c_str());
}

void syncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwFileError(path, errno);
  // Keeps errno before close() can overwrite it.
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (err != 0) throwFileError(path, err);
}

// Only a head start: length 0 reaches to the file's end, and errors are dropped, so durability
// still needs syncPath().
void startWriteback(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  ::close(fd);
}

std::string directoryOf(const std::string& path) { return hostPathDirectory(path); }

}  // namespace tavi::db
