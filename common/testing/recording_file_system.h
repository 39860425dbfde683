// A file system that passes everything to another and logs every write:
// the path the bytes ended up under (a temporary file's write is moved to
// the name it was renamed to, a file written into a directory moves with
// the directory when two are exchanged) and whether the write was synced to
// the disk.
#pragma once

#include <string>
#include <vector>

#include "common/file_system.h"

namespace tavi::testing {

class RecordingFileSystem : public FileSystemWrapper {
 public:
  struct Write {
    std::string path;  // host path, after any renames
    bool synced;
  };

  using FileSystemWrapper::FileSystemWrapper;

  std::vector<Write> writes;

  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override {
    return logged(target().writeNewFile(path, data, executable, sync), path, sync);
  }
  int writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                     bool executable, bool sync) override {
    return logged(target().writeNewShared(path, std::move(data), executable, sync), path, sync);
  }
  // writeAt syncs by its contract.
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override {
    return logged(target().writeAt(path, offset, data), path, true);
  }
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override {
    return logged(target().writeAtWithoutSync(path, offset, data), path, false);
  }
  // A sync of the whole file system syncs every write before it.
  int syncFileSystems(const std::vector<std::string>& paths) override {
    int err = target().syncFileSystems(paths);
    if (err == 0)
      for (Write& w : writes) w.synced = true;
    return err;
  }
  int renameFile(const std::string& from, const std::string& to) override {
    int err = target().renameFile(from, to);
    if (err == 0)
      for (Write& w : writes)
        if (w.path == from) w.path = to;
    return err;
  }
  int exchangeEntries(const std::string& a, const std::string& b) override {
    int err = target().exchangeEntries(a, b);
    if (err == 0)
      for (Write& w : writes)
        if (!moved(w.path, a, b)) moved(w.path, b, a);
    return err;
  }

 private:
  int logged(int err, const std::string& path, bool synced) {
    if (err == 0) writes.push_back({path, synced});
    return err;
  }
  // Moves `path` from `from` (itself or a path below it) to `to`.
  static bool moved(std::string& path, const std::string& from, const std::string& to) {
    if (path == from) {
      path = to;
      return true;
    }
    if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 &&
        path[from.size()] == '/') {
      path = to + path.substr(from.size());
      return true;
    }
    return false;
  }
};

}  // namespace tavi::testing
