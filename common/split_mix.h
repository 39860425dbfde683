// splitmix64, the small fixed generator behind the program's own draws (the
// sample world's seeding, the bootstrap intervals): integer arithmetic only,
// so a seed gives the same numbers on every machine and library version.
#pragma once

#include <cstdint>

namespace tavi {

/// What each step adds to the state: the state n steps on is the state
/// plus n times this (modulo 2^64).
inline constexpr uint64_t kSplitMixStep = 0x9E3779B97F4A7C15ull;

/// Advances `state` by one step and returns the next number.
inline uint64_t splitMix64(uint64_t& state) {
  uint64_t z = (state += kSplitMixStep);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace tavi
