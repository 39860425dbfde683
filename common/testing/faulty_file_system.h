// A file system that fails on purpose: the Nth write or rename, or every
// write once a byte budget is used up (a full disk). It wraps another file
// system and passes everything else through. For fault-injection tests.
#pragma once

#include <cerrno>
#include <cstdint>

#include "common/file_system.h"

namespace tavi::testing {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base) : base_(base) {}

  /// The Nth write (writeNewFile or writeAt, counted from 1) fails with EIO
  /// after writing half of its bytes; 0 turns it off.
  int failWrite = 0;
  /// The Nth rename fails with EIO; 0 turns it off.
  int failRename = 0;
  /// Bytes that may still be written before the disk is full; negative is
  /// unlimited. A write that does not fit writes what fits, then ENOSPC.
  int64_t spaceLeft = -1;
  /// Every removal fails with EROFS, as on a read-only drive.
  bool readOnly = false;
  /// The Nth sync of whole file systems fails with EIO; 0 turns it off.
  int failSync = 0;

  int writes = 0;
  int renames = 0;
  int syncs = 0;

  int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) override {
    return base_.readFile(path, contents, offset);
  }
  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override {
    int err = fault(data.size());
    if (err == 0) return base_.writeNewFile(path, data, executable, sync);
    // A failed new file is not left behind.
    base_.writeNewFile(path, data.substr(0, partial_), executable, sync);
    base_.removeFile(path);
    return err;
  }
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override {
    int err = fault(data.size());
    if (err == 0) return base_.writeAt(path, offset, data);
    // Some bytes reach the disk, then the write fails and is given back.
    base_.writeAt(path, offset, data.substr(0, partial_));
    base_.truncateFile(path, offset);
    return err;
  }
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override {
    int err = fault(data.size());
    if (err == 0) return base_.writeAtWithoutSync(path, offset, data);
    base_.writeAtWithoutSync(path, offset, data.substr(0, partial_));
    base_.truncateFile(path, offset);
    return err;
  }
  int syncFileSystems(const std::vector<std::string>& paths) override {
    if (++syncs == failSync) return EIO;
    return base_.syncFileSystems(paths);
  }
  int truncateFile(const std::string& path, uint64_t size) override {
    return base_.truncateFile(path, size);
  }
  int renameFile(const std::string& from, const std::string& to) override {
    if (++renames == failRename) return EIO;
    return base_.renameFile(from, to);
  }
  int removeFile(const std::string& path) override {
    return readOnly ? EROFS : base_.removeFile(path);
  }
  int makeDirectory(const std::string& path) override { return base_.makeDirectory(path); }
  int removeDirectory(const std::string& path) override { return base_.removeDirectory(path); }
  int exchangeEntries(const std::string& a, const std::string& b) override {
    if (++renames == failRename) return EIO;
    return base_.exchangeEntries(a, b);
  }
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override {
    return base_.listDirectory(path, entries);
  }
  FileInfo stat(const std::string& path) override { return base_.stat(path); }

 private:
  int fault(std::size_t size) {
    ++writes;
    partial_ = size / 2;
    if (writes == failWrite) return EIO;
    if (spaceLeft >= 0) {
      if (static_cast<int64_t>(size) > spaceLeft) {
        partial_ = static_cast<std::size_t>(spaceLeft);
        spaceLeft = 0;
        return ENOSPC;
      }
      spaceLeft -= static_cast<int64_t>(size);
    }
    return 0;
  }

  FileSystem& base_;
  std::size_t partial_ = 0;
};

}  // namespace tavi::testing
