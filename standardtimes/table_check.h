// Whether installing a derived table would help, before it is installed:
// the pars are derived from the first half of a range of days (by date),
// and the second half is then predicted and converted day by day, once with
// the current \TAVI\KTIME.DAT and once with the table that installing those
// pars would give, each from an empty BABA.DAT, on a copy of the drive's
// tables, sheets and work files held in memory. Nothing on the drive
// changes. The two are compared on the races both rank: the top pick's win
// rate of each, with the number of races, and the paired difference with
// its 95 % interval. The derived table never sees the days it is judged on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "common/numbers.h"
#include "history/history.h"

namespace tavi {

struct TableCheck {
  std::string lastOfFirstHalf;    // the halves part between two dates
  std::string firstOfSecondHalf;  // empty when the range holds one date only
  int races = 0;                  // races of the second half both tables rank
  int currentWins = 0;            // of them, won by the top pick with the current table
  int derivedWins = 0;            // with the derived table
  double differenceLow = 0, differenceHigh = 0;  // 95 % interval of derived - current rate
};

/// The halves of `codes` (in race day order): the index of the first day of
/// the second half, which begins at a new date, or codes.size() when the
/// days have one date.
std::size_t secondHalfStart(const std::vector<std::string>& codes);

/// Predicts the days of codes from `secondHalf` on with each table in turn,
/// as described above. `currentTable` and `derivedTable` are the lines of
/// the two tables without line ends. `stage`, when given, is told of each
/// pass as it begins (a line for the job's progress). Errors: RunError of
/// the drive's files.
TableCheck checkTables(const Drive& drive, const std::vector<std::string>& codes,
                       std::size_t secondHalf, const std::vector<Text>& currentTable,
                       const std::vector<Text>& derivedTable, const HistoryStages& stages,
                       const std::function<void(std::string_view)>& stage = {});

/// The check's lines for the report.
std::string tableCheckReport(const TableCheck& check);

}  // namespace tavi
