#include "database/checkpointer.h"

namespace tavi::db {

Checkpointer::Checkpointer(Connection& writer, const std::string& path, TaskPool& pool)
    : writer_(writer), connection_(path), pool_(pool) {
  connection_.exec("PRAGMA synchronous = NORMAL");
  sqlite3_wal_hook(writer_.handle(), &Checkpointer::logged, this);
}

Checkpointer::~Checkpointer() { stop(); }

std::optional<Checkpointer::Failure> Checkpointer::stop() {
  Task<void> running;
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) sqlite3_wal_hook(writer_.handle(), nullptr, nullptr);
    stopping_ = true;
    running = running_;
  }
  // One not begun is left to the last checkpoint, the caller's.
  if (running.valid()) running.dropOrWait();
  std::lock_guard lock(mutex_);
  return failure_;
}

// After each commit of the writer, on its thread: the log holds `frames`
// pages (fewer than before once it was begun anew).
int Checkpointer::logged(void* self, sqlite3*, const char*, int frames) {
  auto* c = static_cast<Checkpointer*>(self);
  if (frames < c->lastFrames_) c->lastFrames_ = 0;
  if (frames - c->lastFrames_ >= kFrames) {
    c->lastFrames_ = frames;
    {
      std::lock_guard lock(c->mutex_);
      if (c->active_) {
        c->due_ = true;  // run() takes it
        return SQLITE_OK;
      }
      c->active_ = true;
    }
    // Given outside the lock: on a pool without threads it runs here.
    Task<void> running = c->pool_.run([c] { c->run(); });
    std::lock_guard lock(c->mutex_);
    c->running_ = std::move(running);
  }
  return SQLITE_OK;
}

void Checkpointer::run() {
  for (;;) {
    const int rc = sqlite3_wal_checkpoint_v2(connection_.handle(), nullptr,
                                             SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    const int primary = rc & 0xff;
    std::string message =
        rc == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(connection_.handle()));
    std::lock_guard lock(mutex_);
    if (primary != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && !failure_)
      failure_ = Failure{rc, std::move(message)};
    if (!due_ || stopping_) {
      active_ = false;
      return;
    }
    due_ = false;
  }
}

}  // namespace tavi::db
