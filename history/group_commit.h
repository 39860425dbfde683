// Durability in groups of days for the history job. A stage replaces a
// file by writing a temporary file, syncing it and renaming it over the
// file; it appends to BABA.DAT with one write and a sync. Syncing one file
// costs a trip to the disk each time, three or more a day. Under this file
// system the same writes reach the disk at once but are not synced, and a
// rename of a temporary file that was to be synced waits: until the group
// is committed, the file system shows the temporary file's bytes under the
// new name (reads, stats and listings), so the stages see what they wrote.
// commit() then makes the group durable with one sync of the file system
// and only then renames the temporary files into place, in the order they
// were renamed. So a file is old or new whole whenever the process or the
// machine stops: a new version takes the file's name only once its bytes
// are on the disk.
//
// An operation this file system does not keep apart (a removal, a rename
// or a truncation of a file the group involves) commits the group first,
// then goes to the disk. A file system underneath that cannot sync as a
// whole (syncFileSystems gives ENOSYS) is written to as asked, file by file.
//
// It derives from FileSystem, not from FileSystemWrapper: no operation
// passes through untouched, and the shared and unsynced forms must reach
// the group too, as FileSystem's defaults bring them to readFile,
// writeNewFile and writeAt here. Asked to sync, it gives ENOSYS: commit()
// is its sync.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace tavi {

class GroupCommitFileSystem : public FileSystem {
 public:
  /// REQUIRES: `disk` outlives this.
  explicit GroupCommitFileSystem(FileSystem& disk);

  /// Syncs what was written since the last commit and publishes the renames
  /// that waited. 0 when done (also when there was nothing to do), else the
  /// errno of the sync or of the first rename that failed; the temporary
  /// files not renamed are removed, and when the sync failed the appends of
  /// the group are cut off again, so the files stay as they were.
  int commit();
  /// The files whose renames the last commit could not make, after its
  /// sync: each keeps its earlier version (or stays missing), while the
  /// rest of the group is on the disk. Empty when that commit's sync failed
  /// (nothing of the group is on the disk then) and when it succeeded.
  const std::vector<std::string>& notRenamed() const { return notRenamed_; }
  /// Makes the renames of the last commit durable (the end of a run): 0 or
  /// the errno of the sync.
  int syncPublished();

  /// The syncs of the file system made so far (commits that had anything
  /// to sync, and syncPublished).
  int syncs() const { return syncs_; }

  int readFile(const std::string& path, std::string* contents, uint64_t offset = 0) override;
  int writeNewFile(const std::string& path, const std::string& data, bool executable,
                   bool sync) override;
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override;
  int truncateFile(const std::string& path, uint64_t size) override;
  int renameFile(const std::string& from, const std::string& to) override;
  int removeFile(const std::string& path) override;
  int makeDirectory(const std::string& path) override;
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override;
  FileInfo stat(const std::string& path) override;
  int removeDirectory(const std::string& path) override;
  int exchangeEntries(const std::string& a, const std::string& b) override;

 private:
  /// True when `path` is a file the pending group involves.
  bool involved(const std::string& path) const;
  /// Commits before an operation on `path` that the group cannot hold.
  int commitIfInvolved(const std::string& path);
  void remember(const std::string& path);
  void rollBack();

  FileSystem& disk_;
  bool grouping_ = true;                       // false once the disk cannot sync as a whole
  std::vector<std::string> unrenamed_;         // temporaries written to be synced, not yet renamed
  std::map<std::string, std::string> shown_;   // name -> the temporary holding its bytes
  std::map<std::string, std::string> hidden_;  // the temporaries of shown_ -> their names
  std::vector<std::string> renameOrder_;       // the names of shown_, in the order renamed
  std::map<std::string, uint64_t> appended_;   // file appended to -> its size before the group
  std::vector<std::string> touched_;           // every path written in the group, for the sync
  bool published_ = false;                     // renames made since the last sync
  std::vector<std::string> publishedIn_;       // the directories of the last commit
  std::vector<std::string> notRenamed_;        // of the last commit
  int syncs_ = 0;
};

}  // namespace tavi
