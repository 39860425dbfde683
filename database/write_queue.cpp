#include "database/write_queue.h"

#include <utility>

#include "common/signal_free_threads.h"
#include "database/sqlite.h"

namespace tavi::db {

WriteQueue::WriteQueue(RowWriter& writer, TaskPool& pool) : writer_(writer), pool_(pool) {
  startWithoutSignals([&] { thread_ = std::thread([this] { writeJobs(); }); });
}

WriteQueue::~WriteQueue() { stop(); }

void WriteQueue::addDay(DayFiles files, const JockeyNames& jockeys, WriteDay write) {
  auto job = std::make_shared<Job>();
  job->rows.task =
      pool_.runFirst([files = std::move(files), &jockeys] { return readDayRows(files, jockeys); });
  job->writeDay = std::move(write);
  push(std::move(job));
}

void WriteQueue::add(Write write) {
  auto job = std::make_shared<Job>();
  job->write = std::move(write);
  push(std::move(job));
}

void WriteQueue::wait() {
  if (std::exception_ptr failure = settle()) std::rethrow_exception(failure);
}

std::exception_ptr WriteQueue::settle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return failure_ || jobs_.empty(); });
  return failure_;
}

void WriteQueue::push(std::shared_ptr<Job> job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return failure_ || jobs_.size() < kAhead; });
  if (failure_) std::rethrow_exception(failure_);
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void WriteQueue::writeJobs() {
  std::optional<Transaction> days;  // the days' transaction, while open
  std::vector<std::function<void()>> uncommitted;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    std::shared_ptr<Job> job = jobs_.front();
    const bool nextDayReady = jobs_.size() > 1 && jobs_[1]->writeDay && jobs_[1]->rows.task.ready();
    lock.unlock();
    std::exception_ptr failure;
    try {
      if (job->writeDay) {
        // Made on the pool, or here when no thread of it has begun them.
        DayRows rows = job->rows.take();
        if (!days) days.emplace(writer_.connection());
        uncommitted.push_back(job->writeDay(writer_, rows));
        // The writer sets the pace: the rows are freed on the pool.
        pool_.run([freed = std::move(rows)] {});
        if (!nextDayReady || uncommitted.size() == kDaysAtOnce) {
          days->commit();
          days.reset();
          for (const auto& committed : uncommitted) committed();
          uncommitted.clear();
        }
      } else {
        job->write(writer_);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    jobs_.pop_front();
    if (failure) {
      days.reset();  // rolled back
      failure_ = failure;
      // What is queued after it is left undone: its rows are dropped, or
      // waited for if begun, outside the lock.
      std::deque<std::shared_ptr<Job>> undone;
      undone.swap(jobs_);
      lock.unlock();
      undone.clear();
      lock.lock();
    }
    changed_.notify_all();
  }
}

void WriteQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  jobs_.clear();  // rows not yet made are dropped
}

}  // namespace tavi::db
