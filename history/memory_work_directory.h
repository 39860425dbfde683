// The work directory of a drive kept in memory for the run of the history
// job. The stages write, read and delete the work files many times a day
// (the day's archive members, UMA.DAT to UMA3.DAT, KISYU.DAT); they are
// scratch, made again from the archives at any time and never synced, so
// holding them in memory changes nothing the stages see and saves every
// system call on them. Every other path passes to the file system
// underneath, unchanged. flush() makes the directory on disk hold what the
// memory holds, as the stages would have left it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace tavi {

class MemoryWorkDirectory : public FileSystemWrapper {
 public:
  /// Takes the regular files of the host directory `directory` into memory.
  /// Returns nullptr (the run then uses the disk) when the directory cannot
  /// be read or holds anything but regular files.
  static std::unique_ptr<MemoryWorkDirectory> load(FileSystem& disk, const std::string& directory);

  /// Makes the directory on the disk hold what the memory holds, in one
  /// step: the whole directory is written beside it (as the temporary file
  /// of its name, temporary_files.h) and the two exchanged, so that a
  /// process killed at any point leaves the directory as it was or wholly
  /// new; a directory of that name left by a killed process is removed
  /// first. A file system that cannot exchange two entries gets the files
  /// that differ written and those that are gone removed, one by one.
  /// Leftover temporary files of the directory are dropped. 0, or the errno
  /// of the first write that failed, the directory on the disk then as it
  /// was. A work directory that has become a symbolic link is not written
  /// through (ELOOP).
  int flush();

  int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) override;
  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override;
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override;
  /// The files of the directory are never synced: as writeAt.
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override;
  int truncateFile(const std::string& path, uint64_t size) override;
  int renameFile(const std::string& from, const std::string& to) override;
  int removeFile(const std::string& path) override;
  int makeDirectory(const std::string& path) override;
  int removeDirectory(const std::string& path) override;
  int exchangeEntries(const std::string& a, const std::string& b) override;
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override;
  FileInfo stat(const std::string& path) override;
  /// The bytes of a file of the directory are handed out and taken in
  /// without a copy; a later write to the file replaces them.
  int readShared(const std::string& path, std::shared_ptr<const std::string>* contents) override;
  int writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                     bool executable, bool sync) override;

 private:
  /// REQUIRES: `disk` outlives this.
  MemoryWorkDirectory(FileSystem& disk, std::string directory);
  /// The file name when `path` names an entry directly inside the directory.
  const std::string* nameIn(const std::string& path, std::string* name) const;
  /// True when the memory holds other files than the disk.
  bool changed() const;
  int flushFileByFile();

  std::string directory_;
  using Bytes = std::shared_ptr<const std::string>;  // never changed once stored
  /// The bytes of the file `name`, for a change: a copy of its own.
  std::string& ownBytes(const std::string& name);

  std::map<std::string, Bytes> files_;   // name -> bytes, as the stages left them
  std::map<std::string, Bytes> onDisk_;  // name -> bytes, as on the disk
};

}  // namespace tavi
