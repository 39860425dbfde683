// A tally as people read it (a table of UTF-8 text) and as scripts read it
// (CSV, JSON); docs/tallies.md has the columns and fields.
#pragma once

#include <string>
#include <string_view>

#include "tally/start_reader.h"
#include "tally/tally_table.h"

namespace tavi::tally {

/// The run a table was made of, for the lines above it.
struct TallyRun {
  std::string from, to;  // the range of days; empty: not bounded
  TallyFilter filter;
  long long minStarts = 1;
  StartsRead read;
};

/// The 1st-2nd-3rd-others/starts record as the data service prints it,
/// each count right-aligned to `width` digits: "1383- 857- 628-1908/4776".
std::string placeRecord(const TallyCounts& counts, std::size_t width = 4);

/// The digits placeRecord needs for every row of the table and its total.
std::size_t recordWidth(const TallyTable& table);

/// What a row's key and label show in the table: the label when it begins
/// with the key, else both ("05 東京"). Shift-JIS.
Text shownLabel(const TallyRow& row);

/// Whose payouts the returns are: "sample", "delivered", "mixed"; "" when
/// no day has a payouts file.
std::string_view payoutsSourceKey(const StartsRead& read);
/// The same in words, for the table and the page: "the sample's payouts
/// (...)", "delivered payouts", ...; "" when no day has a payouts file.
std::string payoutsSourceWords(const StartsRead& read);

/// The table: a line of what was read, the rows, the total.
std::string tallyText(const TallyTable& table, const TallyRun& run);

/// A header line, one line a row, and the total as the row of key "total";
/// the last column says whose payouts the returns are.
std::string tallyCsv(const TallyTable& table, const StartsRead& read);

/// {"by": ..., "rows": [...], "total": {...}} with what was read.
std::string tallyJson(const TallyTable& table, const TallyRun& run);

}  // namespace tavi::tally
