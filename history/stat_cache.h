// A file system that keeps what the one beneath answered to stat. The
// stages ask for the stat of every path they name, and of each spelling of
// a name that is not there yet (a new sheet costs a dozen look-ups); over a
// run of many days the answers are kept from one call to the next. A path
// changed through this file system (written, cut, renamed, exchanged or
// removed, as a file or as a directory) drops what is kept for it and for
// every path below it; a change made on the disk by other means is seen
// after forget().
//
// A path found missing has its directory listed once, and the names of the
// listing are kept and brought up to date by every change made through this
// file system: a later look-up of a name the listing lacks (another spelling
// of a new sheet's name) or a removal of it (a writer clearing leftover
// temporary files) is then answered without a call to the disk. The
// listings outlive forgetStats(), which the history job calls each day: the
// drive is locked for the run and each of its changes passes through here.
//
// The bytes of a file read whole are kept for the day as its stat is
// (a day's stages read BABA.DAT, KTIME.DAT and the day's archive more than
// once), and dropped with it on any change of the path; so are the bytes of
// a file written whole in shared bytes, which a rename takes along (the
// bets read the sheet just written).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/file_system.h"

namespace tavi {

class StatCache : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;

  /// Forgets every answer kept, the listings too.
  void forget() {
    forgetStats();
    listings_.clear();
  }

  /// Forgets the stats kept but not the names of the directories listed.
  /// The history job calls it at the start of each day, before it reads
  /// the day's archive and checks for linked directories, so that a day
  /// sees the drive as one job sees it, from its start. REQUIRES: no change is made to a
  /// listed directory but through this file system.
  void forgetStats() {
    stats_.clear();
    contents_.clear();
  }

  FileInfo stat(const std::string& path) override;
  int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) override;
  int readShared(const std::string& path, std::shared_ptr<const std::string>* contents) override;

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
  /// Drops the answer kept for `path` and for every path below it, and the
  /// listings of `path` and of the directories below it.
  void forget(const std::string& path);

  /// The names kept of the directory of `path`, or nullptr; `name` is set
  /// to the last component of `path`.
  std::set<std::string>* listingOf(const std::string& path, std::string* name);

  /// After a change through this file system that made `path` (`exists`)
  /// or took it away, or failed (`rc` not 0: the listing is dropped, what
  /// the change left being unknown).
  void noteChange(const std::string& path, int rc, bool exists);

  /// A file larger than this is read anew each time.
  static constexpr std::size_t kMostBytesKept = std::size_t{4} << 20;

  std::map<std::string, std::shared_ptr<const std::string>> contents_;  // host path -> its bytes
  std::map<std::string, FileInfo> stats_;                               // host path -> its stat
  std::map<std::string, std::set<std::string>> listings_;  // host directory -> its names
};

}  // namespace tavi
