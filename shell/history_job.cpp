#include "shell/history_job.h"

#include <cstdio>
#include <optional>

#include "common/clock.h"
#include "common/day_reader.h"
#include "common/host_output.h"
#include "common/lha_archive.h"
#include "common/paths.h"
#include "common/progress_bar.h"
#include "database/database_import.h"
#include "history/history.h"
#include "model/probability_stage.h"
#include "shell/batch.h"
#include "shell/main_menu.h"

namespace tavi {

HistoryStages menuDayStages() {
  std::vector<Stage> predict = menuStagesOf(1);
  // Removed by function address wherever it stands in the menu's list; the other stages keep their
  // order.
  std::erase(predict, &writeWinProbabilities);
  return {predict, menuStagesOf(3), menuStagesOf(4)};
}

namespace {

// The run's days as a bar on standard error, the skipped days above it.
class DaysProgress : public HistoryProgress {
 public:
  explicit DaysProgress(Clock& clock) : bar_(stderr, clock) {}
  void beforeDay(int done, int total, std::string_view code) override {
    bar_.show(done, total, code);
  }
  void afterDay(int done, int total) override { bar_.show(done, total, {}); }
  void message(std::string_view utf8Line) override {
    bar_.message("tavirune: " + std::string(utf8Line));
  }
  void finished() override { bar_.clear(); }

 private:
  ProgressBar bar_;
};

// --database: each day goes into the database once its jobs have run, from
// the archive as the run decoded it.
class DatabaseFiller : public HistoryObserver {
 public:
  explicit DatabaseFiller(db::ImportSession& session) : session_(session) {}
  void afterDay(const Drive& drive, const DecodedDay& day) override {
    // Asked first, so that an unchanged day costs neither the decoding of the jockey archive nor
    // an import.
    if (!session_.dayChanged(drive, day.code)) return;
    if (session_.needsJockeyArchive())
      session_.useJockeyArchive(readLhaArchive(drive, kJockeyArchivePath));
    session_.importDay(drive, day);
  }
  void finished(const Drive& drive) override {
    // If no day was imported, the jockey archive may still be wanted here, before the tables go
    // in.
    if (session_.needsJockeyArchive())
      session_.useJockeyArchive(readLhaArchive(drive, kJockeyArchivePath));
    session_.importTables(drive);
  }

 private:
  db::ImportSession& session_;
};

}  // namespace

int runHistoryJob(const JobContext& context, const JobArgs& args) {
  const Drive& drive = context.drive;
  HistoryOptions options;
  options.predict = args.has("--predict");
  options.model = args.has("--model");
  options.dryRun = args.has("--dry-run");
  options.databasePath = args.value("--database");
  options.from = args.value("--from");
  options.to = args.value("--to");
  options.workers = workersOfThreads(args.count("--threads", 0));
  options.groupDays = args.count("--sync-days", options.groupDays);
  // The day's probabilities are the job's own (--model), never MODEL.DAT's.
  HistoryStages stages = menuDayStages();
  SystemClock clock;
  // The job's one pool of threads, shared by the days and the database.
  TaskPool pool(resolvedWorkers(options.workers));
  options.pool = &pool;
  std::optional<db::ImportSession> session;
  std::optional<DatabaseFiller> filler;
  // A dry run refuses what the run would refuse (the session checks its own).
  if (args.has("--database") && options.dryRun) checkHostOutput(drive, options.databasePath);
  if (args.has("--database") && !options.dryRun) {
    db::ImportOptions database;
    database.databasePath = args.value("--database");
    database.wait = context.wait;
    database.pool = &pool;
    db::ImportProgress told;
    told.message = [](std::string_view line) {
      std::fprintf(stderr, "tavirune: database: %.*s\n", static_cast<int>(line.size()),
                   line.data());
    };
    session.emplace(drive, database, clock, told);
    if (session->busy()) return kExitDriveBusy;
    options.observer = &filler.emplace(*session);
  }
  DaysProgress progress(clock);
  int status = runHistory(drive, options, stages, progress, stdout);
  if (session) session->printSummary(stdout);
  return status;
}

}  // namespace tavi
