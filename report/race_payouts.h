// The day's payouts on the sheet's page: each runner's final odds and
// popularity, and what each race's bets paid, from the payouts file of the
// day (payouts/payouts_file.h).
#pragma once

#include <string>

#include "payouts/payouts_file.h"
#include "report/race_day.h"

namespace tavi::report {

/// Puts the good rows of `payouts` into the races and runners of `day` by
/// race and horse number; a day without a file is left as it is.
void attachPayouts(RaceDay& day, const DayPayouts& payouts);

/// What a race's bets paid, as the page shows it: "単勝 7 350円（2番人気）
/// 複勝 7 140円 …"; empty for a race without paid rows.
std::string payoutsLine(const Race& race);

}  // namespace tavi::report
