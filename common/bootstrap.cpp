#include "common/bootstrap.h"

#include <algorithm>
#include <cmath>

#include "common/split_mix.h"

namespace tavi {

namespace {

// Mixed into the hash of the names, so that no set of units draws as the
// first numbers of a seed of 0 would.
constexpr uint64_t kSeedBase = 20240521;

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// x % n for many x and one n, by a multiplication instead of a division:
// with m = floor((2^64 - 1) / n), the high half of x * m is x / n or one
// less, so one subtraction of n at most corrects the remainder.
class Modulus {
 public:
  explicit Modulus(uint64_t n) : n_(n), inverse_(~uint64_t{0} / n) {}
  uint64_t of(uint64_t x) const {
    __extension__ using Wide = unsigned __int128;
    const auto q = static_cast<uint64_t>((static_cast<Wide>(x) * inverse_) >> 64);
    const uint64_t r = x - q * n_;
    return r >= n_ ? r - n_ : r;
  }

 private:
  uint64_t n_;
  uint64_t inverse_;
};

}  // namespace

Bootstrap::Bootstrap(std::size_t width) : width_(width), seed_(kFnvOffset) {}

void Bootstrap::add(std::string_view name, std::span<const double> values) {
  // FNV-1a over the names, each ended by a byte no name holds.
  for (char c : name) seed_ = (seed_ ^ static_cast<unsigned char>(c)) * kFnvPrime;
  seed_ = (seed_ ^ 0xFFu) * kFnvPrime;
  for (std::size_t i = 0; i < width_; ++i) values_.push_back(i < values.size() ? values[i] : 0);
  ++units_;
}

void Bootstrap::resample(int resamples, TaskPool* pool) {
  draws_ = units_ == 0 || resamples <= 0 ? 0 : static_cast<std::size_t>(resamples);
  sums_.assign(draws_ * width_, 0);
  if (draws_ == 0) return;
  const uint64_t seed = seed_ ^ kSeedBase;
  const Modulus below(units_);
  // A draw takes one number of the generator a unit, and each number steps
  // its state by the same amount: the state a draw begins from is known
  // without the draws before it, so blocks of draws may run side by side.
  auto draw = [&](std::size_t first, std::size_t end) {
    uint64_t state = seed + static_cast<uint64_t>(first) * units_ * kSplitMixStep;
    for (std::size_t d = first; d < end; ++d) {
      double* sums = sums_.data() + d * width_;
      for (std::size_t i = 0; i < units_; ++i) {
        const double* unit = values_.data() + below.of(splitMix64(state)) * width_;
        for (std::size_t v = 0; v < width_; ++v) sums[v] += unit[v];
      }
    }
  };
  const std::size_t threads = pool != nullptr ? static_cast<std::size_t>(pool->threads()) : 0;
  if (threads == 0) {
    draw(0, draws_);
    return;
  }
  const std::size_t blocks = std::min(draws_, 2 * threads + 2);
  std::vector<Task<void>> tasks;
  for (std::size_t k = 1; k < blocks; ++k)
    tasks.push_back(pool->run([&draw, first = draws_ * k / blocks,
                               end = draws_ * (k + 1) / blocks] { draw(first, end); }));
  draw(0, draws_ / blocks);
  // A task no thread has begun runs here.
  for (const Task<void>& task : tasks) task.get();
}

std::optional<Interval> Bootstrap::percentileInterval(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) {
    return values[static_cast<std::size_t>(
        std::lround(q * static_cast<double>(values.size() - 1)))];
  };
  return Interval{at(0.025), at(0.975)};
}

}  // namespace tavi
