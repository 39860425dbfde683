#include "history/serial_worker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavi {
namespace {

// With and without a thread: the tasks run in the order given, each result
// and exception reaches its future, and the tasks still waiting when the
// worker goes are run before it has gone.
TEST(SerialWorker, RunsTasksInOrderAndHandsBackResultsAndErrors) {
  for (bool withThread : {false, true}) {
    std::vector<int> order;
    std::thread::id ranOn;
    {
      SerialWorker worker(withThread);
      std::vector<std::future<int>> results;
      for (int k = 0; k < 50; ++k)
        results.push_back(worker.run([&, k] {
          ranOn = std::this_thread::get_id();
          order.push_back(k);
          return k * k;
        }));
      std::future<std::string> failing =
          worker.run([]() -> std::string { throw std::runtime_error("failed"); });
      EXPECT_EQ(results[7].get(), 49);
      EXPECT_THROW(failing.get(), std::runtime_error);
      for (int k = 0; k < 20; ++k) worker.run([&, k] { order.push_back(50 + k); });
    }
    ASSERT_EQ(order.size(), 70u) << withThread;
    for (int k = 0; k < 70; ++k) EXPECT_EQ(order[k], k) << withThread;
    EXPECT_EQ(ranOn != std::this_thread::get_id(), withThread);
  }
}

}  // namespace
}  // namespace tavi
