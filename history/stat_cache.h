// A file system that keeps what the one beneath answered to stat. The
// stages ask for the stat of every path they name, and of each spelling of
// a name that is not there yet (a new sheet costs a dozen look-ups); over a
// run of many days the answers are kept from one call to the next. A path
// changed through this file system (written, cut, renamed, exchanged or
// removed, as a file or as a directory) drops what is kept for it and for
// every path below it; a change made on the disk by other means is seen
// after forget().
#pragma once

#include <map>
#include <string>

#include "common/file_system.h"

namespace tavi {

class StatCache : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;

  /// Forgets every answer kept. The history job calls it at the start of
  /// each day, before the day's check of linked directories, so that a day
  /// sees the drive as one job sees it, from the check at its start.
  void forget() { stats_.clear(); }

  FileInfo stat(const std::string& path) override;

  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override;
  int writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                     bool executable, bool sync) override;
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override;
  int writeAtWithoutSync(const std::string& path, uint64_t offset,
                         const std::string& data) override;
  int truncateFile(const std::string& path, uint64_t size) override;
  int renameFile(const std::string& from, const std::string& to) override;
  int exchangeEntries(const std::string& a, const std::string& b) override;
  int removeFile(const std::string& path) override;
  int makeDirectory(const std::string& path) override;
  int removeDirectory(const std::string& path) override;

 private:
  /// Drops the answer kept for `path` and for every path below it.
  void forget(const std::string& path);

  std::map<std::string, FileInfo> stats_;  // host path -> its stat
};

}  // namespace tavi
