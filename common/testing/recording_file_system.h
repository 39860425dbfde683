// A file system that passes everything to another and logs every write:
// the path the bytes ended up under (a temporary file's write is moved to
// the name it was renamed to) and whether the write was synced to the disk.
#pragma once

#include <string>
#include <vector>

#include "common/file_system.h"

namespace tavi::testing {

class RecordingFileSystem : public FileSystem {
 public:
  struct Write {
    std::string path;  // host path, after any renames
    bool synced;
  };

  explicit RecordingFileSystem(FileSystem& base) : base_(base) {}

  std::vector<Write> writes;

  int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) override {
    return base_.readFile(path, contents, offset);
  }
  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override {
    int err = base_.writeNewFile(path, data, executable, sync);
    if (err == 0) writes.push_back({path, sync});
    return err;
  }
  // writeAt syncs by its contract.
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override {
    int err = base_.writeAt(path, offset, data);
    if (err == 0) writes.push_back({path, true});
    return err;
  }
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override {
    int err = base_.writeAtWithoutSync(path, offset, data);
    if (err == 0) writes.push_back({path, false});
    return err;
  }
  // A sync of the whole file system syncs every write before it.
  int syncFileSystems(const std::vector<std::string>& paths) override {
    int err = base_.syncFileSystems(paths);
    if (err == 0)
      for (Write& w : writes) w.synced = true;
    return err;
  }
  int truncateFile(const std::string& path, uint64_t size) override {
    return base_.truncateFile(path, size);
  }
  int renameFile(const std::string& from, const std::string& to) override {
    int err = base_.renameFile(from, to);
    if (err == 0)
      for (Write& w : writes)
        if (w.path == from) w.path = to;
    return err;
  }
  int removeFile(const std::string& path) override { return base_.removeFile(path); }
  int makeDirectory(const std::string& path) override { return base_.makeDirectory(path); }
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override {
    return base_.listDirectory(path, entries);
  }
  FileInfo stat(const std::string& path) override { return base_.stat(path); }

 private:
  FileSystem& base_;
};

}  // namespace tavi::testing
