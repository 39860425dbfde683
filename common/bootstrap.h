// Percentile bootstrap intervals: the units a figure is made of (races, or
// days) are drawn with replacement, as many as there are, a number of
// times; a statistic of each draw's sums gives one value, and the 2.5th and
// 97.5th percentiles of those values are the 95 % interval.
//
// Every unit has a name, and the draws are seeded from the names of the
// units in the order they were added, never from the clock: the same units
// give the same draws, and so the same interval of the same statistic,
// wherever their figures are shown (the whole of a drive and the one month
// it holds, a table and its page), on every machine and library version
// (splitmix64, integer arithmetic only).
//
// A paired difference is the difference of two statistics on the same
// draws (the model's rate of winners against the sheet's, over the same
// races), so the interval allows for what the two have in common.
//
//   Bootstrap races(2);                       // two values a race
//   for (const Race& r : judged) races.add(r.name, {r.payout, r.stake});
//   races.resample(Bootstrap::kResamples);
//   std::optional<Interval> ret = races.interval(bootstrapRatio(0, 1));
//   std::optional<Interval> gain = races.difference(bootstrapMean(0), bootstrapMean(1));
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/task_pool.h"

namespace tavi {

struct Interval {
  double low = 0;
  double high = 0;
};

/// What a statistic is of: the sums of one draw's units, value by value
/// (`width` sums). A statistic is called with them and the number of units
/// drawn, and gives its value, or nullopt when it has none for the draw (a
/// return without a ticket staked): such draws are left out.
using BootstrapSums = std::span<const double>;

class Bootstrap {
 public:
  /// The resamples of the intervals unless a caller has reasons of its own.
  static constexpr int kResamples = 1000;

  /// A bootstrap over units of `width` values each.
  explicit Bootstrap(std::size_t width);

  /// Adds a unit: its name (which seeds the draws, so it names what the
  /// unit is, as "9505075 01" a race) and its `width` values.
  void add(std::string_view name, std::span<const double> values);
  void add(std::string_view name, std::initializer_list<double> values) {
    add(name, std::span<const double>(values.begin(), values.size()));
  }

  std::size_t units() const { return units_; }
  std::size_t width() const { return width_; }

  /// Draws the units `resamples` times and keeps the sums of every draw.
  /// Without a unit there is no draw. With a pool, blocks of draws run as
  /// its tasks: the same sums, bit for bit, on any number of threads.
  void resample(int resamples, TaskPool* pool = nullptr);

  /// The 95 % percentile interval of `statistic(sums, units)` over the
  /// draws; nullopt without a draw the statistic gives a value for.
  /// REQUIRES: resample() was called.
  template <typename Statistic>
  std::optional<Interval> interval(Statistic statistic) const {
    std::vector<double> values;
    values.reserve(draws_);
    for (std::size_t d = 0; d < draws_; ++d)
      if (std::optional<double> v = statistic(sumsOf(d), units_)) values.push_back(*v);
    return percentileInterval(std::move(values));
  }

  /// The interval of `a - b`, the two statistics taken on the same draws;
  /// draws for which either has no value are left out.
  template <typename A, typename B>
  std::optional<Interval> difference(A a, B b) const {
    return interval([&](BootstrapSums sums, std::size_t units) -> std::optional<double> {
      const std::optional<double> x = a(sums, units), y = b(sums, units);
      if (!x || !y) return std::nullopt;
      return *x - *y;
    });
  }

  /// The 2.5th and 97.5th percentiles of `values`: the values at ranks
  /// round(q (n - 1)) of the n sorted, from 0. nullopt without values.
  static std::optional<Interval> percentileInterval(std::vector<double> values);

 private:
  BootstrapSums sumsOf(std::size_t draw) const {
    return BootstrapSums(sums_.data() + draw * width_, width_);
  }

  std::size_t width_;
  std::size_t units_ = 0;
  std::vector<double> values_;  // unit by unit, `width_` each
  uint64_t seed_;
  std::size_t draws_ = 0;
  std::vector<double> sums_;  // draw by draw, `width_` each
};

/// The mean of value `column` of the units: a statistic for Bootstrap.
inline auto bootstrapMean(std::size_t column) {
  return [column](BootstrapSums sums, std::size_t units) -> std::optional<double> {
    if (units == 0) return std::nullopt;
    return sums[column] / static_cast<double>(units);
  };
}

/// The ratio of the sums of two values (payout over stake): nullopt when
/// the denominator's sum is 0.
inline auto bootstrapRatio(std::size_t numerator, std::size_t denominator) {
  return [numerator, denominator](BootstrapSums sums, std::size_t) -> std::optional<double> {
    if (sums[denominator] == 0) return std::nullopt;
    return sums[numerator] / sums[denominator];
  };
}

}  // namespace tavi
