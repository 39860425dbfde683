// The standard-times job: a standard-time table made from the winners of a
// range of race days (results_history.h, par_times.h), compared with the
// current \TAVI\KTIME.DAT, written to a file of its own or installed in
// place of the current table.
#pragma once

#include <optional>
#include <string>

#include "common/drive.h"
#include "common/run_error.h"
#include "history/history.h"
#include "standardtimes/results_history.h"

namespace tavi {

struct StandardTimesRequest {
  std::string from, to;  // meeting bounds (isMeetingBound); empty: open
  int minRaces = 3;      // winners a key needs for a par of its own
  int minWinners = 10;   // winners a par needs to replace or add a key of the table
  /// Derive from the first half of the range only and predict the second
  /// half with the current and the derived table (table_check.h); nothing is
  /// written. Needs `stages`.
  bool check = false;
  HistoryStages stages;
  std::string outPath;        // a host path to write the table to (writeHostOutput); empty: none
  bool install = false;       // replace \TAVI\KTIME.DAT, keeping it as a numbered backup
  ProgressCallback progress;  // told of each day read
  int workers = kAutomaticWorkers;  // threads decoding the archives ahead (DayReader)
};

struct StandardTimesOutcome {
  int status = 0;      // 0 done; 1 no results in the range or a file that could not be written
  std::string report;  // the summary, and the comparison when nothing is written
  std::string error;   // why the status is 1
  std::optional<RunError> runError;  // the run-time error behind it, when one was
};

/// Runs the job. The new table is the current one with the keys whose pars
/// rest on at least minWinners winners of their own replaced or added (a
/// filled par rests on fewer than minRaces). With neither an output path nor install, nothing
/// is written and the report compares the new table with the current one.
/// With install, when a key changes, the current table is first kept as
/// KTIME.BAK (then KTIME.BA1, ...; no new backup when the newest one is the
/// same) and the new table replaces it in one piece; when none changes,
/// nothing is written. A range without any winner of a flat race is an
/// error and writes nothing; so is a drive without \JRA-VAN\ (RunError 53).
/// REQUIRES: request.from and request.to are empty or meeting bounds.
StandardTimesOutcome runStandardTimes(const Drive& drive, const StandardTimesRequest& request);

}  // namespace tavi
