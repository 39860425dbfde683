// A thread that runs the tasks handed to it one after another, in the order
// they were given: the history job's small tasks of every day (a day's
// model features, a sheet's probability texts) run beside the thread of the
// days without a thread started for each.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace tavi {

class SerialWorker {
 public:
  /// Without a thread, run() runs each task at once, on the caller's.
  explicit SerialWorker(bool withThread);
  /// Runs the tasks still waiting, then ends the thread.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  /// Hands `task` over; the future gives its result (or what it threw).
  template <typename Task>
  auto run(Task task) -> std::future<decltype(task())> {
    using Result = decltype(task());
    auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(task));
    std::future<Result> result = packaged->get_future();
    push([packaged] { (*packaged)(); });
    return result;
  }

 private:
  void push(std::function<void()> task);
  void work();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> tasks_;
  bool ending_ = false;
  std::thread thread_;  // last: started once the rest is there
};

/// The result of a task that reads what its caller holds: dropped before it
/// was taken (the caller ended early), it waits for the task to end.
template <typename T>
struct AwaitedResult {
  std::future<T> future;
  ~AwaitedResult() {
    if (future.valid()) future.wait();
  }
};

}  // namespace tavi
