// The lock of a database file against a second writer: flock on a
// descriptor of the file itself, held until the run ends. SQLite's own locks
// are fcntl locks, which flock leaves alone; the descriptor is to be closed
// only after the connection, so none of SQLite's locks goes with it. A first
// import puts a new file in the place of the one it locked: a lock taken on
// a file no longer at the path is given up and taken on the one there.
#pragma once

#include <string>

namespace tavi::db {

class WriterLock {
 public:
  /// Opens the file at the host path `path`, creating it empty when
  /// missing. Errors: as throwFileError.
  explicit WriterLock(const std::string& path);
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  /// Takes the lock unless another holds it; false then.
  bool tryLock();
  /// Waits for the lock. Errors: as throwFileError.
  void lock();
  /// True when the file locked has no bytes (made by the lock, or so found)
  /// and a new file may take its place: the path is no symbolic link, and no
  /// other name links to the file.
  bool replaceableEmptyFile() const;
  /// Locks the file at `replacement` as well, before it is renamed to the
  /// path, so that no other writer finds the path unlocked; replaced() then
  /// lets go of the file it replaced. Errors: as throwFileError, naming
  /// `replacement`.
  void lockReplacement(const std::string& replacement);
  void replaced();

 private:
  void open();
  bool take(int how);

  std::string path_;
  int fd_ = -1;
  int next_ = -1;  // the replacement's, between lockReplacement and replaced
};

}  // namespace tavi::db
