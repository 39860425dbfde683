#include "common/task_pool.h"

#include <sched.h>

#include <algorithm>

#include "common/signal_free_threads.h"

namespace tavi {

namespace task_pool_detail {

void Job::wait() {
  if (after_) after_->wait();
  if (runIfFree()) return;
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return done_; });
}

bool Job::runIfFree() {
  if (taken_.exchange(true)) return false;
  invoke();
  end();
  return true;
}

bool Job::drop() {
  if (taken_.exchange(true)) return false;
  dropped();
  end();
  return true;
}

bool Job::ended() {
  std::lock_guard lock(mutex_);
  return done_;
}

void Job::then(std::shared_ptr<Job> next) {
  {
    std::lock_guard lock(mutex_);
    if (!done_) {
      next_.push_back(std::move(next));
      return;
    }
  }
  pool_->queue(std::move(next));
}

void Job::end() {
  std::vector<std::shared_ptr<Job>> next;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
    next.swap(next_);
  }
  ended_.notify_all();
  for (std::shared_ptr<Job>& job : next) pool_->queue(std::move(job));
}

}  // namespace task_pool_detail

int automaticWorkers() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  int cores = 1;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    cores = CPU_COUNT(&cpus);
  } else {
    cores = static_cast<int>(std::thread::hardware_concurrency());
  }
  if (cores <= 1) return 0;
  return std::min(cores, kMaxWorkers);
}

int workersOfThreads(int threads) {
  if (threads <= 0) return kAutomaticWorkers;
  return threads == 1 ? kNoWorkers : std::min(threads, kMaxWorkers);
}

int resolvedWorkers(int workers) {
  return std::clamp(workers == kAutomaticWorkers ? automaticWorkers() : workers, 0, kMaxWorkers);
}

TaskPool::TaskPool(int threads) {
  try {
    startWithoutSignals([&] {
      for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
    });
  } catch (...) {
    stop();
    throw;
  }
}

void TaskPool::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

TaskPool::~TaskPool() { stop(); }
void TaskPool::queue(std::shared_ptr<task_pool_detail::Job> job, bool first) {
  if (threads_.empty()) {
    job->runIfFree();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    (first ? first_ : queue_).push_back(std::move(job));
  }
  queued_.notify_one();
}

void TaskPool::serve() {
  for (;;) {
    std::shared_ptr<task_pool_detail::Job> job;
    {
      std::unique_lock lock(mutex_);
      // What is queued still runs once the pool is stopping: its owners
      // wait for it.
      queued_.wait(lock, [this] { return stopping_ || !first_.empty() || !queue_.empty(); });
      std::deque<std::shared_ptr<task_pool_detail::Job>>& from = first_.empty() ? queue_ : first_;
      if (from.empty()) return;
      job = std::move(from.front());
      from.pop_front();
    }
    job->runIfFree();
  }
}

namespace {

// A loop over blocks under way: the blocks are taken in order, by the
// caller and by the pool's threads that come to it, until none is left.
struct BlockLoop {
  const std::function<void(std::size_t)>* work;
  std::size_t blocks;
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable allEnded;
  std::size_t ended = 0;  // under mutex
  std::size_t failedBlock = 0;
  std::exception_ptr error;  // under mutex: the lowest failed block's

  // Takes blocks until none is left. A thread that comes after the last
  // was taken touches nothing but `next`.
  void takeBlocks() {
    for (std::size_t k; (k = next.fetch_add(1)) < blocks;) {
      std::exception_ptr failed;
      try {
        (*work)(k);
      } catch (...) {
        failed = std::current_exception();
      }
      std::lock_guard lock(mutex);
      if (failed && (!error || k < failedBlock)) {
        error = failed;
        failedBlock = k;
      }
      if (++ended == blocks) allEnded.notify_all();
    }
  }
};

}  // namespace

void TaskPool::forEachBlock(std::size_t blocks, const std::function<void(std::size_t)>& work) {
  auto loop = std::make_shared<BlockLoop>();
  loop->work = &work;
  loop->blocks = blocks;
  if (!threads_.empty() && blocks > 1) {
    const std::size_t helpers = std::min<std::size_t>(threads_.size(), blocks - 1);
    // The loop is under way: its helpers go before the work queued ahead.
    for (std::size_t i = 0; i < helpers; ++i) runFirst([loop] { loop->takeBlocks(); });
  }
  loop->takeBlocks();
  std::unique_lock lock(loop->mutex);
  // The blocks the threads took end on them.
  loop->allEnded.wait(lock, [&] { return loop->ended == blocks; });
  if (loop->error) std::rethrow_exception(loop->error);
}

}  // namespace tavi
