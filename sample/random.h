// The generator's own pseudo-random numbers: xoshiro256** seeded through
// splitmix64. Every draw is integer arithmetic or exact IEEE double
// arithmetic (no library distributions, no libm), so a seed gives the same
// world on every platform and library version.
#pragma once

#include <cstdint>

#include "common/split_mix.h"

namespace tavi::sample {

class Random {
 public:
  explicit Random(uint64_t seed) {
    uint64_t s = seed;
    for (auto& word : state_) word = splitMix64(s);
  }

  /// A stream of its own for one purpose, so that adding draws to one part
  /// of the world does not shift the numbers of another.
  Random fork(uint64_t salt) { return Random(next() ^ (salt * 0xD1B54A32D192ED03ull)); }

  uint64_t next() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  /// Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  /// Uniform integer in [low, high]. REQUIRES: low <= high.
  int between(int low, int high) {
    const uint64_t span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int>(next() % span);
  }

  bool chance(double p) { return uniform() < p; }

  /// Approximately standard normal: the centred sum of four uniforms scaled
  /// to variance 1 (range about -3.5..3.5).
  double normal() {
    const double sum = uniform() + uniform() + uniform() + uniform();
    return (sum - 2.0) * 1.7320508075688772;
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t state_[4];
};

}  // namespace tavi::sample
