#include "database/write_queue.h"

#include <utility>

#include "common/signal_free_threads.h"
#include "database/sqlite.h"

namespace tavi::db {

WriteQueue::WriteQueue(RowWriter& writer, int builders) : writer_(writer) {
  try {
    startWithoutSignals([&] {
      threads_.emplace_back([this] { writeJobs(); });
      for (int i = 0; i < builders; ++i) threads_.emplace_back([this] { makeRows(); });
    });
  } catch (...) {
    stop();
    throw;
  }
}

WriteQueue::~WriteQueue() { stop(); }

void WriteQueue::addDay(DayFiles files, const JockeyNames& jockeys, WriteDay write) {
  auto job = std::make_shared<Job>();
  job->files = std::move(files);
  job->jockeys = &jockeys;
  job->writeDay = std::move(write);
  push(std::move(job));
}

void WriteQueue::add(Write write) {
  auto job = std::make_shared<Job>();
  job->ready = true;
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

void WriteQueue::makeRows() {
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<Job> job;
    changed_.wait(lock, [&] {
      if (stopping_ || !written_.empty()) return true;
      for (const auto& j : jobs_)
        if (!j->taken && !j->ready) {
          job = j;
          return true;
        }
      return false;
    });
    if (stopping_) return;
    if (!written_.empty()) {
      std::vector<std::shared_ptr<Job>> written;
      written.swap(written_);
      lock.unlock();
      written.clear();
      lock.lock();
      continue;
    }
    job->taken = true;
    lock.unlock();
    try {
      job->rows = readDayRows(*job->files, *job->jockeys);
      job->files.reset();
    } catch (...) {
      job->failure = std::current_exception();
    }
    lock.lock();
    job->ready = true;
    changed_.notify_all();
  }
}

void WriteQueue::writeJobs() {
  std::optional<Transaction> days;  // the days' transaction, while open
  std::vector<std::function<void()>> uncommitted;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || (!jobs_.empty() && jobs_.front()->ready); });
    if (stopping_) return;
    std::shared_ptr<Job> job = jobs_.front();
    const bool nextDayReady = jobs_.size() > 1 && jobs_[1]->writeDay && jobs_[1]->ready;
    lock.unlock();
    std::exception_ptr failure = job->failure;
    if (!failure) {
      try {
        if (job->writeDay) {
          if (!days) days.emplace(writer_.connection());
          uncommitted.push_back(job->writeDay(writer_, job->rows));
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
    }
    lock.lock();
    jobs_.pop_front();
    written_.push_back(std::move(job));
    if (failure) {
      days.reset();  // rolled back
      failure_ = failure;
      jobs_.clear();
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
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

}  // namespace tavi::db
