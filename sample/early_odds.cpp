/*
 * Perturbs the final shares, ranks the runners by the result and prices them from it; the vectors
 * run parallel by runner index until the last sort.
 */
#include "sample/early_odds.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "payouts/takeout.h"

namespace tavi::sample {

std::vector<OddsRow> earlyOdds(const std::string& race, const std::vector<int>& horseNumbers,
                               const std::vector<double>& finalShares, double winTakeout,
                               Random& random) {
  const std::size_t n = finalShares.size();
  std::vector<double> shares(n);
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    shares[i] = finalShares[i] * std::exp(kLateMoneySpread * random.normal());
    total += shares[i];
  }
  for (double& share : shares) share /= total;
  std::vector<std::size_t> byShare(n);
  std::iota(byShare.begin(), byShare.end(), 0);
  // Sorts indices, not shares, so that each rank can go back to its own runner; equal shares keep
  // their input order.
  std::stable_sort(byShare.begin(), byShare.end(),
                   [&](std::size_t a, std::size_t b) { return shares[a] > shares[b]; });
  std::vector<OddsRow> rows(n);
  for (std::size_t r = 0; r < n; ++r) rows[byShare[r]].popularity = static_cast<int>(r) + 1;
  for (std::size_t i = 0; i < n; ++i) {
    rows[i].race = race;
    rows[i].horse = horseNumbers[i];
    // With a share of 0.25 and a takeout of 0.2 this is 100 × 0.8 / 0.25 = 320 yen before
    // rounding.
    rows[i].yen = roundedPayout(100 * (1 - winTakeout) / shares[i]);
  }
  std::sort(rows.begin(), rows.end(),
            [](const OddsRow& a, const OddsRow& b) { return a.horse < b.horse; });
  return rows;
}

}  // namespace tavi::sample
