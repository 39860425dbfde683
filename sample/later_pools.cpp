#include "sample/later_pools.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "payouts/pools_sold.h"
#include "payouts/takeout.h"

namespace tavi::sample {

namespace {

constexpr int kMaxField = 18;
constexpr double kLeast = 1e-12;  // the least chance a runner is given, so that logs stay finite

// A pool's money on each of its combinations, as chance^bias summed: the
// winning combinations' weights and the total.
// As in the win pool, a share of every pool (kEvenShare) is bet evenly on
// its combinations, so that no combination is left with next to nothing.
struct PoolTally {
  double total = 0;
  int combinations = 0;
  // For each winning combination: its weight and how many weigh more.
  std::vector<double> winning;
  std::vector<int> heavier;

  void add(double weight) {
    total += weight;
    ++combinations;
    for (std::size_t w = 0; w < winning.size(); ++w) heavier[w] += weight > winning[w];
  }
  /// The share of the pool on winning combination `at`.
  double share(std::size_t at) const {
    return (1 - kEvenShare) * winning[at] / total + kEvenShare / combinations;
  }
};

PayoutRow payoutRow(const std::string& race, BetType bet, std::array<int, 3> horses, long long yen,
                    int popularity) {
  PayoutRow row;
  row.race = race;
  row.bet = bet;
  row.first = horses[0];
  row.second = horses[1];
  row.third = horses[2];
  row.yen = yen;
  row.popularity = popularity;
  return row;
}

}  // namespace

std::vector<PayoutRow> laterPoolPayouts(const std::string& race,
                                        const std::vector<MarketRunner>& runners,
                                        const std::vector<double>& chances, int year, int month,
                                        int day) {
  std::vector<PayoutRow> rows;
  const std::size_t n = runners.size();
  if (n < 3 || n > kMaxField || chances.size() != n || !poolSold(Pool::kWide, year, month, day))
    return rows;
  const bool exactaAndTrio = poolSold(Pool::kExacta, year, month, day);
  const bool trifecta = poolSold(Pool::kTrifecta, year, month, day);

  // The runners of the first three places, by index.
  std::array<std::size_t, 3> placed{};
  for (std::size_t i = 0; i < n; ++i)
    if (runners[i].position >= 1 && runners[i].position <= 3)
      placed[static_cast<std::size_t>(runners[i].position - 1)] = i;
  // The public's chances of the places: the winner by w, the second among
  // the runners left by q = w^kPublicSecondPower, the third by r =
  // w^kPublicThirdPower.
  std::vector<double> w(n), q(n), r(n), after1(n), trifectaPower(n);
  double sumQ = 0, sumR = 0;
  for (std::size_t i = 0; i < n; ++i) {
    w[i] = std::max(chances[i], kLeast);
    q[i] = std::pow(w[i], kPublicSecondPower);
    r[i] = std::pow(w[i], kPublicThirdPower);
    sumQ += q[i];
    sumR += r[i];
  }
  for (std::size_t i = 0; i < n; ++i) {
    after1[i] = 1 / std::max(sumQ - q[i], kLeast);
    trifectaPower[i] = std::pow(r[i], kTrifectaBias);
  }
  // after2[i][j]: 1 / the third place's weights left once i and j are
  // placed. first2[i][j]: the trifecta weight of i first and j second, so
  // that the weight of i, j, k in that order is first2[i][j] *
  // trifectaPower[k].
  std::vector<double> after2(n * n, 0), first2(n * n, 0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      after2[i * n + j] = 1 / std::max(sumR - r[i] - r[j], kLeast);
      if (trifecta)
        first2[i * n + j] = std::pow(w[i] * q[j] * after1[i] * after2[i * n + j], kTrifectaBias);
    }
  auto harville = [&](std::size_t i, std::size_t j, std::size_t k) {
    return w[i] * q[j] * after1[i] * r[k] * after2[i * n + j];
  };

  // Harville's chance of every set of three among the first three (trio),
  // each of its orders weighed into the trifecta pool as it goes, and of
  // every pair to be among the first three (wide).
  std::array<std::size_t, 3> set = placed;
  std::sort(set.begin(), set.end());
  std::vector<double> top3Pair(n * n, 0), trioWeights;
  trioWeights.reserve(n * (n - 1) * (n - 2) / 6);
  double trioWinning = 0;
  PoolTally trifectaPool;
  trifectaPool.winning = {first2[placed[0] * n + placed[1]] * trifectaPower[placed[2]]};
  trifectaPool.heavier = {0};
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      for (std::size_t k = j + 1; k < n; ++k) {
        const double chance = harville(i, j, k) + harville(i, k, j) + harville(j, i, k) +
                              harville(j, k, i) + harville(k, i, j) + harville(k, j, i);
        top3Pair[i * n + j] += chance;
        top3Pair[i * n + k] += chance;
        top3Pair[j * n + k] += chance;
        trioWeights.push_back(std::pow(chance, kTrioBias));
        if (i == set[0] && j == set[1] && k == set[2]) trioWinning = trioWeights.back();
        if (!trifecta) continue;
        trifectaPool.add(first2[i * n + j] * trifectaPower[k]);
        trifectaPool.add(first2[i * n + k] * trifectaPower[j]);
        trifectaPool.add(first2[j * n + i] * trifectaPower[k]);
        trifectaPool.add(first2[j * n + k] * trifectaPower[i]);
        trifectaPool.add(first2[k * n + i] * trifectaPower[j]);
        trifectaPool.add(first2[k * n + j] * trifectaPower[i]);
      }
    }
  }
  auto number = [&](std::size_t i) { return runners[i].horseNumber; };
  auto rank = [](const PoolTally& pool, std::size_t at) { return pool.heavier[at] + 1; };

  // Wide: the three pairs of the first three share what the pool pays back
  // beyond their stakes, a third each.
  {
    PoolTally pool;
    const std::array<std::pair<std::size_t, std::size_t>, 3> pairs = {
        {{placed[0], placed[1]}, {placed[0], placed[2]}, {placed[1], placed[2]}}};
    for (const auto& [a, b] : pairs) {
      pool.winning.push_back(std::pow(top3Pair[std::min(a, b) * n + std::max(a, b)], kWideBias));
      pool.heavier.push_back(0);
    }
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) pool.add(std::pow(top3Pair[i * n + j], kWideBias));
    double stakes = 0;
    for (std::size_t p = 0; p < pairs.size(); ++p) stakes += pool.share(p);
    const double profit = 1 - takeoutOf(Pool::kWide, year, month, day) - stakes;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      const double share = pool.share(p);
      int lo = number(pairs[p].first), hi = number(pairs[p].second);
      if (lo > hi) std::swap(lo, hi);
      rows.push_back(payoutRow(race, BetType::kWide, {lo, hi, 0},
                               roundedPayout(100 * (1 + profit / 3 / share)), rank(pool, p)));
    }
  }
  if (exactaAndTrio) {
    PoolTally pool;
    const std::size_t a = placed[0], b = placed[1];
    pool.winning = {std::pow(w[a] * q[b] * after1[a], kExactaBias)};
    pool.heavier = {0};
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) pool.add(std::pow(w[i] * q[j] * after1[i], kExactaBias));
    const double payback = 1 - takeoutOf(Pool::kExacta, year, month, day);
    rows.push_back(payoutRow(race, BetType::kExacta, {number(a), number(b), 0},
                             roundedPayout(100 * payback / pool.share(0)), rank(pool, 0)));
  }
  if (exactaAndTrio) {
    PoolTally pool;
    pool.winning = {trioWinning};
    pool.heavier = {0};
    for (double weight : trioWeights) pool.add(weight);
    std::array<int, 3> horses = {number(set[0]), number(set[1]), number(set[2])};
    std::sort(horses.begin(), horses.end());
    const double payback = 1 - takeoutOf(Pool::kTrio, year, month, day);
    rows.push_back(payoutRow(race, BetType::kTrio, horses,
                             roundedPayout(100 * payback / pool.share(0)), rank(pool, 0)));
  }
  if (trifecta) {
    const PoolTally& pool = trifectaPool;
    const double payback = 1 - takeoutOf(Pool::kTrifecta, year, month, day);
    rows.push_back(payoutRow(race, BetType::kTrifecta,
                             {number(placed[0]), number(placed[1]), number(placed[2])},
                             roundedPayout(100 * payback / pool.share(0)), rank(pool, 0)));
  }
  return rows;
}

}  // namespace tavi::sample
