// A file system whose process is killed in the middle of an operation: the
// Nth operation that changes the disk (a write of any form, a rename, a
// removal, a truncation, an exchange, or a new or removed directory,
// counted from 1) is where the process dies. A write dies with half of its
// bytes on the disk; any other change dies before it is made. From then on
// nothing reaches the disk: every change and every sync fails with EIO and
// changes nothing, as a killed process does nothing more, and its code that
// would clean up cannot. For tests that a file or directory is either as it
// was or wholly new at every point a job can be killed.
#pragma once

#include <cerrno>
#include <cstdint>

#include "common/file_system.h"

namespace tavi::testing {

class KilledFileSystem : public FileSystemWrapper {
 public:
  /// REQUIRES: `base` outlives this. `killAt` 0: never killed.
  KilledFileSystem(FileSystem& base, int killAt) : FileSystemWrapper(base), killAt_(killAt) {}

  /// True once the process has been killed.
  bool killed() const { return killAt_ > 0 && changes_ >= killAt_; }
  /// The changes asked for so far, the fatal one included.
  int changes() const { return changes_; }

  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override {
    if (Change c = change(); c != Change::kMade) {
      if (c == Change::kDies)
        target().writeNewFile(path, data.substr(0, data.size() / 2), executable, sync);
      return EIO;
    }
    return target().writeNewFile(path, data, executable, sync);
  }
  int writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                     bool executable, bool sync) override {
    if (Change c = change(); c != Change::kMade) {
      if (c == Change::kDies)
        target().writeNewFile(path, data->substr(0, data->size() / 2), executable, sync);
      return EIO;
    }
    return target().writeNewShared(path, std::move(data), executable, sync);
  }
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override {
    if (Change c = change(); c != Change::kMade) {
      if (c == Change::kDies) target().writeAt(path, offset, data.substr(0, data.size() / 2));
      return EIO;
    }
    return target().writeAt(path, offset, data);
  }
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override {
    if (Change c = change(); c != Change::kMade) {
      if (c == Change::kDies)
        target().writeAtWithoutSync(path, offset, data.substr(0, data.size() / 2));
      return EIO;
    }
    return target().writeAtWithoutSync(path, offset, data);
  }
  int truncateFile(const std::string& path, uint64_t size) override {
    return change() == Change::kMade ? target().truncateFile(path, size) : EIO;
  }
  int renameFile(const std::string& from, const std::string& to) override {
    return change() == Change::kMade ? target().renameFile(from, to) : EIO;
  }
  int removeFile(const std::string& path) override {
    return change() == Change::kMade ? target().removeFile(path) : EIO;
  }
  int makeDirectory(const std::string& path) override {
    return change() == Change::kMade ? target().makeDirectory(path) : EIO;
  }
  int removeDirectory(const std::string& path) override {
    return change() == Change::kMade ? target().removeDirectory(path) : EIO;
  }
  int exchangeEntries(const std::string& a, const std::string& b) override {
    return change() == Change::kMade ? target().exchangeEntries(a, b) : EIO;
  }
  // A sync changes no file: it is no point to die at, and fails once dead.
  int syncFileSystems(const std::vector<std::string>& paths) override {
    return killed() ? EIO : target().syncFileSystems(paths);
  }

 private:
  enum class Change { kMade, kDies, kDead };
  Change change() {
    if (killed()) return Change::kDead;
    ++changes_;
    return killed() ? Change::kDies : Change::kMade;
  }

  int killAt_;
  int changes_ = 0;
};

}  // namespace tavi::testing
