#include "model/block_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace tavi {
namespace {

// Runs one after another on the same threads: each runs every block once,
// and a block's exception reaches the caller after the other blocks ran.
TEST(BlockWorkers, RunsEveryBlockOnceAndPassesOnWhatABlockThrew) {
  for (int threads : {0, 4}) {
    BlockWorkers workers(threads);
    for (std::size_t blocks : {0, 1, 5, 300}) {
      std::vector<std::atomic<int>> runs(blocks);
      workers.run(blocks, [&](std::size_t k) { ++runs[k]; });
      for (std::size_t k = 0; k < blocks; ++k) EXPECT_EQ(runs[k], 1) << threads << " " << k;
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(workers.run(50,
                             [&](std::size_t k) {
                               ++ran;
                               if (k == 7) throw std::runtime_error("block 7");
                             }),
                 std::runtime_error);
    EXPECT_EQ(ran, 50) << threads;
  }
}

}  // namespace
}  // namespace tavi
