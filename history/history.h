// The history job: every race day delivered into \JRA-VAN\, in race day
// order, through the same stages as the menu. For each day, with --predict,
// the prediction sheet and its betting file first (menu choices 1 and 3),
// made with BABA.DAT as it stands before the day's results; then, when the
// day's archive holds a results file, the day's results (choice 4). Each
// job of a day runs as the batch job of the same name would, with a file
// table, keyboard and screen of its own, so the files left are those of
// running the jobs one by one in that order.
//
// A day whose archive is damaged or unreadable is skipped whole, and so is
// the rest of a day whose job fails: the day is reported with its error
// number and message, the run goes on with the next day, and the exit
// status is 1 at the end. Ctrl-C (SIGINT) stops the run between two days,
// after the running day is done (a second Ctrl-C ends the program at once;
// every file is written in one piece either way).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/day_reader.h"
#include "common/drive.h"
#include "common/runtime.h"

namespace tavi {

/// Told of each day after its jobs ran (or it was skipped), with the day as
/// the run read it, its members' bytes included, and once after the last
/// day, on the drive the jobs ran on. A RunError it throws ends its part of
/// the run: the failure is told to the progress, the days go on without it,
/// and the exit status is 1.
class HistoryObserver {
 public:
  virtual ~HistoryObserver() = default;
  virtual void afterDay(const Drive& drive, const DecodedDay& day) = 0;
  virtual void finished(const Drive& drive) = 0;
};

/// The days whose files the job makes durable with one sync.
inline constexpr int kHistoryGroupDays = 32;

struct HistoryOptions {
  std::string from;  // first day of the run (a meeting bound); empty: the first day
  std::string to;    // last day of the run (a meeting bound); empty: the last day
  bool predict = false;
  /// With predict: each day's probabilities from the model of the days of
  /// the earlier dates (model/walk_forward.h), and \TAVI\MODEL.DAT at the
  /// end.
  bool model = false;
  bool dryRun = false;  // print the plan, write nothing
  /// The job's pool of threads, shared with the observer; null: a pool of
  /// the run's own, of `workers` threads.
  TaskPool* pool = nullptr;
  int workers = kAutomaticWorkers;      // the threads of the run's own pool
  HistoryObserver* observer = nullptr;  // told of every day (the database), or none
  std::string databasePath;           // the database the observer fills, for the plan; empty: none
  int groupDays = kHistoryGroupDays;  // days whose files are made durable together
};

/// The stages of the menu choices the job runs, as the menu runs them.
struct HistoryStages {
  std::vector<Stage> predict;  // choice 1
  std::vector<Stage> bets;     // choice 3
  std::vector<Stage> results;  // choice 4
};

/// Told how the run goes, day by day (the progress bar, tests).
class HistoryProgress {
 public:
  virtual ~HistoryProgress() = default;
  /// Before day `done` + 1 of `total`, meeting `code`.
  virtual void beforeDay(int done, int total, std::string_view code) = 0;
  /// After a day, done or skipped.
  virtual void afterDay(int done, int total) = 0;
  /// A line to show (a skipped day), while the bar may be standing.
  virtual void message(std::string_view utf8Line) = 0;
  /// The run has ended; the bar goes.
  virtual void finished() = 0;
};

/// Exit status of a run stopped by Ctrl-C.
inline constexpr int kExitHistoryStopped = 130;

/// Runs the job on `drive`. The plan (--dry-run) and the summary go to
/// `out`; skipped days are told to `progress` as they happen and listed in
/// the summary. Returns 0 when every day was done, 1 when a day was skipped
/// or \JRA-VAN\ is missing, kExitHistoryStopped when Ctrl-C stopped it.
/// REQUIRES: from and to are empty or meeting bounds (isMeetingBound).
int runHistory(const Drive& drive, const HistoryOptions& options, const HistoryStages& stages,
               HistoryProgress& progress, std::FILE* out);

}  // namespace tavi
