// The host file system as the runtime uses it: a few whole-file operations on
// host paths. RealFileSystem talks to POSIX; tests wrap it to inject faults
// (a failing write or rename, a full disk). Every operation returns 0 or an
// errno value and never throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavi {

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
  bool isSymlink = false;
};

struct FileInfo {
  bool exists = false;
  bool isDirectory = false;
  bool isSymlink = false;
  bool isSpecial = false;  // a FIFO, a device or a socket: no file, directory or link
  bool isExecutable = false;
  uint64_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Reads bytes `offset` to the end of a regular file into `*contents`.
  /// ENOENT when it does not exist, EISDIR for a directory, EINVAL at once
  /// for anything else that is no regular file (a FIFO, a device), EFBIG
  /// for more than kMaxReadBytes.
  virtual int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) = 0;

  /// Creates `path`, which must not exist, writes `data` and, with `sync`,
  /// syncs it to the disk. Never follows a symlink. On failure the partial
  /// file is removed.
  virtual int writeNewFile(const std::string& path, const std::string& data, bool executable,
                           bool sync) = 0;

  /// Writes `data` at `offset` of an existing regular file (or creates it when
  /// `offset` is 0), in one write, then syncs. On failure the file is cut back
  /// to `offset` bytes. Never follows a symlink (ELOOP).
  virtual int writeAt(const std::string& path, uint64_t offset, const std::string& data) = 0;

  /// Cuts a file to `size` bytes.
  virtual int truncateFile(const std::string& path, uint64_t size) = 0;

  /// Renames `from` to `to`, replacing `to` (the entry itself, not what a
  /// symlink at `to` points to).
  virtual int renameFile(const std::string& from, const std::string& to) = 0;

  virtual int removeFile(const std::string& path) = 0;

  /// EEXIST when anything of that name exists, ENOENT when the parent is missing.
  virtual int makeDirectory(const std::string& path) = 0;
  /// Removes an empty directory (ENOTEMPTY otherwise). ENOSYS from a file
  /// system that cannot.
  virtual int removeDirectory(const std::string& path);
  /// Exchanges the two existing entries `a` and `b` in one step: each path
  /// then names what the other named, and no moment shows either path
  /// missing. ENOSYS (or EINVAL from the host) where the file system
  /// cannot; the caller then does without.
  virtual int exchangeEntries(const std::string& a, const std::string& b);

  virtual int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) = 0;

  /// Does not follow a final symlink.
  virtual FileInfo stat(const std::string& path) = 0;

  /// The whole of a regular file, as readFile reads it, in bytes that
  /// nobody changes: a file system that holds the file in memory hands out
  /// its own bytes instead of a copy. `*contents` is set only on success.
  virtual int readShared(const std::string& path, std::shared_ptr<const std::string>* contents);
  /// As writeNewFile; a file system that holds files in memory keeps `data`
  /// itself instead of a copy.
  virtual int writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                             bool executable, bool sync);

  /// As writeAt, without the sync, for a caller that makes the file durable
  /// later with syncFileSystems. By default it syncs as writeAt does.
  virtual int writeAtWithoutSync(const std::string& path, uint64_t offset, const std::string& data);
  /// Makes everything written on the file systems that hold `paths` durable,
  /// each file system once. ENOSYS by default: a file system that cannot
  /// (a decorator that does not pass it on) says so, and the caller syncs
  /// file by file instead.
  virtual int syncFileSystems(const std::vector<std::string>& paths);
};

/// A file system that passes every operation, unchanged, to another: the
/// base of the file systems that change a few operations of the one
/// beneath (injecting faults, logging writes, keeping stats, holding a
/// directory in memory), which override only those. Every form of an
/// operation is passed on as it is, so a wrapper that changes one form
/// changes the others itself: writeNewFile with writeNewShared, writeAt with
/// writeAtWithoutSync, readFile with readShared.
class FileSystemWrapper : public FileSystem {
 public:
  /// REQUIRES: `target` outlives the wrapper.
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  FileSystemWrapper(const FileSystemWrapper&) = delete;
  FileSystemWrapper& operator=(const FileSystemWrapper&) = delete;

  FileSystem& target() const { return target_; }

  int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) override {
    return target_.readFile(path, contents, offset);
  }
  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override {
    return target_.writeNewFile(path, data, executable, sync);
  }
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override {
    return target_.writeAt(path, offset, data);
  }
  int truncateFile(const std::string& path, uint64_t size) override {
    return target_.truncateFile(path, size);
  }
  int renameFile(const std::string& from, const std::string& to) override {
    return target_.renameFile(from, to);
  }
  int removeFile(const std::string& path) override { return target_.removeFile(path); }
  int makeDirectory(const std::string& path) override { return target_.makeDirectory(path); }
  int removeDirectory(const std::string& path) override { return target_.removeDirectory(path); }
  int exchangeEntries(const std::string& a, const std::string& b) override {
    return target_.exchangeEntries(a, b);
  }
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override {
    return target_.listDirectory(path, entries);
  }
  FileInfo stat(const std::string& path) override { return target_.stat(path); }
  int readShared(const std::string& path, std::shared_ptr<const std::string>* contents) override {
    return target_.readShared(path, contents);
  }
  int writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                     bool executable, bool sync) override {
    return target_.writeNewShared(path, std::move(data), executable, sync);
  }
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override {
    return target_.writeAtWithoutSync(path, offset, data);
  }
  int syncFileSystems(const std::vector<std::string>& paths) override {
    return target_.syncFileSystems(paths);
  }

 private:
  FileSystem& target_;
};

/// The POSIX implementation.
class RealFileSystem : public FileSystem {
 public:
  int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) override;
  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override;
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override;
  int truncateFile(const std::string& path, uint64_t size) override;
  int renameFile(const std::string& from, const std::string& to) override;
  int removeFile(const std::string& path) override;
  int makeDirectory(const std::string& path) override;
  int removeDirectory(const std::string& path) override;
  int exchangeEntries(const std::string& a, const std::string& b) override;
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override;
  FileInfo stat(const std::string& path) override;
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override;
  /// syncfs(2) once per device.
  int syncFileSystems(const std::vector<std::string>& paths) override;
};

/// Files are read whole into memory, so none is read that is larger than
/// its kind may be: a sparse file of a terabyte in the place of a sheet
/// would not fit. The readers check the size first and refuse the file
/// with a run-time error naming it.
inline constexpr uint64_t kMaxTextFileBytes = uint64_t{64} << 20;   // sheets, betting files, tables
inline constexpr uint64_t kMaxWorkFileBytes = uint64_t{256} << 20;  // one archive member each
/// RealFileSystem::readFile refuses anything larger (EFBIG) whoever reads:
/// a file that grew after its size was looked at, or behind a link.
inline constexpr uint64_t kMaxReadBytes = uint64_t{1} << 30;

/// Maps an errno of a failed write to the run-time error number: 61 for a
/// full disk or quota, 76 for a missing directory, 75 for refused access or
/// a target that is no regular file, 57 otherwise.
int writeErrorNumber(int err);

}  // namespace tavi
