// The writing of the database behind the caller, who reads and decodes the
// days: the rows of each day are made as a task of the job's pool, and a
// thread of the queue's own (SQLite's one writer) writes them with
// everything else, one job after another
// in the order they were given, so that the database is the one writing on
// the caller's thread would give. At most kAhead jobs wait; the caller is
// held while as many do. Days that follow each other in the queue share a
// transaction, up to kDaysAtOnce of them: each is whole or absent whatever
// stops the run, and the commits (the pages they write again) are fewer. A
// transaction ends when no next day is ready, so that no day waits for the
// rows of another to be committed. The first failure (a RunError of
// SQLite, memory) ends the writing, its transaction rolled back: nothing
// queued after it is done, and it is thrown to the caller at its next add
// or wait(). The thread takes no signals: Ctrl-C is the caller's.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/task_pool.h"
#include "database/day_rows.h"
#include "database/row_writer.h"

namespace tavi::db {

class WriteQueue {
 public:
  using Write = std::function<void(RowWriter&)>;
  /// Writes a day's rows; what it gives is called once they are committed.
  using WriteDay = std::function<std::function<void()>(RowWriter&, const DayRows&)>;

  /// Starts the writer's thread; the rows are made on `pool`.
  /// REQUIRES: `writer` and `pool` outlive the queue, and nothing else
  /// uses `writer` meanwhile.
  WriteQueue(RowWriter& writer, TaskPool& pool);
  /// Stops the thread; what is queued and not yet begun is left undone.
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  /// Queues the writing of a day, given its rows, made first from `files`
  /// and `jockeys` as a task of the pool. REQUIRES: `jockeys` stays as it
  /// is while the queue lives.
  void addDay(DayFiles files, const JockeyNames& jockeys, WriteDay write);
  /// Queues a write of its own (a table), in a transaction of its own.
  void add(Write write);

  /// Waits until every job queued is done. Throws the failure that ended the
  /// writing, if one did.
  void wait();
  /// Waits until every job queued is done or the writing has failed; the
  /// failure, if any.
  std::exception_ptr settle();

 private:
  static constexpr std::size_t kAhead = 16;
  static constexpr std::size_t kDaysAtOnce = 16;

  struct Job {
    AwaitedTask<DayRows> rows;  // a day's, made on the pool
    WriteDay writeDay;          // a day's
    Write write;                // a table's
  };

  void push(std::shared_ptr<Job> job);
  void writeJobs();
  void stop();

  RowWriter& writer_;
  TaskPool& pool_;
  std::mutex mutex_;
  std::condition_variable changed_;  // a job added or done; stopping
  std::deque<std::shared_ptr<Job>> jobs_;
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tavi::db
