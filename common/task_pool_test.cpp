#include "common/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavi {
namespace {

// Results and exceptions reach their tasks, tasks given after another see
// its result, and without threads each runs at once, in the order given.
TEST(TaskPool, GivesResultsErrorsAndTasksAfterOthers) {
  for (int threads : {0, 1, 4}) {
    TaskPool pool(threads);
    std::vector<int> order;
    std::mutex orderMutex;
    std::vector<Task<int>> squares;
    for (int k = 0; k < 40; ++k)
      squares.push_back(pool.run([&, k] {
        std::lock_guard lock(orderMutex);
        order.push_back(k);
        return k * k;
      }));
    Task<std::string> failing = pool.run([]() -> std::string { throw std::runtime_error("x"); });
    // A chain, each after the one before, read from the caller's thread.
    Task<int> chain = squares[3];
    for (int k = 0; k < 10; ++k) chain = pool.after(chain, [chain] { return chain.get() + 1; });
    Task<int> afterFailure = pool.after(failing, [failing] {
      try {
        failing.get();
      } catch (const std::runtime_error&) {
        return 1;
      }
      return 0;
    });
    EXPECT_EQ(squares[7].get(), 49) << threads;
    EXPECT_EQ(chain.get(), 19) << threads;
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(afterFailure.get(), 1) << threads;
    for (Task<int>& t : squares) t.wait();
    ASSERT_EQ(order.size(), 40u);
    if (threads == 0) {
      for (int k = 0; k < 40; ++k) EXPECT_EQ(order[k], k);
    }
  }
}

// A task no thread has begun runs on the thread that waits for it, and one
// dropped before it began runs never; the pool's threads run what is still
// queued when it goes.
TEST(TaskPool, AWaitedTaskNotBegunRunsOnTheWaitingThread) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> ranAtEnd{0};
  {
    TaskPool pool(1);
    std::promise<void> began;
    Task<void> blocking = pool.run([&, released] {
      began.set_value();
      released.wait();
    });
    began.get_future().wait();  // the pool's one thread is held
    Task<std::thread::id> queued = pool.run([] { return std::this_thread::get_id(); });
    Task<int> dropped = pool.run([] { return 1; });
    EXPECT_EQ(queued.get(), std::this_thread::get_id());
    dropped.dropOrWait();
    EXPECT_THROW(dropped.get(), TaskDropped);
    for (int k = 0; k < 5; ++k) pool.run([&] { ++ranAtEnd; });
    release.set_value();
    blocking.get();
  }
  EXPECT_EQ(ranAtEnd, 5);
}

// Tasks given with runFirst begin before those queued, in their own order.
TEST(TaskPool, TasksGivenFirstBeginBeforeTheQueuedOnesInTheirOrder) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<int> order;  // written by the pool's one thread
  {
    TaskPool pool(1);
    std::promise<void> began;
    pool.run([&, released] {
      began.set_value();
      released.wait();
    });
    began.get_future().wait();
    for (int k : {1, 2}) pool.run([&, k] { order.push_back(k); });
    for (int k : {3, 4}) pool.runFirst([&, k] { order.push_back(k); });
    release.set_value();
  }
  EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 2}));
}

// Every block once, also in loops within tasks of the same pool; the lowest
// failed block's exception reaches the caller after every block ran.
TEST(TaskPool, ForEachBlockRunsEveryBlockOnceAndPassesOnTheLowestFailure) {
  for (int threads : {0, 3}) {
    TaskPool pool(threads);
    for (std::size_t blocks : {0, 1, 5, 300}) {
      std::vector<std::atomic<int>> runs(blocks);
      pool.forEachBlock(blocks, [&](std::size_t k) { ++runs[k]; });
      for (std::size_t k = 0; k < blocks; ++k) EXPECT_EQ(runs[k], 1) << threads << " " << k;
    }
    std::vector<Task<long>> sums;
    for (int t = 0; t < 6; ++t)
      sums.push_back(pool.run([&pool, t] {
        std::vector<long> part(64);
        pool.forEachBlock(64, [&](std::size_t k) { part[k] = static_cast<long>(k) * t; });
        long sum = 0;
        for (long v : part) sum += v;
        return sum;
      }));
    for (int t = 0; t < 6; ++t) EXPECT_EQ(sums[t].get(), 2016L * t);
    std::atomic<int> ran{0};
    try {
      pool.forEachBlock(50, [&](std::size_t k) {
        ++ran;
        if (k == 9 || k == 30) throw std::runtime_error(std::to_string(k));
      });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "9");
    }
    EXPECT_EQ(ran, 50) << threads;
  }
}

}  // namespace
}  // namespace tavi
