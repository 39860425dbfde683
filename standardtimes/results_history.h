// The winners of a range of race days, read from the days' archives in
// \JRA-VAN\ into memory: the work directory and every table stay as they
// are.
#pragma once

#include <string>
#include <vector>

#include "common/day_reader.h"
#include "common/drive.h"
#include "common/progress_bar.h"
#include "standardtimes/par_times.h"

namespace tavi {

struct ResultsHistory {
  std::vector<WinnerTime> winners;  // of the flat races that count, in day order
  int days = 0;                     // archives in the range
  int daysWithResults = 0;          // of them holding a readable results file
  int races = 0;                    // results records read
  int badTime = 0;                  // winners left out: a blank, zero or unreadable time
  int badDistance = 0;              // winners left out: a distance that is not a number
  int cutShort = 0;  // results files ending inside a record (that record is left out)
};

/// Reads the results of every day of `codes` (flatRaceWinner of each
/// record), keeping each winner's key, day, surface and time. Days without
/// an archive or a results file are counted in `days` only. `progress` is
/// told of each day as it begins and of the end. The archives are decoded
/// by `workers` threads ahead of the count (DayReader).
ResultsHistory readResultsHistory(const Drive& drive, const std::vector<std::string>& codes,
                                  const ProgressCallback& progress = {},
                                  int workers = kAutomaticWorkers);

}  // namespace tavi
