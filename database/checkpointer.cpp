#include "database/checkpointer.h"

#include "common/signal_free_threads.h"

namespace tavi::db {

Checkpointer::Checkpointer(Connection& writer, const std::string& path)
    : writer_(writer), connection_(path) {
  connection_.exec("PRAGMA synchronous = NORMAL");
  startWithoutSignals([this] { thread_ = std::thread([this] { run(); }); });
  sqlite3_wal_hook(writer_.handle(), &Checkpointer::logged, this);
}

Checkpointer::~Checkpointer() {
  sqlite3_wal_hook(writer_.handle(), nullptr, nullptr);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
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
    sqlite3_wal_checkpoint_v2(connection_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                              nullptr);
    lock.lock();
  }
}

}  // namespace tavi::db
