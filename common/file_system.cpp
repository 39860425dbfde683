/*
 * Implements file operations on POSIX calls, with errno values as results, and the fallbacks a
 * FileSystem inherits when it does not override them. Reads and writes go through a Descriptor,
 * which closes on every early return, and writes share one loop that finishes partial writes.
 * Creating a file and writing into one differ in their cleanup: the first removes the file on
 * failure, the second cuts it back to the offset. At the end, errno values of failed writes are
 * mapped to run-time error numbers.
 */
#include "common/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/run_error.h"

namespace tavi {

namespace {

// Owns one file descriptor. It may hold the negative result of a failed open, which the destructor
// leaves alone.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports a failure of the close itself.
  int release() {
    int rc = ::close(fd_);
    // Cleared even when the close failed, so that the destructor does not close a number that may
    // by then belong to another file.
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Writes all of data at offset, since pwrite may take only a part. With 10 bytes at offset 100 and
// a first call that takes 4, the next call writes the other 6 at 104. Returns 0 or the errno;
// bytes written before an error stay in the file, and the callers clean up.
int writeAll(int fd, const std::string& data, uint64_t offset) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::pwrite(fd, p, left, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return 0;
}

}  // namespace

int FileSystem::readShared(const std::string& path, std::shared_ptr<const std::string>* contents) {
  auto bytes = std::make_shared<std::string>();
  int err = readFile(path, bytes.get());
  // Handed over only after a complete read, so a failure leaves the caller's pointer as it was.
  if (err == 0) *contents = std::move(bytes);
  return err;
}

int FileSystem::writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                               bool executable, bool sync) {
  return writeNewFile(path, *data, executable, sync);
}

int FileSystem::removeDirectory(const std::string&) { return ENOSYS; }

int FileSystem::exchangeEntries(const std::string&, const std::string&) { return ENOSYS; }

int FileSystem::writeAtWithoutSync(const std::string& path, uint64_t offset,
                                   const std::string& data) {
  return writeAt(path, offset, data);
}

int FileSystem::syncFileSystems(const std::vector<std::string>&) { return ENOSYS; }

int RealFileSystem::readFile(const std::string& path, std::string* contents, uint64_t offset) {
  contents->clear();
  // Opened without blocking, so that a FIFO or a device in the place of a
  // file is refused at once instead of waiting for a writer.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return errno;
  struct stat st;
  // The return value is taken before the destructor closes the descriptor, so the close cannot
  // change the errno reported.
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  // The limit applies to the bytes from offset on, not to the file: with offset 100, a file of 1
  // GiB plus 100 bytes still passes.
  if (static_cast<uint64_t>(st.st_size) > offset + kMaxReadBytes) return EFBIG;
  // The unsigned difference would wrap for an offset beyond the end. Such a read succeeds with
  // empty contents.
  if (static_cast<uint64_t>(st.st_size) > offset)
    contents->reserve(static_cast<std::size_t>(static_cast<uint64_t>(st.st_size) - offset));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::pread(fd.get(), buffer, sizeof buffer, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    // Checked again because the file can grow after fstat. The contents then hold what was read so
    // far.
    if (contents->size() + static_cast<std::size_t>(n) > kMaxReadBytes) return EFBIG;
    contents->append(buffer, static_cast<std::size_t>(n));
    offset += static_cast<uint64_t>(n);
  }
  return 0;
}

int RealFileSystem::writeNewFile(const std::string& path, const std::string& data, bool executable,
                                 bool sync) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       executable ? 0755 : 0644));
  // Returning here keeps the unlink below away from a file that was there before: O_EXCL fails
  // with EEXIST on any existing entry, even a dangling link.
  if (fd.get() < 0) return errno;
  int err = writeAll(fd.get(), data, 0);
  if (err == 0 && sync && ::fsync(fd.get()) != 0) err = errno;
  // A close can report a write error that came late, so its result counts as part of the write.
  if (err == 0) err = fd.release();
  if (err != 0) ::unlink(path.c_str());
  return err;
}

namespace {

int writeAtOf(const std::string& path, uint64_t offset, const std::string& data, bool sync) {
  // Only offset 0 may create the file. At offset 500 a missing file gives ENOENT instead of a new
  // file with a 500-byte hole. O_NONBLOCK keeps the open from waiting on a FIFO: without a reader
  // it fails with ENXIO, with one the check for a regular file refuses it.
  int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (offset == 0 ? O_CREAT : 0);
  Descriptor fd(::open(path.c_str(), flags, 0644));
  if (fd.get() < 0) return errno;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  int err = writeAll(fd.get(), data, offset);
  if (err == 0 && sync && ::fsync(fd.get()) != 0) err = errno;
  // The first error is already saved in err, so the calls made while cutting back cannot replace
  // it. A file created at offset 0 stays behind, empty.
  if (err != 0) {
    // Give back what was written, so the file ends where it ended before.
    if (::ftruncate(fd.get(), static_cast<off_t>(offset)) == 0 && sync) ::fsync(fd.get());
    return err;
  }
  return fd.release();
}

}  // namespace

int RealFileSystem::writeAt(const std::string& path, uint64_t offset, const std::string& data) {
  return writeAtOf(path, offset, data, /*sync=*/true);
}

int RealFileSystem::writeAtWithoutSync(const std::string& path, uint64_t offset,
                                       const std::string& data) {
  return writeAtOf(path, offset, data, /*sync=*/false);
}

int RealFileSystem::syncFileSystems(const std::vector<std::string>& paths) {
  std::vector<dev_t> synced;
  for (const std::string& path : paths) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return errno;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return errno;
    // Three paths on two devices lead to two syncfs calls, as one call covers everything on its
    // file system. The first error ends the loop, and the paths after it are not synced.
    if (std::find(synced.begin(), synced.end(), st.st_dev) != synced.end()) continue;
    if (::syncfs(fd.get()) != 0) return errno;
    synced.push_back(st.st_dev);
  }
  return 0;
}

int RealFileSystem::truncateFile(const std::string& path, uint64_t size) {
  return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int RealFileSystem::renameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RealFileSystem::removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int RealFileSystem::makeDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0755) == 0 ? 0 : errno;
}

int RealFileSystem::removeDirectory(const std::string& path) {
  return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int RealFileSystem::exchangeEntries(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

int RealFileSystem::listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) {
  entries->clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return errno;
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry entry;
    entry.name = name;
    unsigned char type = e->d_type;
    // Some file systems do not fill in d_type. lstat is used so that a link is listed as a link
    // and not as its target. Types other than directory and link set neither flag, so DT_REG
    // serves for all of them; if lstat fails, the entry is still listed with both flags false.
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::lstat((path + "/" + name).c_str(), &st) == 0)
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    entry.isDirectory = type == DT_DIR;
    entry.isSymlink = type == DT_LNK;
    entries->push_back(std::move(entry));
  }
  ::closedir(dir);
  return 0;
}

FileInfo RealFileSystem::stat(const std::string& path) {
  FileInfo info;
  struct stat st;
  // Any failure of lstat, not just a missing entry, is returned as exists being false.
  if (::lstat(path.c_str(), &st) != 0) return info;
  info.exists = true;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.isSymlink = S_ISLNK(st.st_mode);
  info.isSpecial = !S_ISREG(st.st_mode) && !info.isDirectory && !info.isSymlink;
  // The owner's execute bit is what separates the modes 0755 and 0644 that writeNewFile asks for.
  info.isExecutable = (st.st_mode & S_IXUSR) != 0;
  info.size = static_cast<uint64_t>(st.st_size);
  return info;
}

// Several cases come from the open flags and checks above: EEXIST from O_EXCL, ELOOP from
// O_NOFOLLOW on a link, ENXIO from a FIFO without a reader, and EINVAL from the test for a regular
// file.
int writeErrorNumber(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case ENOENT:
    case ENOTDIR:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ELOOP:
    case EINVAL:
    case ENXIO:
      return kErrPathFileAccess;
    default:
      return kErrDeviceIo;
  }
}

}  // namespace tavi
