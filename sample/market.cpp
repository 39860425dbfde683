#include "sample/market.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "payouts/takeout.h"

namespace tavi::sample {

namespace {

constexpr int kBrackets = 8;
// Place bets pay the first three of a field of 8 and more, the first two
// of 5 to 7; smaller fields have none. Bracket quinellas need 9 runners.
constexpr int kThreePlacesFrom = 8;
constexpr int kTwoPlacesFrom = 5;
constexpr int kBracketQuinellaFrom = 9;

// What a 100-yen ticket pays when `share` of the pool's bets are on it and
// `payback` of the pool is paid back.
long long payoutOf(double payback, double share) { return roundedPayout(100 * payback / share); }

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

double formFigure(const std::vector<PastReading>& past, double todayAdjustment,
                  double todayAptitude) {
  double sum = 0;
  double weights = 0;
  double weight = 1;
  for (const PastReading& race : past) {
    const double reading =
        kTimeShare * (race.againstPar - race.going) + (1 - kTimeShare) * race.behindWinner;
    sum +=
        weight * (reading - race.aptitude + race.classAdjustment - todayAdjustment + race.matured);
    weights += weight;
    weight *= kRecencyWeight;
  }
  return sum / weights + todayAptitude;
}

MarketRunner publicView(double trainingPerKm, const double* formPerKm, int readings) {
  MarketRunner runner;
  if (formPerKm == nullptr || readings < 1) {
    runner.viewPerKm = trainingPerKm;
    runner.viewError = kTrainingError;
    return runner;
  }
  // The form figure averages the races' errors by their weights, and the
  // horse has changed since.
  double weights = 0, squares = 0, weight = 1;
  for (int k = 0; k < readings; ++k) {
    weights += weight;
    squares += weight * weight;
    weight *= kRecencyWeight;
  }
  const double form =
      kReadingError * kReadingError * squares / (weights * weights) + kFormDrift * kFormDrift;
  const double training = kTrainingError * kTrainingError;
  runner.viewPerKm = (training * *formPerKm + form * trainingPerKm) / (form + training);
  runner.viewError = std::sqrt(form * training / (form + training));
  return runner;
}

std::vector<double> publicWinChances(const std::vector<MarketRunner>& runners) {
  const std::size_t n = runners.size();
  if (n == 0) return {};
  double mean = 0, errors = 0;
  for (const MarketRunner& r : runners) {
    mean += r.viewPerKm;
    errors += r.viewError * r.viewError;
  }
  mean /= static_cast<double>(n);
  errors /= static_cast<double>(n);
  double spread = 0;
  for (const MarketRunner& r : runners) spread += (r.viewPerKm - mean) * (r.viewPerKm - mean);
  spread /= static_cast<double>(n);
  // What of the field's spread is the runners' own: the spread less the
  // errors, at least a tenth of it.
  constexpr double kLeastOwnShare = 0.1;
  const double own = std::max(spread - errors, kLeastOwnShare * spread);
  std::vector<double> centre(n), sd(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double error = runners[i].viewError * runners[i].viewError;
    const double w = own + error > 0 ? own / (own + error) : 0;
    centre[i] = runners[i].certainPerKm + mean + w * (runners[i].viewPerKm - mean);
    sd[i] = std::sqrt(w * error + kNoiseSpread * kNoiseSpread);
  }
  // P(runner i is the fastest) = the integral over the time t of its
  // density times every other runner's chance to be slower, S_j(t): the
  // trapezoidal rule on one grid of times for the whole field, whose step is
  // three quarters of the least spread, so that each S_j is worked out once
  // a point and the product of the others is that of all over S_i. For so
  // smooth an integrand the rule is exact to far below the 10-yen rounding.
  constexpr double kStepOfSpread = 0.75;
  constexpr double kReach = 6;  // spreads beyond the first and the last runner
  double low = centre[0] - kReach * sd[0], high = centre[0] + kReach * sd[0], least = sd[0];
  for (std::size_t i = 1; i < n; ++i) {
    low = std::min(low, centre[i] - kReach * sd[i]);
    high = std::max(high, centre[i] + kReach * sd[i]);
    least = std::min(least, sd[i]);
  }
  const double step = kStepOfSpread * least;
  const int points = static_cast<int>(std::ceil((high - low) / step)) + 1;
  std::vector<double> slower(n), chances(n, 0);
  for (int k = 0; k < points; ++k) {
    const double time = low + step * k;
    double all = 1;
    for (std::size_t j = 0; j < n; ++j) {
      slower[j] = 0.5 * std::erfc((time - centre[j]) / (sd[j] * std::sqrt(2.0)));
      all *= slower[j];
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (slower[i] <= 0) continue;
      const double z = (time - centre[i]) / sd[i];
      chances[i] += std::exp(-0.5 * z * z) / sd[i] * (all / slower[i]);
    }
  }
  double total = 0;
  for (double c : chances) total += c;
  for (double& c : chances) c /= total;
  return chances;
}

std::vector<double> marketWinShares(const std::vector<double>& chances) {
  std::vector<double> shares;
  double total = 0;
  for (double c : chances) {
    shares.push_back(std::pow(std::max(c, 1e-300), kMarketBias));
    total += shares.back();
  }
  const double n = static_cast<double>(shares.size());
  for (double& s : shares) s = (1 - kEvenShare) * s / total + kEvenShare / n;
  return shares;
}

std::vector<PayoutRow> racePayouts(const std::string& race,
                                   const std::vector<MarketRunner>& runners,
                                   const std::vector<double>& winShares, const Takeouts& takeouts) {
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
  for (double w : winShares) odds.push_back(payoutOf(1 - takeouts.win, w));

  const std::size_t first = byFinish[0];
  rows.push_back(
      row(race, BetType::kWin, runners[first].horseNumber, 0, odds[first], winPopularity[first]));

  const int places = n >= kThreePlacesFrom ? 3 : n >= kTwoPlacesFrom ? 2 : 0;
  if (places > 0) {
    // Each runner's share of the place pool is its chance to be placed by
    // the market's win shares; the pool less the takeout and the stakes on
    // the placed runners is shared equally among them.
    std::vector<double> share = placeChances(winShares, places);
    for (double& s : share) s /= places;
    const std::vector<int> placePopularity = popularities(share);
    double placedStakes = 0;
    for (int p = 0; p < places; ++p) placedStakes += share[byFinish[static_cast<std::size_t>(p)]];
    const double profit = (1 - takeouts.place) - placedStakes;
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
      const std::size_t won = cell(runners[first].bracket, runners[second].bracket);
      rows.push_back(row(race, BetType::kBracketQuinella, runners[first].bracket,
                         runners[second].bracket,
                         payoutOf(1 - takeouts.bracketQuinella, bracketShare[won]),
                         popularities(bracketShare)[won]));
    }
    std::vector<double> pairShare;
    std::size_t won = 0;
    for (std::size_t a = 0; a < runners.size(); ++a) {
      for (std::size_t b = a + 1; b < runners.size(); ++b) {
        if ((a == first && b == second) || (a == second && b == first)) won = pairShare.size();
        pairShare.push_back(pairChance(winShares[a], winShares[b]));
      }
    }
    rows.push_back(row(race, BetType::kQuinella, runners[first].horseNumber,
                       runners[second].horseNumber, payoutOf(1 - takeouts.quinella, pairShare[won]),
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
