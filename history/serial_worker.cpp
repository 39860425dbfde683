/*
 * A mutex-guarded queue joins push(), which appends and wakes, to the one thread in work(), which
 * takes from the front; without a thread, push() runs the task itself.
 */
#include "history/serial_worker.h"

namespace tavi {

SerialWorker::SerialWorker(bool withThread) {
  if (withThread) thread_ = std::thread([this] { work(); });
}

SerialWorker::~SerialWorker() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, or the notify could fall between work()'s test and its sleep, and
    // join() would hang.
    ending_ = true;
  }
  queued_.notify_one();
  thread_.join();
}

void SerialWorker::push(std::function<void()> task) {
  if (!thread_.joinable()) {
    task();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  queued_.notify_one();
}

void SerialWorker::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run with the mutex released, so push() does not wait for a long task.
    task();
  }
}

}  // namespace tavi
