// The odds before the start of the sample world's races: the win pool as
// it stood some ten minutes before the off, when a bettor reads the odds
// and bets. The money still to come is the better informed (the stable's
// and the paddock's last word), so the final pool is the early one moved
// on by it: each runner's early share of the pool is its final share times
// exp(kLateMoneySpread × z), z standard normal and the same for no two
// runners, renormalised. The early odds are thus the final ones with an
// error of about kLateMoneySpread in their logarithm, and the final odds
// the better forecast. README.md has the measured figures.
#pragma once

#include <string>
#include <vector>

#include "odds/odds_file.h"
#include "sample/random.h"

namespace tavi::sample {

/// The spread of the logarithm of a runner's early share of the win pool
/// about its final share.
constexpr double kLateMoneySpread = 0.15;

/// The rows of the odds file of race `race` ("03") whose runners
/// `horseNumbers` hold `finalShares` of the final win pool: the early odds
/// (what 100 yen to win returns from the pool less `winTakeout`, rounded as
/// every payout is) and the early popularity, in horse number order.
std::vector<OddsRow> earlyOdds(const std::string& race, const std::vector<int>& horseNumbers,
                               const std::vector<double>& finalShares, double winTakeout,
                               Random& random);

}  // namespace tavi::sample
