// The model's likeliest combination of each bet on the sheet's page, from
// the day's combinations file (model/combinations.h), with what the day's
// payouts paid for it.
#pragma once

#include <string>
#include <string_view>

#include "report/race_day.h"

namespace tavi::report {

/// Gives each race of `day` the likeliest combination of each bet of the C
/// file's text (rank 1 of place, wide, exacta, trio and trifecta); a text
/// that does not read as the day's C file gives none.
void attachCombinations(RaceDay& day, std::string_view combinationFile);

/// The race's likeliest combinations as the page shows them, each with its
/// probability and, where the race's payouts pay it, what it paid:
/// "モデルの最有力: 複勝 7（71.2%）　…　三連単 7→3→11（1.1%）48,230円";
/// empty for a race without them.
std::string combinationsLine(const Race& race);

}  // namespace tavi::report
