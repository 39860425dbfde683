#include "sample/market.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavi::sample {

namespace {

constexpr int kBrackets = 8;
// Place bets pay the first three of a field of 8 and more, the first two
// of 5 to 7; smaller fields have none. Bracket quinellas need 9 runners.
constexpr int kThreePlacesFrom = 8;
constexpr int kTwoPlacesFrom = 5;
constexpr int kBracketQuinellaFrom = 9;

// What a 100-yen ticket pays when `share` of the pool's bets are on it and
// `payback` of the pool is paid back: rounded down to 10 yen, at least 100.
long long payoutOf(double payback, double share) {
  const double yen = 100 * payback / share;
  const long long tens = static_cast<long long>(std::floor(yen / 10));
  return std::max(100LL, 10 * tens);
}

// 1 for the largest of `shares`, ties by the earlier index.
std::vector<int> popularities(const std::vector<double>& shares) {
  std::vector<std::size_t> order(shares.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return shares[a] > shares[b]; });
  std::vector<int> rank(shares.size());
  for (std::size_t r = 0; r < order.size(); ++r) rank[order[r]] = static_cast<int>(r) + 1;
  return rank;
}

// The chance of each runner to finish in the first `places` (1 to 3), by
// Harville's formula from the win shares.
std::vector<double> placeChances(const std::vector<double>& w, int places) {
  const std::size_t n = w.size();
  std::vector<double> chance(w);
  if (places < 2) return chance;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const double firstJ = w[j];
      chance[i] += firstJ * w[i] / (1 - w[j]);
      if (places < 3) continue;
      for (std::size_t k = 0; k < n; ++k) {
        if (k == i || k == j) continue;
        chance[i] += firstJ * w[k] / (1 - w[j]) * w[i] / (1 - w[j] - w[k]);
      }
    }
  }
  return chance;
}

double pairChance(double a, double b) { return a * b / (1 - a) + a * b / (1 - b); }

PayoutRow row(const std::string& race, BetType bet, int first, int second, long long yen,
              int popularity) {
  PayoutRow r;
  r.race = race;
  r.bet = bet;
  r.first = std::min(first, second == 0 ? first : second);
  r.second = second == 0 ? 0 : std::max(first, second);
  r.yen = yen;
  r.popularity = popularity;
  return r;
}

}  // namespace

double formFigure(const std::vector<PastReading>& past, double todayAdjustment) {
  double sum = 0;
  double weights = 0;
  double weight = 1;
  for (const PastReading& race : past) {
    const double reading = kTimeShare * race.againstPar + (1 - kTimeShare) * race.behindWinner;
    sum += weight * (reading + race.classAdjustment - todayAdjustment);
    weights += weight;
    weight *= kRecencyWeight;
  }
  return sum / weights;
}

std::vector<double> publicWinShares(const std::vector<MarketRunner>& runners, int distance,
                                    Random& random) {
  const std::size_t n = runners.size();
  if (n == 0) return {};
  const double km = distance / 1000.0;
  // The public's view, per 1000 m: what it reads, with its own error.
  std::vector<double> view;
  double mean = 0;
  for (const MarketRunner& runner : runners) {
    view.push_back(runner.readTenths / km + kPublicNoise * random.normal());
    mean += view.back();
  }
  mean /= static_cast<double>(n);
  double spread = 0;
  for (double v : view) spread += (v - mean) * (v - mean);
  spread /= static_cast<double>(n);
  // It knows its views are off by kPublicError: it draws each towards the
  // field's mean by the share of the spread that is the runners' own, and
  // is that much less sure of it (if a little surer than that warrants).
  const double own = std::max(spread - kPublicError * kPublicError, kLeastOwnSpread * spread);
  const double weight = spread > 0 ? own / spread : 0;
  const double unsure = kPublicSureness * std::sqrt(kPublicError * kPublicError * weight +
                                                    kNoiseSpread * kNoiseSpread);
  // Its chances: how often each wins kPublicRaces races run in its mind.
  std::vector<int> wins(n, 0);
  for (int race = 0; race < kPublicRaces; ++race) {
    std::size_t best = 0;
    double bestTime = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double time = mean + weight * (view[i] - mean) + unsure * random.normal();
      if (i == 0 || time < bestTime) {
        best = i;
        bestTime = time;
      }
    }
    ++wins[best];
  }
  // The bias: a share of the money goes evenly on every runner, so the
  // longshots are overbet and the favourites pay more than their chance.
  std::vector<double> shares;
  for (int w : wins)
    shares.push_back((1 - kEvenShare) * w / kPublicRaces + kEvenShare / static_cast<double>(n));
  return shares;
}

std::vector<PayoutRow> racePayouts(const std::string& race,
                                   const std::vector<MarketRunner>& runners,
                                   const std::vector<double>& winShares) {
  const int n = static_cast<int>(runners.size());
  std::vector<PayoutRow> rows;
  if (n == 0) return rows;
  std::vector<std::size_t> byFinish(runners.size());
  std::iota(byFinish.begin(), byFinish.end(), 0);
  std::sort(byFinish.begin(), byFinish.end(), [&](std::size_t a, std::size_t b) {
    return runners[a].position < runners[b].position;
  });
  const std::vector<int> winPopularity = popularities(winShares);
  std::vector<long long> odds;
  for (double w : winShares) odds.push_back(payoutOf(1 - kWinTakeout, w));

  const std::size_t first = byFinish[0];
  rows.push_back(
      row(race, BetType::kWin, runners[first].horseNumber, 0, odds[first], winPopularity[first]));

  const int places = n >= kThreePlacesFrom ? 3 : n >= kTwoPlacesFrom ? 2 : 0;
  if (places > 0) {
    // Each runner's share of the place pool is its chance to be placed as
    // the public sees it (and the even share); the pool less the takeout and the stakes on the
    // placed runners is shared equally among them.
    std::vector<double> share = placeChances(winShares, places);
    for (double& s : share) s = (1 - kEvenShare) * s / places + kEvenShare / n;
    const std::vector<int> placePopularity = popularities(share);
    double placedStakes = 0;
    for (int p = 0; p < places; ++p) placedStakes += share[byFinish[static_cast<std::size_t>(p)]];
    const double profit = (1 - kPlaceTakeout) - placedStakes;
    for (int p = 0; p < places; ++p) {
      const std::size_t i = byFinish[static_cast<std::size_t>(p)];
      const long long yen = payoutOf(1 + profit / places / share[i], 1);
      rows.push_back(
          row(race, BetType::kPlace, runners[i].horseNumber, 0, yen, placePopularity[i]));
    }
  }

  if (n >= 2) {
    const std::size_t second = byFinish[1];
    if (n >= kBracketQuinellaFrom) {
      std::vector<double> bracketShare(kBrackets * kBrackets, 0);
      auto cell = [](int a, int b) {
        return static_cast<std::size_t>((std::min(a, b) - 1) * kBrackets + std::max(a, b) - 1);
      };
      for (std::size_t a = 0; a < runners.size(); ++a)
        for (std::size_t b = a + 1; b < runners.size(); ++b)
          bracketShare[cell(runners[a].bracket, runners[b].bracket)] +=
              pairChance(winShares[a], winShares[b]);
      // The even share goes evenly on the bracket pairs that can come in.
      int open = 0;
      for (double& s : bracketShare) open += s > 0;
      for (double& s : bracketShare)
        if (s > 0) s = (1 - kEvenShare) * s + kEvenShare / open;
      const std::size_t won = cell(runners[first].bracket, runners[second].bracket);
      rows.push_back(row(race, BetType::kBracketQuinella, runners[first].bracket,
                         runners[second].bracket, payoutOf(1 - kQuinellaTakeout, bracketShare[won]),
                         popularities(bracketShare)[won]));
    }
    std::vector<double> pairShare;
    std::size_t won = 0;
    for (std::size_t a = 0; a < runners.size(); ++a) {
      for (std::size_t b = a + 1; b < runners.size(); ++b) {
        if ((a == first && b == second) || (a == second && b == first)) won = pairShare.size();
        pairShare.push_back((1 - kEvenShare) * pairChance(winShares[a], winShares[b]) +
                            kEvenShare / (n * (n - 1) / 2));
      }
    }
    rows.push_back(row(race, BetType::kQuinella, runners[first].horseNumber,
                       runners[second].horseNumber, payoutOf(1 - kQuinellaTakeout, pairShare[won]),
                       popularities(pairShare)[won]));
  }

  std::vector<std::size_t> byNumber(runners.size());
  std::iota(byNumber.begin(), byNumber.end(), 0);
  std::sort(byNumber.begin(), byNumber.end(), [&](std::size_t a, std::size_t b) {
    return runners[a].horseNumber < runners[b].horseNumber;
  });
  for (std::size_t i : byNumber)
    rows.push_back(row(race, BetType::kOdds, runners[i].horseNumber, 0, odds[i], winPopularity[i]));
  return rows;
}

}  // namespace tavi::sample
