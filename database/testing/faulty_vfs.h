// An SQLite VFS over the system's that fails the Nth sync or the Nth write
// of any file once, for the tests of what a failed sync or a full disk
// leaves: SQLite writes its files itself, past the program's FileSystem.
// While a FaultyVfs lives it is the default VFS of every connection opened.
#pragma once

#include <sqlite3.h>

namespace tavi::db::testing {

class FaultyVfs {
 public:
  FaultyVfs();
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  /// From now on, the nth sync (1 the next) fails with `code`, once; 0
  /// fails none. The counts begin again.
  void failSync(int nth, int code = SQLITE_IOERR_FSYNC);
  /// Likewise the nth write.
  void failWrite(int nth, int code = SQLITE_FULL);
  /// Whether the failure asked for has happened.
  bool failed() const;
  /// The syncs and writes since the last failSync or failWrite.
  int syncs() const;
  int writes() const;
};

}  // namespace tavi::db::testing
