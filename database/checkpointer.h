// Checkpoints of the write-ahead log on a connection of their own, as tasks
// of the job's pool, while the writer goes on: each time the writer's commits have added
// kFrames pages to the log, the pages committed are copied into the
// database file (and the disk waited for) beside the writing instead of
// all at the end, when the last connection closes, and the log is begun
// anew from its start once copied. They take the place of the writer's own
// checkpoints. A checkpoint that finds the log in use (a reader, the
// writer) is left to the next one, or to the last; one that fails is kept
// for the caller (stop()): a sync that failed once may have lost pages a
// later one does not write again.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "common/task_pool.h"
#include "database/sqlite.h"

namespace tavi::db {

class Checkpointer {
 public:
  /// Opens a connection of its own to the database at `path`; the
  /// checkpoints run on `pool`. REQUIRES: `writer` and `pool` outlive the
  /// checkpointer.
  Checkpointer(Connection& writer, const std::string& path, TaskPool& pool);
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  /// A checkpoint that failed: SQLite's result code and message.
  struct Failure {
    int code = SQLITE_OK;
    std::string message;
  };
  /// Stops the checkpoints; the first that failed, if one did.
  std::optional<Failure> stop();

 private:
  static constexpr int kFrames = 1024;  // 8 MiB of pages

  static int logged(void* self, sqlite3*, const char*, int frames);
  // Checkpoints until none is due.
  void run();

  Connection& writer_;
  Connection connection_;
  TaskPool& pool_;
  int lastFrames_ = 0;  // the writer's
  std::mutex mutex_;
  Task<void> running_;   // under mutex_: the last task of checkpoints given
  bool active_ = false;  // under mutex_: it has not yet returned
  bool due_ = false;     // under mutex_: one more is due after the one under way
  bool stopping_ = false;
  std::optional<Failure> failure_;
};

}  // namespace tavi::db
