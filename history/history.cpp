#include "history/history.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/day_file_directory.h"
#include "common/day_reader.h"
#include "common/display.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/headless_system.h"
#include "common/host_path.h"
#include "common/keyboard.h"
#include "common/lha_archive.h"
#include "common/meeting_days.h"
#include "common/numbered_backup.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/screen.h"
#include "common/sjis.h"
#include "common/text.h"
#include "history/group_commit.h"
#include "history/memory_work_directory.h"
#include "history/stat_cache.h"
#include "history/stop_on_interrupt.h"
#include "model/blend.h"
#include "model/place_discount_history.h"
#include "model/sheet_chances.h"
#include "model/walk_forward.h"
#include "results/result_record.h"
#include "speedindex/table_cache.h"

namespace tavi {

namespace {

// Why a job or a day failed: the run-time error's number and context.
struct Failure {
  int number;
  std::string context;  // Shift-JIS

  std::string text() const {
    std::string text = "実行時エラー " + std::to_string(number);
    std::string cause = runErrorCause(number);
    if (!cause.empty()) text += ": " + cause;
    if (!context.empty()) text += " (" + toUtf8(context) + ")";
    return text;
  }
  std::string line(std::string_view code) const { return std::string(code) + ": " + text(); }
};

// What the run keeps from one job to the next so that none pays again for
// what an earlier one did: each archive decoded once (a day's for its look
// inside, its prediction and its results; the jockey archive while it stays
// the same) and the tables indexed once, with the lines appended since.
struct Memos {
  LhaMemo archives;
  TableCache tables;
  TableCache modelTables;  // the model's own, read by the task of its features
};

// One job of a day with a runtime of its own, as batch mode runs it: a
// file table, the answers typed ahead, a screen nobody sees.
class Job {
 public:
  /// The archives the job unpacks are decoded through `memos`, and the tables
  /// it reads are kept loaded in `tables`.
  Job(const Drive& drive, Memos& memos, std::string_view keys) : system_(drive) {
    system_.keyboard.type(keys);
    system_.commands.registerBuiltin("LHA", lhaCommandWith(memos.archives));
    system_.rt.tables = &memos.tables;
  }

  /// Runs `stages` in order. Throws RunError; the files are closed either way.
  void run(const std::vector<Stage>& stages) {
    try {
      for (Stage stage : stages) stage(system_.rt);
      system_.files.closeAll();
    } catch (const KeyboardClosed&) {
      system_.files.closeAllQuietly();
      throw RunError(kErrInputPastEnd, "the job asked for more input than was given");
    } catch (...) {
      system_.files.closeAllQuietly();
      throw;
    }
  }

  /// What the job's stages recorded of what they did.
  const StageOutcome& outcome() const { return system_.rt.outcome; }
  std::vector<std::string> writtenUnder(std::string_view directory) const {
    return system_.files.writtenUnder(directory);
  }

 private:
  HeadlessSystem system_;
};

// What the day's archive holds, looked at before any job of the day runs.
struct DayArchive {
  std::optional<Failure> unusable;  // missing, unreadable, no archive, too large
  std::optional<Failure> damaged;   // readable, with a member that is not
  bool hasResults = false;
};

// An archive that can be read at all goes to the day's jobs even with a
// damaged member, as the jobs run one by one do: each job fails only when
// the member it needs is the damaged one (the results when only their
// member is damaged), so a damaged archive runs its results job too.
DayArchive inspectArchive(const DecodedDay& day) {
  const std::string archive = meetingArchivePath(day.code);
  const LhaArchiveData& data = day.archive;
  DayArchive inspected;
  const LhaArchiveFault fault = lhaArchiveFault(archive, data);
  if (fault.number != 0 && !data.readable)
    inspected.unusable = Failure{fault.number, fault.context};
  else if (fault.number != 0)
    inspected.damaged = Failure{fault.number, fault.context};
  inspected.hasResults = day.member(jvResult::kFileName) != nullptr || inspected.damaged;
  return inspected;
}

// What the run did, for its summary.
struct RunCounts {
  int days = 0;
  int sheets = 0;
  int bettingFiles = 0;
  int linesAppended = 0;
  int withoutResults = 0;
  int probabilityFiles = 0;
  std::vector<std::string> skipped;  // one line each
  // The files of the days of a group, for a commit whose renames fail:
  // the host paths of the sheets and betting files, the days of the
  // probability files. Not kept once the group is added.
  std::vector<std::string> sheetPaths, bettingPaths, probabilityDays;

  /// Leaves out of the counts the files among `kept` (host paths of
  /// `drive`), which kept their earlier versions.
  void withoutFiles(const std::vector<std::string>& kept, const Drive& drive) {
    auto isKept = [&](const std::string& path) {
      return std::find(kept.begin(), kept.end(), path) != kept.end();
    };
    sheets -= static_cast<int>(std::count_if(sheetPaths.begin(), sheetPaths.end(), isKept));
    bettingFiles -=
        static_cast<int>(std::count_if(bettingPaths.begin(), bettingPaths.end(), isKept));
    for (const std::string& code : probabilityDays) {
      const std::optional<std::string> p = drive.hostPath(probabilitiesPath(code));
      const std::optional<std::string> q = drive.hostPath(pairsPath(code));
      if ((p && isKept(*p)) || (q && isKept(*q))) --probabilityFiles;
    }
  }

  void add(RunCounts&& group) {
    days += group.days;
    sheets += group.sheets;
    bettingFiles += group.bettingFiles;
    linesAppended += group.linesAppended;
    withoutResults += group.withoutResults;
    probabilityFiles += group.probabilityFiles;
    for (std::string& line : group.skipped) skipped.push_back(std::move(line));
    group = RunCounts{};
  }
};

constexpr int kSheetFile = 1;  // the file number a sheet is read under

// The sheet name ("H9505075") of a sheet's host path.
std::string sheetNameOf(const std::string& hostPath) {
  return sheetNameOfFile(std::string(hostPathName(hostPath)));
}

// The P and Q files of the days run since they were last written. The texts
// of each sheet's are made as a task of the pool once the fit of its date
// has ended, while the run goes on, and written here, in day order, before
// anything looks at them: before the observer is told of a day, before a
// group of days is committed, and at the end. Without threads they are
// made at once.
class WaitingProbabilities {
 public:
  explicit WaitingProbabilities(TaskPool& pool) : pool_(pool) {}
  ~WaitingProbabilities() {
    for (const Sheet& sheet : waiting_) sheet.chances.dropOrWait();
  }
  WaitingProbabilities(const WaitingProbabilities&) = delete;
  WaitingProbabilities& operator=(const WaitingProbabilities&) = delete;

  /// The sheet of meeting `code`, open in `sheet` as kSheetFile (read
  /// whole at opening, so that its lines are read by the task), with the
  /// day's `races`, the coefficients of its date's model and the features
  /// of a runner the race card lacks.
  void add(std::string code, std::unique_ptr<FileTable> sheet, std::vector<ModelRace> races,
           const Task<LogitFit>& fit, const Features& newcomer) {
    Task<std::vector<RaceChances>> chances =
        pool_.after(fit, [sheet = std::move(sheet), races, fit, newcomer] {
          std::vector<Text> lines;
          while (!sheet->atEnd(kSheetFile)) lines.push_back(sheet->readLine(kSheetFile));
          sheet->close(kSheetFile);
          return sheetChances(readSheetBlocks(lines), races, fit.get(), newcomer);
        });
    waiting_.push_back({std::move(code), std::move(chances), std::move(races), fit});
  }

  /// Writes every file waiting, each day's market and blend from its odds
  /// before the start and the blend of its date (`blend`, which then takes
  /// the day's races). A day whose files cannot be written is told as
  /// skipped.
  void write(const Drive& drive, RunCounts& counts, HistoryProgress& progress,
             Recalibration& recalibration, BlendHistory& blend, PlaceDiscountHistory& discounts) {
    for (Sheet& sheet : waiting_) {
      try {
        std::vector<RaceChances> chances = sheet.chances.take();
        recalibration.beginDay(sheet.code);
        recalibrate(chances, recalibration.exponent());
        blend.beginDay(sheet.code);
        // The run writes no odds: their directory is listed once, not each day.
        if (!odds_) odds_.emplace(drive, kOddsDirectory);
        addMarket(chances, readDayOdds(*odds_, sheet.code, nullptr), blend.fit());
        discounts.beginDay(sheet.code);
        const ProbabilityTexts texts{
            probabilityFileText(sheet.code, chances), pairFileText(sheet.code, chances),
            combinationFileText(sheet.code, chances, discounts.discounts())};
        FileTable files(drive);
        writeProbabilityFiles(files, sheet.code, texts);
        ++counts.probabilityFiles;
        counts.probabilityDays.push_back(sheet.code);
        std::string error;
        if (auto rows = parseProbabilityFile(texts.probabilities, &error)) {
          blend.addDay(sheet.code, *rows, sheet.races);
          discounts.addDay(sheet.code, *rows, sheet.races);
        }
        recalibration.addDay(sheet.code, sheet.races, sheet.fit.get());
      } catch (const RunError& e) {
        counts.skipped.push_back(Failure{e.number(), e.context()}.line(sheet.code));
        progress.message("skipped " + counts.skipped.back());
      }
    }
    waiting_.clear();
  }

 private:
  struct Sheet {
    std::string code;
    Task<std::vector<RaceChances>> chances;
    std::vector<ModelRace> races;  // with their finishes, for the blend
    Task<LogitFit> fit;            // the model of the day's date
  };
  TaskPool& pool_;
  std::vector<Sheet> waiting_;
  std::optional<DayFileDirectory> odds_;  // \TAVI\ODDS\, listed at the first day written
};

// What the model takes of a day: its races with their features, and the
// day's own jockeys' records.
struct ModelDay {
  std::vector<ModelRace> races;
  JockeyRecords records;
};

// What a run with --model keeps besides the stages' memos: the model's
// history and the probability files waiting. A day's features are computed
// as a task of the pool while its sheet is made.
struct ModelRun {
  explicit ModelRun(TaskPool& jobPool)
      : pool(jobPool),
        walk(jobPool),
        recalibration(jobPool),
        blend(jobPool),
        discounts(jobPool),
        probabilities(jobPool) {}

  TaskPool& pool;
  WalkForward walk;
  Recalibration recalibration;
  BlendHistory blend;
  PlaceDiscountHistory discounts;
  WaitingProbabilities probabilities;
};

// Runs the jobs of one day; a failure ends the day.
std::optional<Failure> runDay(const Drive& drive, Memos& memos, const HistoryOptions& options,
                              const HistoryStages& stages, const DecodedDay& day, RunCounts& counts,
                              ModelRun* model) {
  const std::string_view code = day.code;
  DayArchive archive = inspectArchive(day);
  if (archive.unusable) return archive.unusable;
  // The stages unpack the archive through the memo, which has it decoded.
  if (day.decoded) memos.archives.keep(day.decoded);
  try {
    // Once a day, before its first job touches the drive, as batch mode
    // does before each job.
    refuseLinkedDirectories(drive);
    // The model's view of the day, with the tables as they stand before
    // its results.
    const DayFiles dayFiles = dayFilesOf(day);
    ModelDay modelDay;
    // With threads, the model's part of the day is computed while the sheet
    // is made.
    AwaitedTask<ModelDay> computing;
    if (model != nullptr) {
      model->walk.beginDay(code);
      FileTable files(drive);
      const StandardTimeTable& standardTimes = memos.modelTables.standardTimes(files);
      const TrackVariantTable& variants = memos.modelTables.trackVariants(files);
      const WalkForward& walk = model->walk;
      computing.task = model->pool.run([&walk, &dayFiles, &standardTimes, &variants] {
        ModelDay made{walk.racesOf(dayFiles, standardTimes, variants), {}};
        addJockeyRecords(dayFiles, made.records);
        return made;
      });
    }
    if (options.predict) {
      Job predict(drive, memos, std::string(code) + "\r");
      predict.run(stages.predict);
      if (computing.task.valid()) modelDay = computing.take();
      std::vector<std::string> sheets = predict.writtenUnder(kDataDirectory);
      counts.sheets += static_cast<int>(sheets.size());
      counts.sheetPaths.insert(counts.sheetPaths.end(), sheets.begin(), sheets.end());
      const std::optional<WalkForward::ComingModel> coming =
          model != nullptr && !sheets.empty() ? model->walk.comingModel() : std::nullopt;
      if (coming) {
        for (const std::string& sheet : sheets) {
          FileTable files(drive);
          const std::string name = sheetNameOf(sheet);
          auto opened = std::make_unique<FileTable>(drive);
          opened->openForReading(kSheetFile, sheetPath(name));
          model->probabilities.add(
              meetingCodeOfSheet(name), std::move(opened), modelDay.races, coming->fit,
              newcomerFeatures(memos.tables.standardTimes(files), memos.tables.trackVariants(files),
                               coming->jockeys));
        }
      }
      for (const std::string& sheet : sheets) {
        Job bets(drive, memos, sheetNameOf(sheet) + "\r");
        bets.run(stages.bets);
        const std::vector<std::string> written = bets.writtenUnder(kDataDirectory);
        counts.bettingFiles += static_cast<int>(written.size());
        counts.bettingPaths.insert(counts.bettingPaths.end(), written.begin(), written.end());
      }
    }
    if (computing.task.valid()) modelDay = computing.take();
    if (!archive.hasResults) {
      ++counts.withoutResults;
      return std::nullopt;
    }
    // The second Return answers the key wait of a results file without races.
    Job results(drive, memos, std::string(code) + "\r\r");
    results.run(stages.results);
    const StageOutcome::DayLine dayLine = results.outcome().dayLine;
    if (dayLine == StageOutcome::DayLine::kAppended || dayLine == StageOutcome::DayLine::kReplaced)
      ++counts.linesAppended;
    if (model != nullptr)
      model->walk.addRacedDay(code, modelDay.races, std::move(modelDay.records));
  } catch (const RunError& e) {
    return Failure{e.number(), e.context()};
  }
  return std::nullopt;
}

// The delivered days before the first of the run: a run that begins later
// than the first day (--from, a run resumed after a kill) gives its model
// these too, so that it has seen what a run from the first day had.
std::vector<std::string> daysBeforeRun(const std::vector<std::string>& delivered,
                                       const std::vector<std::string>& days) {
  if (days.empty()) return {};
  auto first = std::find(delivered.begin(), delivered.end(), days.front());
  return {delivered.begin(), first};
}

// The model takes the raced days of `earlier` as the run would have taken
// them: each day whose archive reads whole and has its results, with its
// features from the tables as they stand (a day's features read the track
// variants of earlier dates only) and the jockeys' records of the dates
// before it, and the fits of each new date. `next` is the run's first day.
// False when Ctrl-C stopped it.
bool takeEarlierDays(const Drive& drive, Memos& memos, const std::vector<std::string>& earlier,
                     const std::string& next, ModelRun& model, const StopOnInterrupt& stop) {
  DayReaderOptions readOptions;
  readOptions.pool = &model.pool;
  DayReader reader(drive, earlier, readOptions);
  DecodedDay day;
  std::size_t taken = 0;
  while (reader.next(&day)) {
    if (stop.asked()) return false;
    model.walk.beginDay(day.code);
    const DayArchive archive = inspectArchive(day);
    if (!archive.unusable && !archive.damaged && day.member(jvResult::kFileName) != nullptr) {
      const DayFiles dayFiles = dayFilesOf(day);
      FileTable files(drive);
      std::vector<ModelRace> races = model.walk.racesOf(
          dayFiles, memos.modelTables.standardTimes(files), memos.modelTables.trackVariants(files));
      JockeyRecords records;
      addJockeyRecords(dayFiles, records);
      // The recalibration and the blend take a day whose P file the run
      // wrote as that run took it: with the model of its date, and the
      // file's rows.
      std::string text, error;
      const std::optional<std::string> host = drive.hostPath(probabilitiesPath(day.code));
      const std::optional<WalkForward::ComingModel> coming = model.walk.comingModel();
      if (coming && host && drive.fileSystem().readFile(*host, &text) == 0)
        if (auto rows = parseProbabilityFile(text, &error, day.code)) {
          model.recalibration.beginDay(day.code);
          model.recalibration.exponent();
          model.recalibration.addDay(day.code, races, coming->fit.get());
          model.blend.beginDay(day.code);
          model.blend.fit();
          model.blend.addDay(day.code, *rows, races);
          model.discounts.beginDay(day.code);
          model.discounts.discounts();
          model.discounts.addDay(day.code, *rows, races);
        }
      model.walk.addRacedDay(day.code, races, std::move(records));
    }
    model.walk.expectDay(++taken < earlier.size() ? earlier[taken] : next);
  }
  return true;
}

void printPlan(const Drive& drive, const HistoryOptions& options,
               const std::vector<std::string>& days, std::FILE* out) {
  DayReaderOptions readOptions;
  readOptions.pool = options.pool;
  readOptions.workers = options.workers;
  readOptions.withData = false;
  DayReader reader(drive, days, readOptions);
  DecodedDay day;
  while (reader.next(&day)) {
    const std::string& code = day.code;
    DayArchive archive = inspectArchive(day);
    std::string line = code + ": ";
    if (archive.unusable) {
      line += "skipped; " + archive.unusable->text();
    } else {
      std::vector<std::string> jobs;
      if (options.predict) jobs.push_back("predict");
      if (options.predict && options.model) jobs.push_back("probabilities");
      if (options.predict) jobs.push_back("bets");
      if (archive.hasResults) jobs.push_back("results");
      if (!options.databasePath.empty()) jobs.push_back("database");
      for (std::size_t i = 0; i < jobs.size(); ++i) line += (i > 0 ? ", " : "") + jobs[i];
      if (jobs.empty()) line += "nothing";
      if (!archive.hasResults) line += "; no results file";
      // A job that needs the damaged member will fail.
      if (archive.damaged) line += "; " + archive.damaged->line(code).substr(code.size() + 2);
    }
    std::fprintf(out, "%s\n", line.c_str());
  }
  std::fprintf(out, "days: %zu\n", days.size());
  if (options.predict && options.model)
    std::fprintf(out,
                 "model: a day's probabilities once the days of earlier dates hold %d judged "
                 "races; then %.*s of all the days\n",
                 kMinimumRaces, static_cast<int>(kModelPath.size()), kModelPath.data());
  if (!options.databasePath.empty())
    std::fprintf(out, "database: %s, each day after its jobs; the tables after the last day\n",
                 options.databasePath.c_str());
}

}  // namespace

int runHistory(const Drive& drive, const HistoryOptions& options, const HistoryStages& stages,
               HistoryProgress& progress, std::FILE* out) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> days, delivered;
  try {
    delivered = listMeetingDays(drive);
    days = daysBetween(delivered, options.from, options.to);
  } catch (const RunError& e) {
    progress.message(Failure{e.number(), e.context()}.line("history"));
    return 1;
  }
  if (options.dryRun) {
    printPlan(drive, options, days, out);
    return 0;
  }

  // The files of the run are made durable a group of days at a time, the
  // answers of the disk to stat are kept for a day (the names of the
  // directories listed for the run: the drive is locked), and the work directory
  // is held in memory for the run and written out at its end; where it
  // cannot be, the run works on the disk as it is.
  GroupCommitFileSystem grouped(drive.fileSystem());
  StatCache stats(grouped);
  const Drive cachedDrive(stats, drive.root());
  std::optional<std::string> workHost =
      cachedDrive.hostPath(withoutClosingSeparator(kWorkDirectory));
  std::unique_ptr<MemoryWorkDirectory> work =
      workHost ? MemoryWorkDirectory::load(stats, *workHost) : nullptr;
  std::optional<Drive> inMemory;
  if (work) inMemory.emplace(*work, drive.root());
  const Drive& runDrive = inMemory ? *inMemory : cachedDrive;

  StopOnInterrupt stop;
  Memos memos;
  RunCounts counts;                 // of the days whose files are durable
  RunCounts group;                  // of the days since
  std::string groupFrom, lastCode;  // the first day of the group, the last day run
  std::optional<Failure> notDurable;
  // The days of the group whose files the last commit failed to make durable.
  std::string notDurableDays;
  // A commit whose sync was made but some of whose renames were not: the
  // rest of its group is on the disk, and the files named keep their
  // earlier versions.
  std::optional<Failure> notRenamed;
  std::string notRenamedFiles;
  auto commitGroup = [&](const std::string& through) {
    if (int err = grouped.commit(); err != 0) {
      const std::vector<std::string>& kept = grouped.notRenamed();
      if (kept.empty()) {
        notDurable = Failure{writeErrorNumber(err), std::string(kDataDirectory)};
        notDurableDays = groupFrom + " to " + through;
        return false;
      }
      notRenamed = Failure{writeErrorNumber(err), std::string(kDataDirectory)};
      for (const std::string& path : kept)
        notRenamedFiles += (notRenamedFiles.empty() ? "" : ", ") + path.substr(path.rfind('/') + 1);
      group.withoutFiles(kept, runDrive);
      counts.add(std::move(group));
      return false;
    }
    counts.add(std::move(group));
    return true;
  };
  const int total = static_cast<int>(days.size());
  bool stopped = false;
  DayReaderOptions readOptions;
  readOptions.workers = options.workers;
  readOptions.withData = options.observer != nullptr || options.model;
  readOptions.keepDecoded = true;
  // The run's one pool of threads: the days decoded ahead, the model's
  // features, fits and probability texts, and what the observer runs on it.
  std::optional<TaskPool> ownPool;
  TaskPool& pool =
      options.pool != nullptr ? *options.pool : ownPool.emplace(resolvedWorkers(options.workers));
  readOptions.pool = &pool;
  std::optional<ModelRun> modelRun;
  if (options.model) {
    modelRun.emplace(pool);
    const std::vector<std::string> earlier = daysBeforeRun(delivered, days);
    if (!earlier.empty()) {
      progress.message("model: the " + std::to_string(earlier.size()) + " days before " +
                       days.front() + " first");
      stopped = !takeEarlierDays(runDrive, memos, earlier, days.front(), *modelRun, stop);
    }
  }
  DayReader reader(runDrive, stopped ? std::vector<std::string>() : days, readOptions);
  HistoryObserver* observer = options.observer;
  bool observerFailed = false;
  // Runs a call of the observer; a failure ends the observer's part of the run.
  auto tell = [&](const std::function<void(HistoryObserver&)>& call) {
    if (observer == nullptr) return;
    try {
      call(*observer);
    } catch (const RunError& e) {
      progress.message(Failure{e.number(), e.context()}.line("database"));
      observer = nullptr;
      observerFailed = true;
    }
  };
  // Writes the probability files waiting.
  auto writeProbabilities = [&] {
    if (modelRun)
      modelRun->probabilities.write(runDrive, group, progress, modelRun->recalibration,
                                    modelRun->blend, modelRun->discounts);
  };
  DecodedDay day;
  std::size_t taken = 0;  // the days handed out
  for (;;) {
    // What the disk answers is kept from the reading of the day's archive
    // on, so that its stages take the archive's bytes as read.
    stats.forgetStats();
    if (!reader.next(&day)) break;
    if (stop.asked()) {
      stopped = true;
      break;
    }
    const std::string& code = day.code;
    if (group.days == 0) groupFrom = code;
    lastCode = code;
    progress.beforeDay(counts.days + group.days, total, code);
    if (std::optional<Failure> failure =
            runDay(runDrive, memos, options, stages, day, group, modelRun ? &*modelRun : nullptr)) {
      group.skipped.push_back(failure->line(code));
      progress.message("skipped " + group.skipped.back());
    }
    // The model of the next date fits while the run goes on.
    if (modelRun) modelRun->walk.expectDay(++taken < days.size() ? days[taken] : std::string());
    if (observer != nullptr) writeProbabilities();
    tell([&](HistoryObserver& o) { o.afterDay(runDrive, day); });
    ++group.days;
    progress.afterDay(counts.days + group.days, total);
    if (group.days == std::max(options.groupDays, 1)) {
      writeProbabilities();
      if (!commitGroup(code)) break;
    }
  }
  writeProbabilities();
  tell([&](HistoryObserver& o) { o.finished(runDrive); });
  bool flushed = true;
  if (work) {
    stats.forget();  // the write-out looks at the drive as it is now
    if (int err = work->flush(); err != 0) {
      flushed = false;
      progress.message(Failure{writeErrorNumber(err), std::string(kWorkDirectory)}.line("history"));
    }
  }
  if (!notDurable && group.days > 0) commitGroup(lastCode);
  if (!notDurable) {
    if (int err = grouped.syncPublished(); err != 0) {
      // The renames of the last group may not have reached the disk.
      notDurable = Failure{writeErrorNumber(err), std::string(kDataDirectory)};
      notDurableDays = groupFrom + " to " + lastCode;
    }
  }
  if (notDurable) progress.message(notDurable->line("history") + ": " + notDurableDays);
  if (notRenamed) progress.message(notRenamed->line("history") + ": " + notRenamedFiles);
  // The model is written once the days it was fitted on are on the disk
  // whole: not after a failed commit, which stopped the run.
  std::string modelLine = "model: not written: the run was stopped";
  if (notDurable || notRenamed)
    modelLine = "model: not written: the files of the days run are not all on the disk";
  bool modelFailed = false;
  if (modelRun && !stopped && !notDurable && !notRenamed) {
    WalkForward& walk = modelRun->walk;
    walk.finish();
    if (std::optional<WinModel> model = walk.model()) {
      model->blend = modelRun->blend.finish();
      model->discounts = modelRun->discounts.finish();
      model->exponent = modelRun->recalibration.finish();
      try {
        const std::string backup = keepNumberedBackup(drive, kModelPath, "MODEL");
        FileTable files(drive);
        files.openForWriting(1, kModelPath);
        files.writeField(1, modelFileText(*model));
        files.close(1);
        modelLine = "model: " + std::to_string(model->races) + " races, written " +
                    std::string(kModelPath) +
                    (backup.empty() ? std::string() : ", the earlier kept as " + backup);
      } catch (const RunError& e) {
        // Not a day: told on the model's own line, and the run fails.
        modelLine = "model: not written: " + Failure{e.number(), e.context()}.text();
        modelFailed = true;
      }
    } else {
      modelLine = "model: " + std::to_string(walk.fittedRaces()) + " races, fewer than " +
                  std::to_string(kMinimumRaces) + ": none written";
    }
  }
  progress.finished();

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(out, "days: %d of %d", counts.days, total);
  if (total > 0) std::fprintf(out, " (%s to %s)", days.front().c_str(), days.back().c_str());
  std::fprintf(out, "\n");
  if (options.predict)
    std::fprintf(out, "sheets: %d\nbetting files: %d\n", counts.sheets, counts.bettingFiles);
  if (options.model)
    std::fprintf(out, "probability files: %d\n%s\n", counts.probabilityFiles, modelLine.c_str());
  std::fprintf(out, "lines appended: %d\ndays without results: %d\ndays skipped: %zu\n",
               counts.linesAppended, counts.withoutResults, counts.skipped.size());
  for (const std::string& line : counts.skipped) std::fprintf(out, "skipped %s\n", line.c_str());
  if (notDurable)
    std::fprintf(out, "not durable: %s; %s\n", notDurableDays.c_str(), notDurable->text().c_str());
  if (notRenamed)
    std::fprintf(out, "not renamed: %s (the earlier versions kept); %s\n", notRenamedFiles.c_str(),
                 notRenamed->text().c_str());
  if (stopped) std::fprintf(out, "stopped: after %d of %d days (Ctrl-C)\n", counts.days, total);
  std::fprintf(out, "time: %.2f s\n", seconds);
  std::fflush(out);
  if (stopped) return kExitHistoryStopped;
  return counts.skipped.empty() && flushed && !observerFailed && !notDurable && !notRenamed &&
                 !modelFailed
             ? 0
             : 1;
}

}  // namespace tavi
