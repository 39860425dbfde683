// A file system that fails on purpose: the Nth write or rename, or every
// write once a byte budget is used up (a full disk). It wraps another file
// system and passes everything else through. For fault-injection tests.
#pragma once

#include <cerrno>
#include <cstdint>

#include "common/file_system.h"

namespace tavi::testing {

class FaultyFileSystem : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;

  /// The Nth write (a new file or a write at an offset, synced or not,
  /// counted from 1) fails with EIO after writing half of its bytes; 0
  /// turns it off.
  int failWrite = 0;
  /// The Nth rename (or exchange of two entries) fails with EIO; 0 turns it
  /// off.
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

  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override {
    int err = fault(data.size());
    if (err == 0) return target().writeNewFile(path, data, executable, sync);
    return failNewFile(path, data, executable, sync, err);
  }
  int writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                     bool executable, bool sync) override {
    int err = fault(data->size());
    if (err == 0) return target().writeNewShared(path, std::move(data), executable, sync);
    return failNewFile(path, *data, executable, sync, err);
  }
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override {
    int err = fault(data.size());
    if (err == 0) return target().writeAt(path, offset, data);
    // Some bytes reach the disk, then the write fails and is given back.
    target().writeAt(path, offset, data.substr(0, partial_));
    target().truncateFile(path, offset);
    return err;
  }
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override {
    int err = fault(data.size());
    if (err == 0) return target().writeAtWithoutSync(path, offset, data);
    target().writeAtWithoutSync(path, offset, data.substr(0, partial_));
    target().truncateFile(path, offset);
    return err;
  }
  int syncFileSystems(const std::vector<std::string>& paths) override {
    if (++syncs == failSync) return EIO;
    return target().syncFileSystems(paths);
  }
  int renameFile(const std::string& from, const std::string& to) override {
    if (++renames == failRename) return EIO;
    return target().renameFile(from, to);
  }
  int exchangeEntries(const std::string& a, const std::string& b) override {
    if (++renames == failRename) return EIO;
    return target().exchangeEntries(a, b);
  }
  int removeFile(const std::string& path) override {
    return readOnly ? EROFS : target().removeFile(path);
  }

 private:
  // A failed new file is not left behind.
  int failNewFile(const std::string& path, const std::string& data, bool executable, bool sync,
                  int err) {
    target().writeNewFile(path, data.substr(0, partial_), executable, sync);
    target().removeFile(path);
    return err;
  }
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

  std::size_t partial_ = 0;
};

}  // namespace tavi::testing
