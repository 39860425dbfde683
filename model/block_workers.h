// A few threads that share a loop over fixed blocks of work with the thread
// that runs it. What a block computes must depend only on the block, never
// on the thread that runs it or on how many there are; the caller then
// combines the blocks' results in block order, so the outcome is the same
// bits on one thread or many.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace tavi {

class BlockWorkers {
 public:
  /// `threads` besides the caller's; 0 or less: every block runs on the
  /// caller's thread.
  explicit BlockWorkers(int threads);
  /// Ends the threads; REQUIRES: no run() is under way.
  ~BlockWorkers();
  BlockWorkers(const BlockWorkers&) = delete;
  BlockWorkers& operator=(const BlockWorkers&) = delete;

  /// The threads besides the caller's.
  int threads() const { return threads_; }

  /// Runs work(k) once for every k in [0, blocks), on the threads and the
  /// caller's, and returns when all have run. What a block threw is thrown
  /// here once every block has ended (the first of them when several did).
  /// REQUIRES: one caller at a time.
  void run(std::size_t blocks, const std::function<void(std::size_t)>& work);

 private:
  struct Shared;
  int threads_ = 0;
  std::unique_ptr<Shared> shared_;
};

}  // namespace tavi
