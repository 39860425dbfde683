// The winners of a range of race days, read from the days' archives in
// \JRA-VAN\ into memory: the work directory and every table stay as they
// are.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "standardtimes/par_times.h"

namespace tavi {

/// The meeting codes of the day archives in \JRA-VAN\ (names of seven digits
/// with ".LZH", any case), sorted, from `from` on and up to `to`. A bound may
/// be shorter than a code and then compares with the code's first bytes:
/// "9504" to "9504" is every day of April 1995. An empty bound is open.
std::vector<std::string> meetingCodesInRange(const Drive& drive, std::string_view from,
                                             std::string_view to);

struct ResultsHistory {
  std::vector<WinnerTime> winners;  // of the flat races that count, in day order
  int days = 0;                     // archives in the range
  int daysWithResults = 0;          // of them holding a readable results file
  int races = 0;                    // results records read
  int badTime = 0;                  // winners left out: a blank, zero or unreadable time
  int badDistance = 0;              // winners left out: a distance that is not a number
  int cutShort = 0;  // results files ending inside a record (that record is left out)
};

/// Called after each day read, with the days read and the days in all.
using HistoryProgress = std::function<void(int done, int total)>;

/// Reads the results of every day of `codes` (flatRaceWinner of each
/// record), keeping each winner's key, day, surface and time. Days without
/// an archive or a results file are counted in `days` only.
ResultsHistory readResultsHistory(const Drive& drive, const std::vector<std::string>& codes,
                                  const HistoryProgress& progress = {});

}  // namespace tavi
