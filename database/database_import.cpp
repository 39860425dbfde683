#include "database/database_import.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "common/day_reader.h"
#include "common/host_output.h"
#include "common/lha_archive.h"
#include "common/meeting_days.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/text.h"
#include "database/checkpointer.h"
#include "database/database_file.h"
#include "database/day_rows.h"
#include "database/import_sources.h"
#include "database/row_writer.h"
#include "database/schema.h"
#include "database/sqlite.h"
#include "database/write_queue.h"
#include "database/writer_lock.h"

namespace tavi::db {

namespace {

constexpr std::string_view kJockeyFileName = "JRA#KISI.DAT";
constexpr std::string_view kHorseFileName = "JRA#UMAJ.DAT";
constexpr std::string_view kRaceCardName = "JRA#DEN1.DAT";
constexpr std::string_view kResultsName = "JRA#SEI1.DAT";

std::optional<std::string> memberOf(const DecodedDay& day, std::string_view name) {
  const LhaMemberData* member = day.member(name);
  if (member == nullptr) return std::nullopt;
  return member->data;
}

std::string isoToday(Clock& clock) {
  Date d = clock.today();
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

// Copies the write-ahead log into the database file and begins it anew,
// waiting for the disk as the connection's synchronous setting says. False
// when readers kept it from being copied whole. Errors: as Statement.
bool checkpoint(Connection& c) {
  Statement s(c, "PRAGMA wal_checkpoint(TRUNCATE)");
  const bool whole = s.step() && s.integer(0) == 0;
  while (s.step()) {
  }
  return whole;
}

}  // namespace

struct ImportSession::State {
  WriterLock lock;
  // The job's pool (the rows of the days, the checkpoints), or the
  // session's own; first, so that it outlives what runs on it.
  std::optional<TaskPool> ownPool;
  TaskPool* pool = nullptr;
  // A new database (the file empty and replaceable, no journal beside it)
  // is built beside the file, at `building`, without a journal: SQLite's
  // write-ahead log and its checkpoints took the job a fifth of its time,
  // and what a killed run built need not be kept, as no one has seen it. It
  // takes the file's place whole at the end (publish). Empty when the
  // import writes the file itself.
  std::string building;
  bool published = false;
  std::optional<Connection> connection;
  std::optional<RowWriter> writer;
  std::optional<Checkpointer> checkpointer;
  std::optional<WriteQueue> queue;  // the only user of `writer` once made
  bool busy = false;
  std::optional<Source> kisi;
  std::string jockeySha = "none";
  bool jockeysRead = false;
  JockeyNames jockeys;  // as they stand from the first day queued
  // What the database held at the start: the sources of each day and the
  // digests of the files of no day (the jockey file, the tables).
  std::map<std::string, std::string, std::less<>> storedSources;
  std::map<std::string, std::string, std::less<>> storedShas;
  struct Day {
    std::vector<Source> sources;
    std::string signature;
  };
  std::map<std::string, Day> changed;  // found changed and not yet queued
  ImportSummary summary;  // the counts of the days written are the queue's until it is waited for

  explicit State(const std::string& path) : lock(path) {}

  /// Puts the database built in the place of the file at `path`: the
  /// journal made WAL (as every database of ours has), the file synced,
  /// renamed, and its directory synced.
  void publish(const std::string& path) {
    queue.reset();
    writer.reset();
    {
      // Run to its end: the change is committed after the row that names
      // the mode, and a failure to write it is told there.
      Statement mode(*connection, "PRAGMA journal_mode = WAL");
      const std::string journal = mode.step() ? mode.text(0) : std::string();
      while (mode.step()) {
      }
      if (journal != "wal")
        throw RunError(kErrDeviceIo, building + ": the journal cannot be made WAL");
    }
    // The change of the journal went into the log: copied into the file
    // here, where a failure is told, rather than by the close.
    checkpoint(*connection);
    connection.reset();
    syncPath(building);
    lock.lockReplacement(building);
    if (::rename(building.c_str(), path.c_str()) != 0) {
      const int err = errno;
      throw RunError(err == ENOSPC ? kErrDiskFull : kErrDeviceIo,
                     building + ": not renamed to " + path + ": " + std::strerror(err));
    }
    lock.replaced();
    published = true;
    syncPath(directoryOf(path));
  }
  /// Makes what the run wrote into the file in place durable: the
  /// checkpoints stopped, the write-ahead log copied into the file and the
  /// disk waited for. Throws when a checkpoint failed, now or before (a sync
  /// that failed once may have lost pages that a later one does not write
  /// again), naming the file.
  void makeDurable(const std::string& path) {
    queue.reset();
    if (std::optional<Checkpointer::Failure> failed = checkpointer->stop())
      throw RunError((failed->code & 0xff) == SQLITE_FULL ? kErrDiskFull : kErrDeviceIo,
                     path + ": a checkpoint of the write-ahead log failed (" + failed->message +
                         "); the days written since the last one may not be on the disk");
    checkpointer.reset();
    // Readers keep the log from being copied whole: its commits are synced
    // where they are.
    if (!checkpoint(*connection)) syncPath(path + "-wal");
  }
  /// Removes what a build that did not reach its end made.
  void abandon() {
    queue.reset();
    writer.reset();
    connection.reset();
    removeWithJournals(building);
  }

  bool storedShaIs(const Source& source) const {
    auto it = storedShas.find(source.archive);
    return it != storedShas.end() && it->second == source.sha256;
  }
};

ImportSession::ImportSession(const Drive& drive, const ImportOptions& options, Clock& clock,
                             const ImportProgress& progress)
    : options_(options), clock_(clock), progress_(progress), start_(clock.seconds()) {
  // Before the lock makes the file: no file of the drive (the lock file
  // among them) is ever made a database.
  checkHostOutput(drive, options.databasePath);
  state_ = std::make_unique<State>(options.databasePath);
  state_->pool =
      options.pool != nullptr ? options.pool : &state_->ownPool.emplace(automaticWorkers());
  if (!state_->lock.tryLock()) {
    if (!options.wait) {
      say(options.databasePath + ": in use by another import (--no-wait)");
      state_->busy = true;
      return;
    }
    say(options.databasePath + ": in use by another import; waiting");
    state_->lock.lock();
  }
  const std::string& path = options.databasePath;
  if (state_->lock.replaceableEmptyFile() && emptyOrMissing(path + "-wal") &&
      emptyOrMissing(path + "-journal")) {
    state_->building = buildingPathOf(path);
    removeWithJournals(state_->building);  // of a run killed before
  }
  try {
    open(drive, clock);
  } catch (...) {
    // A new database that failed to begin goes as one that fails later.
    if (!state_->building.empty()) state_->abandon();
    throw;
  }
}

void ImportSession::open(const Drive& drive, Clock& clock) {
  const std::string& path = options_.databasePath;
  const bool building = !state_->building.empty();
  // A failure names the file that failed: FILE-new while it is built.
  Connection& c = state_->connection.emplace(building ? state_->building : path);
  openDatabase(c, building ? state_->building : path,
               building ? Journal::kNone : Journal::kWriteAheadLog);
  // A commit is kept whole by the WAL without waiting for the disk; the disk
  // is waited for at the checkpoints (Checkpointer). A database built beside
  // the file is synced once, whole, before it takes its place.
  c.exec(building ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL");
  c.exec(kImportPageCache);
  c.exec(kImportTempInMemory);
  {
    Statement days(c, "SELECT meeting_code, sources FROM days");
    while (days.step()) state_->storedSources.emplace(days.text(0), days.text(1));
    Statement files(c, "SELECT archive, sha256 FROM imports WHERE meeting_code IS NULL");
    while (files.step()) state_->storedShas.emplace(files.text(0), files.text(1));
  }
  // Into a new database (no day yet) the runners' indices are made in one
  // pass at the end, and the foreign keys are not checked row by row: each
  // row is written after the row it refers to, made from the same files,
  // and nothing is deleted that has rows referring to it but with them.
  if (state_->storedSources.empty()) {
    dropRunnerIndices(c);
    c.exec("PRAGMA foreign_keys = OFF");
  }
  state_->writer.emplace(c, isoToday(clock));
  if (!building) state_->checkpointer.emplace(c, path, *state_->pool);
  state_->queue.emplace(*state_->writer, *state_->pool);
  state_->kisi = readSource(drive, kJockeyArchivePath, "jockey_archive");
  if (state_->kisi) state_->jockeySha = state_->kisi->sha256;
}

ImportSession::~ImportSession() {
  // A new database that did not reach its end leaves the file as it was:
  // empty. The next run builds it again.
  if (!state_->building.empty() && !state_->published) state_->abandon();
}

bool ImportSession::busy() const { return state_->busy; }

bool ImportSession::noDaysStored() const { return state_->storedSources.empty(); }

const ImportSummary& ImportSession::summary() const {
  if (state_->queue) state_->queue->settle();
  return state_->summary;
}

void ImportSession::say(const std::string& line) const {
  if (progress_.message) progress_.message(line);
}

bool ImportSession::dayChanged(const Drive& drive, const std::string& code) {
  ++state_->summary.days;
  std::vector<Source> sources = daySources(drive, code);
  if (sources.empty() || sources[0].kind != "day_archive") return false;  // gone meanwhile
  std::string signature = signatureOf(sources, state_->jockeySha);
  if (auto it = state_->storedSources.find(code);
      it != state_->storedSources.end() && it->second == signature) {
    ++state_->summary.unchanged;
    return false;
  }
  state_->changed[code] = State::Day{std::move(sources), std::move(signature)};
  return true;
}

void ImportSession::useJockeyArchive(const LhaArchiveData& archive) {
  if (state_->jockeysRead || !state_->kisi) return;
  state_->jockeysRead = true;
  int cutShort = 0;
  for (const LhaMemberData& m : archive.members)
    if (equalsIgnoringAsciiCase(m.name, kJockeyFileName))
      state_->jockeys = readJockeyNames(m.data, &cutShort);
  if (!state_->storedShaIs(*state_->kisi)) {
    const std::string status = archive.readable && archive.failed == 0 ? "imported" : "damaged";
    state_->queue->add([state = state_.get(), cutShort, status](RowWriter& w) {
      w.replaceJockeys(*state->kisi, state->jockeys, cutShort, status);
    });
    ++state_->summary.tablesImported;
  }
}

bool ImportSession::needsJockeyArchive() const {
  if (state_->jockeysRead || !state_->kisi) return false;
  return !state_->changed.empty() || !state_->storedShaIs(*state_->kisi);
}

void ImportSession::importDay(const Drive& drive, const DecodedDay& decoded) {
  auto it = state_->changed.find(decoded.code);
  if (it == state_->changed.end()) return;
  const std::string& code = decoded.code;
  State::Day day = std::move(it->second);
  state_->changed.erase(it);
  DayFiles files;
  files.meetingCode = code;
  files.archiveName = day.sources[0].archive;
  files.sheetName = sheetPath(sheetNameFor(code));
  files.probabilityName = probabilitiesPath(code);
  files.pairName = pairsPath(code);
  files.combinationName = combinationsPath(code);
  files.payoutsName = payoutPath(code);
  files.marksName = marksPath(code);
  files.ticketsName = ticketsPath(code);
  const bool whole = decoded.archive.readable && decoded.archive.failed == 0;
  if (whole) {
    // A damaged archive is skipped whole, as the day's stages skip it.
    files.horseFile = memberOf(decoded, kHorseFileName);
    files.raceCard = memberOf(decoded, kRaceCardName);
    files.resultsFile = memberOf(decoded, kResultsName);
    for (const Source& s : day.sources) {
      if (s.kind == "sheet") files.sheetLines = linesOf(drive, s.archive);
      if (s.kind == "betting_file") files.bettingLines = linesOf(drive, s.archive);
      if (s.kind == "probabilities") files.probabilityFile = bytesOf(drive, s.archive);
      if (s.kind == "pairs") files.pairFile = bytesOf(drive, s.archive);
      if (s.kind == "combinations") files.combinationFile = bytesOf(drive, s.archive);
      if (s.kind == "payouts") files.payoutsFile = bytesOf(drive, s.archive);
      if (s.kind == "marks") files.marksFile = bytesOf(drive, s.archive);
      if (s.kind == "tickets") files.ticketsFile = bytesOf(drive, s.archive);
    }
  } else {
    ++state_->summary.damaged;
    say(code + ": the archive is damaged; no races imported");
  }
  auto write = [day = std::move(day), whole, &summary = state_->summary](RowWriter& w,
                                                                         const DayRows& rows) {
    w.replaceDay(rows, day.sources, day.signature, whole ? "imported" : "damaged");
    ImportSummary written;
    written.races = static_cast<long long>(rows.races.size());
    written.runners = static_cast<long long>(rows.runners.size());
    written.results = static_cast<long long>(rows.results.size());
    for (const auto& [file, reasons] : rows.refused)
      for (const auto& [reason, n] : reasons) written.refused += n;
    return std::function<void()>([written, &summary] {
      ++summary.imported;
      summary.races += written.races;
      summary.runners += written.runners;
      summary.results += written.results;
      summary.refused += written.refused;
    });
  };
  state_->queue->addDay(std::move(files), state_->jockeys, std::move(write));
}

void ImportSession::importTables(const Drive& drive) {
  WriteQueue& queue = *state_->queue;
  // The days' pages of a database built beside its file go to the disk
  // while the indices are made, so that the sync before it takes the file's
  // place waits for little (2 ms instead of 14 for a season).
  queue.add([building = state_->building](RowWriter& w) {
    if (!building.empty()) startWriteback(building);
    w.makeRunnerIndices();
  });
  for (auto [path, kind] : {std::pair{kStandardTimesPath, "standard_times"},
                            std::pair{kTrackVariantsPath, "track_variants"}}) {
    std::optional<Source> source = readSource(drive, path, kind);
    if (!source || state_->storedShaIs(*source)) continue;
    auto write = [source = *source, lines = linesOf(drive, path),
                  standardTimes = path == kStandardTimesPath](RowWriter& w) {
      if (standardTimes)
        w.replaceStandardTimes(source, lines);
      else
        w.replaceTrackVariants(source, lines);
    };
    queue.add(std::move(write));
    ++state_->summary.tablesImported;
  }
  queue.wait();
  if (!state_->building.empty())
    state_->publish(options_.databasePath);
  else
    state_->makeDurable(options_.databasePath);
}

void ImportSession::printSummary(std::FILE* out) const {
  const ImportSummary& s = summary();
  if (!state_->building.empty() && !state_->published) {
    // What was written goes with the run (see ~ImportSession).
    std::fprintf(out,
                 "database: %s: not written (a new database takes its file's place only whole, "
                 "at the end of its run)\n",
                 options_.databasePath.c_str());
    std::fflush(out);
    return;
  }
  std::fprintf(out, "database: %s\n", options_.databasePath.c_str());
  std::fprintf(out, "days: %d (imported %d, unchanged %d, damaged %d)\n", s.days, s.imported,
               s.unchanged, s.damaged);
  std::fprintf(out, "tables imported: %d\n", s.tablesImported);
  std::fprintf(out, "rows written: %lld races, %lld runners, %lld results\n", s.races, s.runners,
               s.results);
  std::fprintf(out, "records left out: %lld\n", s.refused);
  std::fprintf(out, "time: %.2f s\n", clock_.seconds() - start_);
  std::fflush(out);
}

int importHistory(const Drive& drive, const ImportOptions& options, Clock& clock,
                  const ImportProgress& progress, std::FILE* out, ImportSummary* summaryOut) {
  std::vector<std::string> days = daysBetween(listMeetingDays(drive), options.from, options.to);
  // One pool for the job: the days decoded ahead, their rows, the
  // checkpoints.
  std::optional<TaskPool> ownPool;
  ImportOptions withPool = options;
  if (withPool.pool == nullptr) withPool.pool = &ownPool.emplace(automaticWorkers());
  ImportSession session(drive, withPool, clock, progress);
  if (session.busy()) return kImportBusy;
  // Which days to import: those whose files are not those they were
  // imported from; only those are decoded. Into a database without days
  // every day is, so each is looked at as it comes, while the days before
  // it are decoded and written.
  const bool noDays = session.noDaysStored();
  std::vector<std::string> codes;
  if (noDays)
    codes = days;
  else
    for (const std::string& code : days)
      if (session.dayChanged(drive, code)) codes.push_back(code);
  DayReaderOptions readOptions;
  readOptions.pool = withPool.pool;
  DayReader reader(drive, codes, readOptions);
  // The jockey file's names go into every day's runners (a changed one
  // makes every day new): read before the first day imported.
  auto readJockeys = [&] {
    if (session.needsJockeyArchive()) session.useJockeyArchive(reader.jockeyArchive());
  };
  int done = 0;
  const int total = static_cast<int>(codes.size());
  DecodedDay decoded;
  while (reader.next(&decoded)) {
    if (progress.days) progress.days(done, total, decoded.code);
    ++done;
    if (noDays && !session.dayChanged(drive, decoded.code)) continue;
    readJockeys();
    session.importDay(drive, decoded);
  }
  readJockeys();
  if (progress.days) progress.days(done, total, {});
  if (progress.days) progress.days(done, total, "writing the tables and the indices");
  session.importTables(drive);
  if (progress.finished) progress.finished();
  session.printSummary(out);
  if (summaryOut != nullptr) *summaryOut = session.summary();
  return 0;
}

}  // namespace tavi::db
