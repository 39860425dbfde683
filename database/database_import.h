// The history database job: the drive's whole history written into an
// SQLite database, or brought up to date. Each race day is one transaction:
// its rows from the day archive, the jockey file, its sheet, betting file,
// probability file and payouts file; the tables KTIME.DAT and BABA.DAT and
// the jockey file are one each.
// A day whose files (by their SHA-256) are those it was imported from is
// left as it is, so a second run over an unchanged drive changes nothing; a
// day with a changed file has all its rows replaced. A run stopped at any
// point leaves every day whole or absent, and the next run completes it.
//
// The database file is locked (flock) for the run against a second writer;
// readers may query it meanwhile (WAL). A new database (an empty or missing
// file) is built beside it and takes its place whole at the end, so that a
// run stopped before leaves it empty.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/day_reader.h"
#include "common/drive.h"
#include "common/progress_bar.h"
#include "common/task_pool.h"
#include "database/day_rows.h"

namespace tavi::db {

struct ImportOptions {
  std::string databasePath;  // a host path
  std::string from;          // a meeting bound, or empty
  std::string to;
  bool wait = true;  // wait for another writer, else return kImportBusy
  /// The job's pool of threads (the rows of the days, the checkpoints);
  /// null: one of the import's own, of a thread per core.
  TaskPool* pool = nullptr;
};

/// Where an import into a new (empty) database file `path` builds it, to
/// rename it to `path` when done.
inline std::string buildingPathOf(const std::string& path) { return path + "-new"; }

/// Exit status of a run that found the database locked by another writer.
inline constexpr int kImportBusy = 3;

/// Told how the run goes.
struct ImportProgress {
  ProgressCallback days;  // before each day, at the end and at the stage after it
  std::function<void(std::string_view utf8)> message;  // a line to show (waiting, a damaged day)
  std::function<void()> finished;                      // the run is done, before its summary
};

/// What a run did, for its summary.
struct ImportSummary {
  int days = 0;            // in the range
  int imported = 0;        // written anew
  int unchanged = 0;       // left as they were
  int damaged = 0;         // archives that could not be read whole, imported without races
  int tablesImported = 0;  // KTIME.DAT, BABA.DAT, the jockey file written anew
  long long races = 0, runners = 0, results = 0, refused = 0;  // rows written, records left out
};

/// An import in progress, for a job that reads the days itself (the history
/// job fills the database as it goes): the database locked and open for the
/// run. Days are asked for one by one in race day order; the tables last.
class ImportSession {
 public:
  /// Takes the lock of the database (waiting for it when options.wait, else
  /// busy() is true and nothing else is done) and opens the database.
  /// Errors as importHistory.
  ImportSession(const Drive& drive, const ImportOptions& options, Clock& clock,
                const ImportProgress& progress);
  ~ImportSession();
  ImportSession(const ImportSession&) = delete;
  ImportSession& operator=(const ImportSession&) = delete;

  bool busy() const;
  /// True when the database held no day when opened (a new one).
  bool noDaysStored() const;

  /// True when the day's files (archive, sheet, betting file, jockey file)
  /// are not those it was imported from; importDay then imports it.
  bool dayChanged(const Drive& drive, const std::string& code);
  /// True while the jockey file's names are needed and not yet read.
  bool needsJockeyArchive() const;
  /// Takes the jockey file's names (and imports the file where it changed)
  /// from its decoded archive, before the first day.
  void useJockeyArchive(const LhaArchiveData& archive);
  /// Imports a day that dayChanged found changed, from its decoded archive
  /// (with the members' bytes) and its sheet and betting file on `drive`, in
  /// one transaction. A day it did not find changed is left alone. The
  /// day's files are read here; its rows are made and written behind the
  /// caller, in the order the days come, and a failure of that is thrown by
  /// a later importDay or by importTables.
  void importDay(const Drive& drive, const DecodedDay& day);
  /// KTIME.DAT and BABA.DAT where they changed, each in one transaction,
  /// after everything queued before; returns when all is written and a new
  /// database is in its file's place. A session ended before it leaves a
  /// new database's file as it was.
  void importTables(const Drive& drive);

  /// What the run did, once what is queued is written (or has failed).
  const ImportSummary& summary() const;
  void printSummary(std::FILE* out) const;

 private:
  struct State;
  // The database opened, after the lock is taken.
  void open(const Drive& drive, Clock& clock);
  void say(const std::string& line) const;

  ImportOptions options_;
  Clock& clock_;
  ImportProgress progress_;
  double start_;
  std::unique_ptr<State> state_;
};

/// Runs the job. The summary goes to `out`. Returns 0, or kImportBusy when
/// the database is locked and `options.wait` is false.
/// Errors (RunError): 53 when \JRA-VAN\ is missing; 64, 75 or 76 when the
/// file cannot be an output (checkHostOutput of host_output.h: one of the
/// drive's own files, the lock file among them, a directory, a missing
/// directory), before anything is made; 57 when the file is no
/// SQLite database, another program's or of a newer schema (nothing is
/// changed then), or SQLite fails; 61 when the disk is full.
/// REQUIRES: from and to are empty or meeting bounds.
int importHistory(const Drive& drive, const ImportOptions& options, Clock& clock,
                  const ImportProgress& progress, std::FILE* out, ImportSummary* summary = nullptr);

}  // namespace tavi::db
