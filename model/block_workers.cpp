#include "model/block_workers.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tavi {

struct BlockWorkers::Shared {
  std::mutex mutex;
  std::condition_variable wake;  // a run begins, or the threads are to end
  std::condition_variable idle;  // a thread has left the run's blocks
  // Of the run under way, set under the mutex while no thread is in it.
  const std::function<void(std::size_t)>* work = nullptr;
  std::size_t blocks = 0;
  std::atomic<std::size_t> next{0};  // the next block to take
  unsigned long run = 0;             // counts the runs begun
  int busy = 0;                      // threads taking blocks
  bool stop = false;
  std::exception_ptr error;
  std::vector<std::thread> threads;

  // Takes blocks until none is left.
  void takeBlocks() {
    for (std::size_t k; (k = next.fetch_add(1)) < blocks;) {
      try {
        (*work)(k);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!error) error = std::current_exception();
      }
    }
  }

  void serve() {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || run != seen; });
      if (stop) return;
      seen = run;
      ++busy;
      lock.unlock();
      takeBlocks();
      lock.lock();
      if (--busy == 0) idle.notify_all();
    }
  }
};

BlockWorkers::BlockWorkers(int threads)
    : threads_(threads > 0 ? threads : 0), shared_(std::make_unique<Shared>()) {
  for (int t = 0; t < threads_; ++t)
    shared_->threads.emplace_back([s = shared_.get()] { s->serve(); });
}

BlockWorkers::~BlockWorkers() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_all();
  for (std::thread& t : shared_->threads) t.join();
}

void BlockWorkers::run(std::size_t blocks, const std::function<void(std::size_t)>& work) {
  if (threads_ == 0 || blocks <= 1) {
    std::exception_ptr error;
    for (std::size_t k = 0; k < blocks; ++k) {
      try {
        work(k);
      } catch (...) {
        if (!error) error = std::current_exception();
      }
    }
    if (error) std::rethrow_exception(error);
    return;
  }
  Shared& s = *shared_;
  {
    // A thread still in the last run's blocks (it found none left) leaves
    // them before this run's are set out.
    std::unique_lock<std::mutex> lock(s.mutex);
    s.idle.wait(lock, [&] { return s.busy == 0; });
    s.work = &work;
    s.blocks = blocks;
    s.next = 0;
    s.error = nullptr;
    ++s.run;
  }
  s.wake.notify_all();
  s.takeBlocks();
  std::exception_ptr error;
  {
    // Every block has been taken; those the threads took have ended when
    // no thread is in the run any more.
    std::unique_lock<std::mutex> lock(s.mutex);
    s.idle.wait(lock, [&] { return s.busy == 0; });
    error = s.error;
    s.work = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace tavi
