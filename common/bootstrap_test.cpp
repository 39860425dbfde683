#include "common/bootstrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/task_pool.h"

namespace tavi {
namespace {

// Forty races of a payout (of 100 yen staked) from 0 to 390, by tens.
Bootstrap races(const std::string& prefix) {
  Bootstrap b(2);
  for (int i = 0; i < 40; ++i) b.add(prefix + std::to_string(i), {10.0 * i, 100.0});
  b.resample(Bootstrap::kResamples);
  return b;
}

TEST(Bootstrap, TheSameUnitsDrawTheSameIntervalAndOtherNamesOthers) {
  const Interval once = *races("9505075 ").interval(bootstrapRatio(0, 1));
  const Interval again = *races("9505075 ").interval(bootstrapRatio(0, 1));
  EXPECT_EQ(once.low, again.low);
  EXPECT_EQ(once.high, again.high);
  // The draws are fixed on every machine: these numbers move only when the
  // generator, the seed or the percentile rule does.
  EXPECT_DOUBLE_EQ(once.low, 1.585);
  EXPECT_DOUBLE_EQ(once.high, 2.3275);
  // The mean of 0 to 3.9 is 1.95, inside.
  EXPECT_LT(once.low, 1.95);
  EXPECT_GT(once.high, 1.95);

  const Interval other = *races("9506105 ").interval(bootstrapRatio(0, 1));
  EXPECT_NE(std::pair(other.low, other.high), std::pair(once.low, once.high));
}

// Every draw's sums, in the order drawn.
std::vector<double> drawn(Bootstrap& b, int resamples, TaskPool* pool) {
  b.resample(resamples, pool);
  std::vector<double> sums;
  b.interval([&](BootstrapSums s, std::size_t) -> std::optional<double> {
    sums.push_back(s[0]);
    sums.push_back(s[1]);
    return s[0];
  });
  return sums;
}

TEST(Bootstrap, EveryDrawIsTheSameOnAPoolOfAnySize) {
  Bootstrap b(2);
  for (int i = 0; i < 37; ++i) b.add("race " + std::to_string(i), {1.0 * i * i, 0.5 * i});
  for (int resamples : {1, 7, Bootstrap::kResamples}) {
    SCOPED_TRACE(resamples);
    const std::vector<double> alone = drawn(b, resamples, nullptr);
    ASSERT_EQ(alone.size(), 2u * resamples);
    for (int threads : {1, 3, 8}) {
      TaskPool pool(threads);
      EXPECT_EQ(drawn(b, resamples, &pool), alone) << threads << " threads";
    }
  }
}

TEST(Bootstrap, PercentilesAndDrawsWithoutAValue) {
  std::vector<double> ranks;
  for (int i = 999; i >= 0; --i) ranks.push_back(i);
  const Interval of1000 = *Bootstrap::percentileInterval(ranks);
  EXPECT_EQ(of1000.low, 25);  // as many below the low as above the high
  EXPECT_EQ(of1000.high, 974);
  const Interval ofOne = *Bootstrap::percentileInterval({0.8});
  EXPECT_EQ(ofOne.low, 0.8);
  EXPECT_EQ(ofOne.high, 0.8);
  EXPECT_FALSE(Bootstrap::percentileInterval({}).has_value());

  // A ratio without a denominator in any draw has no interval; nor has a
  // bootstrap without units.
  Bootstrap unstaked(2);
  unstaked.add("01", {0, 0});
  unstaked.add("02", {0, 0});
  unstaked.resample(100);
  EXPECT_FALSE(unstaked.interval(bootstrapRatio(0, 1)).has_value());
  Bootstrap empty(1);
  empty.resample(100);
  EXPECT_FALSE(empty.interval(bootstrapMean(0)).has_value());
}

TEST(Bootstrap, APairedDifferenceAllowsForWhatTheTwoShare) {
  // Two picks that win the same races but one: their rates, each drawn on
  // its own, spread widely, while their difference stays near 1/30.
  Bootstrap picks(2);
  for (int i = 0; i < 30; ++i) {
    const double a = i % 3 == 0 ? 1 : 0;
    picks.add("9505075 " + std::to_string(i), {a, i == 1 ? 1 : a});
  }
  picks.resample(Bootstrap::kResamples);
  const Interval rate = *picks.interval(bootstrapMean(0));
  const Interval difference = *picks.difference(bootstrapMean(1), bootstrapMean(0));
  EXPECT_GT(rate.high - rate.low, 0.25);
  EXPECT_GE(difference.low, 0);
  EXPECT_LE(difference.high, 3.0 / 30 + 1e-12);
}

}  // namespace
}  // namespace tavi
