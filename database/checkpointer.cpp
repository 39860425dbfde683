#include "database/checkpointer.h"

#include "common/signal_free_threads.h"

namespace tavi::db {

Checkpointer::Checkpointer(Connection& writer, const std::string& path)
    : writer_(writer), connection_(path) {
  connection_.exec("PRAGMA synchronous = NORMAL");
  startWithoutSignals([this] { thread_ = std::thread([this] { run(); }); });
  sqlite3_wal_hook(writer_.handle(), &Checkpointer::logged, this);
}

Checkpointer::~Checkpointer() { stop(); }

std::optional<Checkpointer::Failure> Checkpointer::stop() {
  if (thread_.joinable()) {
    sqlite3_wal_hook(writer_.handle(), nullptr, nullptr);
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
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
      c->due_ = true;
    }
    c->wake_.notify_one();
  }
  return SQLITE_OK;
}

void Checkpointer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || due_; });
    if (stopping_) return;
    due_ = false;
    lock.unlock();
    const int rc = sqlite3_wal_checkpoint_v2(connection_.handle(), nullptr,
                                             SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    const int primary = rc & 0xff;
    std::string message =
        rc == SQLITE_OK ? std::string() : std::string(sqlite3_errmsg(connection_.handle()));
    lock.lock();
    if (primary != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && !failure_)
      failure_ = Failure{rc, std::move(message)};
  }
}

}  // namespace tavi::db
