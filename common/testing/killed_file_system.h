// A file system whose process is killed in the middle of an operation: the
// Nth operation that changes the disk (a write, rename, removal, truncation
// exchange, or new or removed directory, counted from 1) is where the process dies. A write dies
// with half of its bytes on the disk; any other change dies before it is
// made. From then on nothing reaches the disk: every change fails with EIO
// and changes nothing, as a killed process does nothing more, and its code
// that would clean up cannot. For tests that a file or directory is either
// as it was or wholly new at every point a job can be killed.
#pragma once

#include <cerrno>
#include <cstdint>

#include "common/file_system.h"

namespace tavi::testing {

class KilledFileSystem : public FileSystem {
 public:
  /// REQUIRES: `base` outlives this. `killAt` 0: never killed.
  KilledFileSystem(FileSystem& base, int killAt) : base_(base), killAt_(killAt) {}

  /// True once the process has been killed.
  bool killed() const { return killAt_ > 0 && changes_ >= killAt_; }
  /// The changes asked for so far, the fatal one included.
  int changes() const { return changes_; }

  int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) override {
    return base_.readFile(path, contents, offset);
  }
  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override {
    if (Change c = change(); c != Change::kMade) {
      if (c == Change::kDies)
        base_.writeNewFile(path, data.substr(0, data.size() / 2), executable, sync);
      return EIO;
    }
    return base_.writeNewFile(path, data, executable, sync);
  }
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override {
    if (Change c = change(); c != Change::kMade) {
      if (c == Change::kDies) base_.writeAt(path, offset, data.substr(0, data.size() / 2));
      return EIO;
    }
    return base_.writeAt(path, offset, data);
  }
  int truncateFile(const std::string& path, uint64_t size) override {
    return change() == Change::kMade ? base_.truncateFile(path, size) : EIO;
  }
  int renameFile(const std::string& from, const std::string& to) override {
    return change() == Change::kMade ? base_.renameFile(from, to) : EIO;
  }
  int removeFile(const std::string& path) override {
    return change() == Change::kMade ? base_.removeFile(path) : EIO;
  }
  int makeDirectory(const std::string& path) override {
    return change() == Change::kMade ? base_.makeDirectory(path) : EIO;
  }
  int removeDirectory(const std::string& path) override {
    return change() == Change::kMade ? base_.removeDirectory(path) : EIO;
  }
  int exchangeEntries(const std::string& a, const std::string& b) override {
    return change() == Change::kMade ? base_.exchangeEntries(a, b) : EIO;
  }
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override {
    return base_.listDirectory(path, entries);
  }
  FileInfo stat(const std::string& path) override { return base_.stat(path); }

 private:
  enum class Change { kMade, kDies, kDead };
  Change change() {
    if (killed()) return Change::kDead;
    ++changes_;
    return killed() ? Change::kDies : Change::kMade;
  }

  FileSystem& base_;
  int killAt_;
  int changes_ = 0;
};

}  // namespace tavi::testing
