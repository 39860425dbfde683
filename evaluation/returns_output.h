// The returns of the picks as people and scripts read them: a section of
// the evaluation's table, the object `returns` of its JSON and the payout
// columns of its CSV rows. The keys and columns are stable; docs/evaluation.md
// describes them.
#pragma once

#include <string>
#include <vector>

#include "common/csv.h"
#include "common/json_writer.h"
#include "evaluation/combination_figures.h"
#include "evaluation/returns.h"

namespace tavi {

/// Whose payouts the returns are, as the tables' headings say it: "the
/// sample's payouts (its own market, ...)", "mixed payouts (...)" or
/// "delivered payouts".
std::string payoutsSourceWords(const Returns& returns);

/// The section of the table: the returns of every bet over all races with
/// payouts and by month, course, class and field size, each with its
/// interval, then the days and races without payouts and the bad lines of
/// the payouts files. Empty when no day in the range has a payouts file.
std::string returnsTable(const Returns& returns, const std::vector<DayReturns>& days);

/// The object `returns` (without its key): the counts, `all` and the
/// groups, each bet with stake, payout, return, hits, races, hit_rate,
/// tickets, refunded and return_ci, and the races without payouts; with
/// `combinations`, by_bet_type: the model's likeliest combination of each bet.
void writeReturnsJson(JsonWriter& json, const Returns& returns, const std::vector<DayReturns>& days,
                      const CombinationFigures* combinations = nullptr);

/// Writes the columns added to each CSV row of a race block, after the others.
void writeReturnsCsvHeader(CsvWriter& csv);
/// Writes the values of those columns for a race (`race` null: a row that
/// is no race block).
void writeReturnsCsvFields(CsvWriter& csv, const RaceReturns* race);
/// The blend's value bets' stake and payout, the last columns of the row
/// (after the tickets'), as writeReturnsCsvFields writes a bet's.
void writeBlendCsvHeader(CsvWriter& csv);
void writeBlendCsvFields(CsvWriter& csv, const RaceReturns* race);

}  // namespace tavi
