// The threads of one job, on which its parts run as tasks: the days decoded
// ahead, the blocks of a fit, a day's features, the texts of a sheet, the
// rows of a day. A job makes one pool and hands it to each part, so the
// threads alive are the pool's and the job's own whatever runs at once.
//
// Tasks are begun in the order they were given, each on the first thread
// free; those given with runFirst before the others. A task that needs
// another's result is given with after(): it is begun only once that one
// has ended, so no thread of the pool waits for a task still in the queue.
// Waiting for a task (get) that no thread has begun runs it on the waiting
// thread; one begun elsewhere is waited for, the thread blocked meanwhile:
// it is running, and as no task waits for one that waits for it, every
// wait ends.
// forEachBlock shares a loop over blocks between the caller and the pool.
//
// Without threads every task runs at once on the thread that gives it, in
// the order given: what a job makes must be the same on any number.
//
// Typical use:
//
//   TaskPool pool(automaticWorkers());
//   Task<int> sum = pool.run([&] { return add(numbers); });
//   Task<std::string> text = pool.after(sum, [sum] { return show(sum.get()); });
//   std::string shown = text.take();
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavi {

class TaskPool;

namespace task_pool_detail {

// One task's life: queued, taken by one thread (the pool's or a waiting
// one), ended. A task given after another is queued when that one ends.
class Job {
 public:
  explicit Job(std::shared_ptr<Job> after) : after_(std::move(after)) {}
  virtual ~Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  /// Runs the task unless a thread has taken it already; then, either way,
  /// waits for it to end.
  void wait();
  /// Takes the task if no thread has, and runs it; false when one had.
  bool runIfFree();
  /// Takes the task if no thread has, without running it: it ends as
  /// dropped. False when one had taken it.
  bool drop();
  /// Whether the task has ended.
  bool ended();
  /// Queues `next` on the pool once this task has ended (now, if it has).
  void then(std::shared_ptr<Job> next);

 protected:
  virtual void invoke() = 0;
  /// What a dropped task leaves instead of its result.
  virtual void dropped() {}

 private:
  void end();

  std::shared_ptr<Job> after_;  // the task this one waits for, or null
  std::atomic<bool> taken_{false};
  TaskPool* pool_ = nullptr;  // where it was given, for the tasks after it
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;                       // under mutex_
  std::vector<std::shared_ptr<Job>> next_;  // under mutex_: queued when it ends

  friend class ::tavi::TaskPool;
};

// What a task gives: its value or what it threw.
template <typename R>
class ResultJob : public Job {
 public:
  using Job::Job;

  std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value_{};
  std::exception_ptr error_;
};

// A task's function, dropped once it has run.
template <typename R, typename F>
class FunctionJob : public ResultJob<R> {
 public:
  FunctionJob(std::shared_ptr<Job> after, F f)
      : ResultJob<R>(std::move(after)), function_(std::move(f)) {}

 private:
  void invoke() override {
    try {
      if constexpr (std::is_void_v<R>) {
        (*function_)();
      } else {
        this->value_.emplace((*function_)());
      }
    } catch (...) {
      this->error_ = std::current_exception();
    }
    function_.reset();  // what it holds goes now, not with the last handle
  }
  void dropped() override;

  std::optional<F> function_;
};

}  // namespace task_pool_detail

/// A dropped task's result, asked for.
class TaskDropped : public std::exception {
 public:
  const char* what() const noexcept override { return "the task was dropped before it ran"; }
};

/// The result of a task given to a pool; copies share it.
template <typename R>
class Task {
 public:
  Task() = default;

  bool valid() const { return job_ != nullptr; }
  /// Waits for the task (running it here if no thread has begun it) and
  /// gives its result, or throws what it threw. REQUIRES: valid().
  decltype(auto) get() const {
    job_->wait();
    if (job_->error_) std::rethrow_exception(job_->error_);
    if constexpr (!std::is_void_v<R>) return static_cast<const R&>(*job_->value_);
  }
  /// As get(), moving the result out. REQUIRES: no other copy asks for it.
  R take() {
    job_->wait();
    if (job_->error_) std::rethrow_exception(job_->error_);
    if constexpr (!std::is_void_v<R>) return std::move(*job_->value_);
  }
  /// Waits for the task as get() does, without its result.
  void wait() const { job_->wait(); }
  /// Whether the task has ended.
  bool ready() const { return job_->ended(); }
  /// Drops the task if no thread has begun it (its result throws
  /// TaskDropped), else waits for it to end.
  void dropOrWait() const {
    if (!job_->drop()) job_->wait();
  }

 private:
  friend class TaskPool;
  std::shared_ptr<task_pool_detail::ResultJob<R>> job_;
};

/// A job's pool on the caller's thread only.
inline constexpr int kNoWorkers = 0;
/// As many threads as the process may use cores, at most kMaxWorkers; none
/// on one core.
inline constexpr int kAutomaticWorkers = -1;
/// The most threads a job's pool has.
inline constexpr int kMaxWorkers = 8;

/// The threads kAutomaticWorkers stands for on this machine: the cores the
/// process may run on (its CPU affinity), at most kMaxWorkers, 0 on one
/// core.
int automaticWorkers();

/// The pool's threads that working on `threads` threads takes (the jobs'
/// --threads N): 1 is the caller's thread alone (kNoWorkers), more are
/// the pool's, at most kMaxWorkers; 0 or less is kAutomaticWorkers.
int workersOfThreads(int threads);

/// The threads that `workers` (kAutomaticWorkers, or a number of threads
/// besides the caller's) stands for on this machine: automaticWorkers()
/// for kAutomaticWorkers, else the number, from 0 to kMaxWorkers.
int resolvedWorkers(int workers);

/// A task that reads what its caller holds: when the holder goes before
/// the result was taken (the caller leaves early), the task is dropped, or
/// waited for if it has begun.
template <typename R>
struct AwaitedTask {
  Task<R> task;

  AwaitedTask() = default;
  explicit AwaitedTask(Task<R> given) : task(std::move(given)) {}
  AwaitedTask(const AwaitedTask&) = delete;
  AwaitedTask& operator=(const AwaitedTask&) = delete;
  ~AwaitedTask() {
    if (task.valid()) task.dropOrWait();
  }
  /// The result, moved out; the task is the holder's no more.
  R take() { return std::exchange(task, {}).take(); }
};

class TaskPool {
 public:
  /// `threads` besides the callers'; 0 or less: none, every task runs at
  /// once on the thread that gives it. The threads take no signals: Ctrl-C
  /// is the job's to handle.
  explicit TaskPool(int threads);
  /// Runs what is still queued, then ends the threads. REQUIRES: what the
  /// tasks queued refer to is still there (their owners wait for them).
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  /// The threads besides the callers'.
  int threads() const { return static_cast<int>(threads_.size()); }

  /// Gives `f` to the pool; the task gives what it returns or throws.
  template <typename F>
  auto run(F f) -> Task<std::invoke_result_t<F&>> {
    return give<std::invoke_result_t<F&>>(nullptr, std::move(f));
  }
  /// As run(), to begin before every task queued: for what the job waits
  /// on now (the rows SQLite's writer writes next), not the work ahead.
  template <typename F>
  auto runFirst(F f) -> Task<std::invoke_result_t<F&>> {
    return give<std::invoke_result_t<F&>>(nullptr, std::move(f), true);
  }
  /// Gives `f` to begin once `before` has ended (whatever it gave).
  template <typename B, typename F>
  auto after(const Task<B>& before, F f) -> Task<std::invoke_result_t<F&>> {
    return give<std::invoke_result_t<F&>>(before.job_, std::move(f));
  }

  /// Runs work(k) once for every k in [0, blocks) on the pool's threads and
  /// the caller's, and returns when all have run. What a block threw is
  /// thrown here once every block has ended (the lowest block's when
  /// several did). What a block computes must depend on the block alone.
  void forEachBlock(std::size_t blocks, const std::function<void(std::size_t)>& work);

 private:
  friend class task_pool_detail::Job;

  template <typename R, typename F>
  Task<R> give(std::shared_ptr<task_pool_detail::Job> before, F f, bool first = false) {
    Task<R> task;
    auto job = std::make_shared<task_pool_detail::FunctionJob<R, F>>(before, std::move(f));
    job->pool_ = this;
    task.job_ = job;
    if (before)
      before->then(std::move(job));
    else
      queue(std::move(job), first);
    return task;
  }
  /// Queues `job` (before the others when `first`), or runs it now without
  /// threads.
  void queue(std::shared_ptr<task_pool_detail::Job> job, bool first = false);
  void serve();
  // Ends the threads once the queue is empty.
  void stop();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::shared_ptr<task_pool_detail::Job>> first_;  // under mutex_: begun first
  std::deque<std::shared_ptr<task_pool_detail::Job>> queue_;  // under mutex_
  bool stopping_ = false;                                     // under mutex_
  std::vector<std::thread> threads_;
};

template <typename R, typename F>
void task_pool_detail::FunctionJob<R, F>::dropped() {
  function_.reset();
  this->error_ = std::make_exception_ptr(TaskDropped());
}

}  // namespace tavi
