// Checkpoints of the write-ahead log on a connection and a thread of their
// own, while the writer goes on: each time the writer's commits have added
// kFrames pages to the log, the pages committed are copied into the
// database file (and the disk waited for) beside the writing instead of
// all at the end, when the last connection closes, and the log is begun
// anew from its start once copied. They take the place of the writer's own
// checkpoints. A checkpoint that fails is left to the next one, or to the
// close: the commits are safe in the log meanwhile.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "database/sqlite.h"

namespace tavi::db {

class Checkpointer {
 public:
  /// Opens a connection of its own to the database at `path`.
  /// REQUIRES: `writer` outlives the checkpointer.
  Checkpointer(Connection& writer, const std::string& path);
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

 private:
  static constexpr int kFrames = 1024;  // 8 MiB of pages

  static int logged(void* self, sqlite3*, const char*, int frames);
  void run();

  Connection& writer_;
  Connection connection_;
  int lastFrames_ = 0;  // the writer's
  std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tavi::db
