#include "database/database_import.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "common/day_reader.h"
#include "common/file_table.h"
#include "common/host_output.h"
#include "common/lha_archive.h"
#include "common/meeting_days.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/signal_free_threads.h"
#include "common/text.h"
#include "database/day_rows.h"
#include "database/schema.h"
#include "database/sqlite.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi::db {

namespace {

constexpr std::string_view kJockeyFileName = "JRA#KISI.DAT";
constexpr std::string_view kHorseFileName = "JRA#UMAJ.DAT";
constexpr std::string_view kRaceCardName = "JRA#DEN1.DAT";
constexpr std::string_view kResultsName = "JRA#SEI1.DAT";

std::string sha256Hex(std::string_view bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

// One file of the drive as it stands: its length and digest.
struct Source {
  std::string archive;  // the system path, the key of imports
  std::string kind;
  std::uint64_t bytes = 0;
  std::string sha256;
};

std::optional<Source> readSource(const Drive& drive, std::string_view systemPath,
                                 std::string_view kind) {
  std::optional<std::string> host = drive.hostPath(systemPath);
  if (!host) return std::nullopt;
  FileInfo info = drive.fileSystem().stat(*host);
  if (!info.exists || info.isDirectory) return std::nullopt;
  std::string bytes;
  if (int err = drive.fileSystem().readFile(*host, &bytes); err != 0)
    throw RunError(writeErrorNumber(err), std::string(systemPath));
  return Source{std::string(systemPath), std::string(kind), bytes.size(), sha256Hex(bytes)};
}

// The bytes of a file of the drive. Errors: its read error.
std::string bytesOf(const Drive& drive, std::string_view systemPath) {
  std::string bytes;
  std::optional<std::string> host = drive.hostPath(systemPath);
  int err = host ? drive.fileSystem().readFile(*host, &bytes) : ENOENT;
  if (err != 0) throw RunError(writeErrorNumber(err), std::string(systemPath));
  return bytes;
}

// The lines of a text file of the drive, as the stages read them.
std::vector<std::string> linesOf(const Drive& drive, std::string_view systemPath) {
  FileTable files(drive);
  return files.readLines(1, systemPath);
}

std::optional<std::string> memberOf(const DecodedDay& day, std::string_view name) {
  const LhaMemberData* member = day.member(name);
  if (member == nullptr) return std::nullopt;
  return member->data;
}

[[noreturn]] void throwFileError(const std::string& path, int err) {
  throw RunError(err == ENOSPC ? kErrDiskFull : kErrDeviceIo, path + ": " + std::strerror(err));
}

// The lock of the database file against a second writer: flock on a
// descriptor of the file itself, held until the run ends. SQLite's own locks
// are fcntl locks, which flock leaves alone; the descriptor is closed only
// after the connection, so none of SQLite's locks goes with it. A first
// import puts a new file in the place of the one it locked: a lock taken on
// a file no longer at the path is given up and taken on the one there.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path) : path_(path) { open(); }
  ~WriterLock() {
    for (int fd : {fd_, next_})
      if (fd >= 0) ::close(fd);
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool tryLock() { return take(LOCK_EX | LOCK_NB); }
  void lock() {
    if (!take(LOCK_EX)) throwFileError(path_, errno);
  }
  /// True when the file locked has no bytes (made by the lock, or so found)
  /// and a new file may take its place: the path is no symbolic link, and no
  /// other name links to the file.
  bool replaceableEmptyFile() const {
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd_, &held) == 0 && held.st_size == 0 && held.st_nlink == 1 &&
           ::lstat(path_.c_str(), &named) == 0 && S_ISREG(named.st_mode);
  }
  /// Locks the file at `replacement` as well, before it is renamed to the
  /// path, so that no other writer finds the path unlocked; replaced() then
  /// lets go of the file it replaced.
  void lockReplacement(const std::string& replacement) {
    next_ = ::open(replacement.c_str(), O_RDWR | O_CLOEXEC);
    if (next_ < 0 || ::flock(next_, LOCK_EX | LOCK_NB) != 0) throwFileError(replacement, errno);
  }
  void replaced() {
    ::close(fd_);
    fd_ = std::exchange(next_, -1);
  }

 private:
  void open() {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throwFileError(path_, errno);
  }
  bool take(int how) {
    for (;;) {
      int rc;
      while ((rc = ::flock(fd_, how)) != 0 && errno == EINTR) {
      }
      if (rc != 0) return false;
      struct stat held = {};
      struct stat there = {};
      if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &there) == 0 &&
          held.st_dev == there.st_dev && held.st_ino == there.st_ino)
        return true;
      ::close(fd_);
      open();
    }
  }

  std::string path_;
  int fd_ = -1;
  int next_ = -1;  // the replacement's, between lockReplacement and replaced
};

// True when `path` is missing or has no bytes.
bool emptyOrMissing(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 || info.st_size == 0;
}

// Removes the database at `path` with the journals SQLite keeps beside it.
void removeWithJournals(const std::string& path) {
  for (const char* end : {"", "-journal", "-wal", "-shm"}) ::unlink((path + end).c_str());
}

// Syncs the file at `path` (a directory too) to the disk.
void syncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwFileError(path, errno);
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (err != 0) throwFileError(path, err);
}

// Starts writing the file's pages to the disk without waiting for it: a
// head start for the sync that follows. A failure is the sync's to tell.
void startWriteback(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  ::close(fd);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string isoToday(Clock& clock) {
  Date d = clock.today();
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

// The page cache of the import.
constexpr const char* kPageCache = "PRAGMA cache_size = -65536";  // 64 MiB
// The journal of each statement of many rows (the undo of its rows, should
// one of them fail) stays in memory instead of a temporary file.
constexpr const char* kTempInMemory = "PRAGMA temp_store = MEMORY";

class Writer {
 public:
  Writer(Connection& c, std::string importedAt) : c_(c), importedAt_(std::move(importedAt)) {}

  /// The statement of `text`, prepared once for the run and ready for new
  /// parameters.
  Statement& sql(std::string_view text) {
    auto it = statements_.find(text);
    if (it == statements_.end())
      it = statements_.emplace(std::string(text), std::make_unique<Statement>(c_, text)).first;
    it->second->reset();
    return *it->second;
  }

  /// Makes the runners' indices where they are missing. SQLite's sorter
  /// sorts as many of an index's entries at once as the page cache would
  /// hold, in memory when temporary files are kept there, and merges what it
  /// sorted in temporary files otherwise: sorted in runs of 2 MiB merged from
  /// files, ten seasons' indices take 0.45 s instead of 0.9 s (one season's
  /// 0.04 s either way).
  void makeRunnerIndices() {
    c_.exec("PRAGMA temp_store = FILE");
    c_.exec("PRAGMA cache_size = -2048");
    db::makeRunnerIndices(c_);
    c_.exec(kPageCache);
    c_.exec(kTempInMemory);
  }

  void putImport(const Source& source, const std::optional<std::string>& meetingCode,
                 std::string_view status, const std::map<std::string, int>& refused) {
    int total = 0;
    for (const auto& [reason, n] : refused) total += n;
    // The refusals go by name too, not only by the foreign key's cascade,
    // which is off for a new database.
    sql("DELETE FROM import_refusals WHERE archive = ?1").bind(1, source.archive).run();
    sql("DELETE FROM imports WHERE archive = ?1").bind(1, source.archive).run();
    Statement& put =
        sql("INSERT INTO imports (archive, kind, meeting_code, bytes, sha256, imported_at, "
            "status, refused) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    put.bind(1, source.archive)
        .bind(2, source.kind)
        .bind(3, meetingCode)
        .bind(4, static_cast<std::int64_t>(source.bytes))
        .bind(5, source.sha256)
        .bind(6, importedAt_)
        .bind(7, status)
        .bind(8, total)
        .run();
    Statement& why =
        sql("INSERT INTO import_refusals (archive, reason, records) VALUES (?1, ?2, ?3)");
    for (const auto& [reason, n] : refused)
      why.bind(1, source.archive).bind(2, reason).bind(3, n).run();
  }

  void replaceStandardTimes(const Source& source, const std::vector<std::string>& lines) {
    Transaction t(c_);
    c_.exec("DELETE FROM standard_times");
    std::map<std::string, int> lastOfKey;
    for (std::size_t i = 0; i < lines.size(); ++i)
      lastOfKey[std::string(standardTimeLine::kKey.in(lines[i]))] = static_cast<int>(i);
    Statement& put =
        sql("INSERT INTO standard_times (line_number, course, surface_tag, distance, "
            "class_code, time, in_force) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty()) continue;
      std::string_view distance = standardTimeLine::kDistance.in(line);
      std::string classCode = fieldText(standardTimeLine::kClassCode.in(line));
      std::string_view time = standardTimeLine::kTime.in(line);
      put.bind(1, static_cast<std::int64_t>(i + 1))
          .bind(2, fieldText(standardTimeLine::kCourseCode.in(line)))
          .bind(3, fieldText(standardTimeLine::kSurfaceTag.in(line)));
      if (isDigits(distance)) put.bind(4, static_cast<int>(textValue(distance)));
      if (!classCode.empty()) put.bind(5, classCode);
      if (time.size() == 4 && isDigits(time)) put.bind(6, static_cast<int>(timeTextTenths(time)));
      put.bind(7, lastOfKey[std::string(standardTimeLine::kKey.in(line))] == static_cast<int>(i)
                      ? 1
                      : 0)
          .run();
    }
    putImport(source, std::nullopt, "imported", {});
    t.commit();
  }

  void replaceTrackVariants(const Source& source, const std::vector<std::string>& lines) {
    Transaction t(c_);
    c_.exec("DELETE FROM track_variants");
    std::map<std::string, int> lastOfKey;
    for (std::size_t i = 0; i < lines.size(); ++i)
      lastOfKey[std::string(trackVariantLine::kKey.in(lines[i]))] = static_cast<int>(i);
    Statement& put =
        sql("INSERT INTO track_variants (line_number, line_key, meeting_code, course, date, "
            "turf, dirt, in_force) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty()) continue;
      namespace L = trackVariantLine;
      std::string_view key = L::kKey.in(line);
      std::string_view course = L::kCourseCode.in(line);
      std::optional<std::string> date = isoDate(L::kYear.in(line), L::kRaceDate.in(line));
      const bool knownCourse = isDigits(course) && course >= "01" && course <= "10";
      put.bind(1, static_cast<std::int64_t>(i + 1)).bind(2, fieldText(key));
      if (date && knownCourse) {
        put.bind(3, meetingCodeFor(course, L::kYear.in(line), L::kRaceDate.in(line)))
            .bind(4, course)
            .bind(5, *date);
      }
      // As the speed indices read them: the value of the text, 0 for none.
      put.bind(6, static_cast<int>(textValue(L::kTurfVariant.in(line))))
          .bind(7, static_cast<int>(textValue(L::kDirtVariant.in(line))))
          .bind(8, lastOfKey[std::string(key)] == static_cast<int>(i) ? 1 : 0)
          .run();
    }
    putImport(source, std::nullopt, "imported", {});
    t.commit();
  }

  void replaceJockeys(const Source& source, const JockeyNames& names, int cutShort,
                      std::string_view status) {
    Transaction t(c_);
    c_.exec("DELETE FROM jockeys");
    Statement& put = sql("INSERT INTO jockeys (jockey_code, jockey_name) VALUES (?1, ?2)");
    for (const auto& [code, name] : names) put.bind(1, code).bind(2, name).run();
    std::map<std::string, int> refused;
    if (cutShort > 0) refused["cut_short"] = cutShort;
    putImport(source, std::nullopt, status, refused);
    t.commit();
  }

  /// Replaces everything of the day, inside the caller's transaction.
  void replaceDay(const DayRows& day, const std::vector<Source>& sources,
                  const std::string& signature, std::string_view archiveStatus) {
    Statement& del = sql("DELETE FROM days WHERE meeting_code = ?1");
    del.bind(1, day.meetingCode).run();
    Statement& putDay =
        sql("INSERT INTO days (meeting_code, date, course, sources) VALUES (?1, ?2, ?3, ?4)");
    putDay.bind(1, day.meetingCode);
    if (!day.date.empty()) putDay.bind(2, day.date);
    putDay.bind(3, day.course).bind(4, signature).run();
    for (std::size_t i = 0; i < sources.size(); ++i) {
      auto refused = day.refused.find(sources[i].archive);
      putImport(sources[i], day.meetingCode, i == 0 ? archiveStatus : "imported",
                refused == day.refused.end() ? std::map<std::string, int>{} : refused->second);
    }
    putRows(day);
  }

  Connection& connection() { return c_; }

 private:
  // Rows go into SQLite up to this many to a statement: the fixed cost of
  // running one (opening its cursors, ending it) is paid once for them.
  // A power of two.
  static constexpr std::size_t kRowsAtOnce = 64;

  /// Inserts `rows` into `table`, in their order. bindRow(s, at, row) binds
  /// the row's values of `columns` to the parameters from at + 1 on.
  template <typename Row, typename BindRow>
  void insertRows(std::string_view table, std::string_view columns, const std::vector<Row>& rows,
                  BindRow bindRow) {
    const auto width = static_cast<int>(std::count(columns.begin(), columns.end(), ',') + 1);
    for (std::size_t first = 0; first < rows.size();) {
      // 32, 16, 8, ... rows: a few statements to prepare for any number.
      std::size_t n = kRowsAtOnce;
      while (n > rows.size() - first) n /= 2;
      Statement& s = insertStatement(table, columns, width, n);
      for (std::size_t i = 0; i < n; ++i) bindRow(s, static_cast<int>(i) * width, rows[first + i]);
      s.runKeepingBindings();
      first += n;
    }
  }

  /// INSERT INTO table (columns) VALUES of n rows, prepared once for the
  /// run. REQUIRES: `table` outlives the writer (a literal).
  Statement& insertStatement(std::string_view table, std::string_view columns, int width,
                             std::size_t n) {
    std::unique_ptr<Statement>& s = inserts_[{table, n}];
    if (!s) {
      std::string row = "(";
      for (int i = 0; i < width; ++i) row += i == 0 ? "?" : ", ?";
      row += ")";
      std::string text =
          "INSERT INTO " + std::string(table) + " (" + std::string(columns) + ") VALUES " + row;
      for (std::size_t i = 1; i < n; ++i) text += ", " + row;
      s = std::make_unique<Statement>(c_, text);
    }
    return *s;
  }

  void putRows(const DayRows& day) {
    insertRows(
        "races",
        "race_id, meeting_code, date, course, race_number, meeting_number, meeting_day, post_time, "
        "name, race_type_code, distance, surface, surface_tag, track_code, class_code, grade",
        day.races, [&](Statement& s, int at, const RaceRow& r) {
          s.bindKept(at + 1, r.raceId)
              .bindKept(at + 2, day.meetingCode)
              .bindKept(at + 3, r.date)
              .bindKept(at + 4, r.course)
              .bind(at + 5, r.raceNumber)
              .bind(at + 6, r.meetingNumber)
              .bind(at + 7, r.meetingDay)
              .bindKept(at + 8, r.postTime)
              .bindKept(at + 9, r.name)
              .bindKept(at + 10, r.raceTypeCode)
              .bind(at + 11, r.distance)
              .bindKept(at + 12, r.surface)
              .bindKept(at + 13, r.surfaceTag)
              .bindKept(at + 14, r.trackCode)
              .bindKept(at + 15, r.classCode)
              .bindKept(at + 16, r.grade);
        });
    insertRows("horses", "meeting_code, horse_id, horse_name", day.horses,
               [&](Statement& s, int at, const HorseRow& h) {
                 s.bindKept(at + 1, day.meetingCode)
                     .bindKept(at + 2, h.horseId)
                     .bindKept(at + 3, h.horseName);
               });
    insertRows("runners",
               "race_id, horse_number, bracket_number, horse_id, horse_name, jockey_code, "
               "jockey_name, weight_carried",
               day.runners, [&](Statement& s, int at, const RunnerRow& r) {
                 s.bindKept(at + 1, r.raceId)
                     .bind(at + 2, r.horseNumber)
                     .bind(at + 3, r.bracketNumber)
                     .bindKept(at + 4, r.horseId)
                     .bindKept(at + 5, r.horseName)
                     .bindKept(at + 6, r.jockeyCode)
                     .bindKept(at + 7, r.jockeyName)
                     .bind(at + 8, r.weightCarried);
               });
    insertRows("results", "race_id, horse_number, finish, time", day.results,
               [&](Statement& s, int at, const ResultRow& r) {
                 s.bindKept(at + 1, r.raceId)
                     .bind(at + 2, r.horseNumber)
                     .bind(at + 3, r.finish)
                     .bind(at + 4, r.time);
               });
    insertRows("past_races",
               "race_id, horse_number, past, date, course, distance, surface, track_code, time, "
               "finish, speed_index",
               day.pastRaces, [&](Statement& s, int at, const PastRaceRow& p) {
                 s.bindKept(at + 1, p.raceId)
                     .bind(at + 2, p.horseNumber)
                     .bind(at + 3, p.past)
                     .bindKept(at + 4, p.date)
                     .bindKept(at + 5, p.course)
                     .bind(at + 6, p.distance)
                     .bindKept(at + 7, p.surface)
                     .bindKept(at + 8, p.trackCode)
                     .bind(at + 9, p.time)
                     .bind(at + 10, p.finish)
                     .bind(at + 11, p.speedIndex);
               });
    insertRows("predictions", "race_id, horse_number, sheet_rank, probability, model_rank",
               day.predictions, [&](Statement& s, int at, const PredictionRow& p) {
                 s.bindKept(at + 1, p.raceId)
                     .bind(at + 2, p.horseNumber)
                     .bind(at + 3, p.sheetRank)
                     .bind(at + 4, p.probability)
                     .bind(at + 5, p.modelRank);
               });
    insertRows(
        "bets",
        "race_id, position, top_pick, combination, first_horse, second_horse, from_betting_file",
        day.bets, [&](Statement& s, int at, const BetRow& b) {
          s.bindKept(at + 1, b.raceId)
              .bind(at + 2, b.position)
              .bind(at + 3, b.topPick)
              .bindKept(at + 4, b.combination)
              .bind(at + 5, b.firstHorse)
              .bind(at + 6, b.secondHorse)
              .bind(at + 7, b.fromBettingFile ? 1 : 0);
        });
    insertRows("payouts", "race_id, bet, combination, yen, popularity", day.payouts,
               [&](Statement& s, int at, const PayoutRowOfRace& p) {
                 s.bindKept(at + 1, p.raceId)
                     .bindKept(at + 2, p.bet)
                     .bindKept(at + 3, p.combination)
                     .bind(at + 4, static_cast<std::int64_t>(p.yen))
                     .bind(at + 5, p.popularity);
               });
    insertRows("model_pairs", "race_id, position, combination, probability", day.modelPairs,
               [&](Statement& s, int at, const ModelPairRow& p) {
                 s.bindKept(at + 1, p.raceId)
                     .bind(at + 2, p.position)
                     .bindKept(at + 3, p.combination)
                     .bind(at + 4, p.probability);
               });
  }

  Connection& c_;
  std::string importedAt_;
  std::map<std::string, std::unique_ptr<Statement>, std::less<>> statements_;
  std::map<std::pair<std::string_view, std::size_t>, std::unique_ptr<Statement>> inserts_;
};

// What a day is imported from, in a fixed order: the archive first.
std::vector<Source> daySources(const Drive& drive, const std::string& code) {
  std::vector<Source> sources;
  if (auto s = readSource(drive, meetingArchivePath(code), "day_archive")) sources.push_back(*s);
  const std::string sheet = sheetNameFor(code);
  if (auto s = readSource(drive, sheetPath(sheet), "sheet")) sources.push_back(*s);
  if (auto s = readSource(drive, bettingPath(sheet), "betting_file")) sources.push_back(*s);
  if (auto s = readSource(drive, probabilitiesPath(code), "probabilities")) sources.push_back(*s);
  if (auto s = readSource(drive, pairsPath(code), "pairs")) sources.push_back(*s);
  if (auto s = readSource(drive, payoutPath(code), "payouts")) sources.push_back(*s);
  return sources;
}

std::string signatureOf(const std::vector<Source>& sources, const std::string& jockeySha) {
  std::string text;
  for (const Source& s : sources) text += s.archive + " " + s.sha256 + "\n";
  return text + std::string(kJockeyArchivePath) + " " + jockeySha + "\n";
}

// Checkpoints of the write-ahead log on a connection and a thread of their
// own, while the writer goes on: each time the writer's commits have added
// kFrames pages to the log, the pages committed are copied into the
// database file (and the disk waited for) beside the writing instead of
// all at the end, when the last connection closes, and the log is begun
// anew from its start once copied. They take the place of the writer's own
// checkpoints. A checkpoint that fails is left to the next one, or to the
// close: the commits are safe in the log meanwhile.
class Checkpointer {
 public:
  /// REQUIRES: `writer` outlives the checkpointer.
  Checkpointer(Connection& writer, const std::string& path) : writer_(writer), connection_(path) {
    connection_.exec("PRAGMA synchronous = NORMAL");
    startWithoutSignals([this] { thread_ = std::thread([this] { run(); }); });
    sqlite3_wal_hook(writer_.handle(), &Checkpointer::logged, this);
  }
  ~Checkpointer() {
    sqlite3_wal_hook(writer_.handle(), nullptr, nullptr);
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

 private:
  static constexpr int kFrames = 1024;  // 8 MiB of pages

  // After each commit of the writer, on its thread: the log holds `frames`
  // pages (fewer than before once it was begun anew).
  static int logged(void* self, sqlite3*, const char*, int frames) {
    auto* c = static_cast<Checkpointer*>(self);
    if (frames < c->lastFrames_) c->lastFrames_ = 0;
    if (frames - c->lastFrames_ >= kFrames) {
      c->lastFrames_ = frames;
      {
        std::lock_guard lock(c->mutex_);
        c->due_ = true;
      }
      c->wake_.notify_one();
    }
    return SQLITE_OK;
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || due_; });
      if (stopping_) return;
      due_ = false;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(connection_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                nullptr);
      lock.lock();
    }
  }

  Connection& writer_;
  Connection connection_;
  int lastFrames_ = 0;  // the writer's
  std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The writing of the database behind the caller, who reads and decodes the
// days: the rows of each day are made by a few threads of their own, and
// one more thread writes them with everything else, one job after another
// in the order they were given, so that the database is the one writing on
// the caller's thread would give. At most kAhead jobs wait; the caller is
// held while as many do. Days that follow each other in the queue share a
// transaction, up to kDaysAtOnce of them: each is whole or absent whatever
// stops the run, and the commits (the pages they write again) are fewer. A
// transaction ends when no next day is ready, so that no day waits for the
// rows of another to be committed. The first failure (a RunError of
// SQLite, memory) ends the writing, its transaction rolled back: nothing
// queued after it is done, and it is thrown to the caller at its next add
// or wait(). The threads take no signals: Ctrl-C is the caller's.
class WriteQueue {
 public:
  using Write = std::function<void(Writer&)>;
  /// Writes a day's rows; what it gives is called once they are committed.
  using WriteDay = std::function<std::function<void()>(Writer&, const DayRows&)>;

  WriteQueue(Writer& writer, int builders) : writer_(writer) {
    try {
      startWithoutSignals([&] {
        threads_.emplace_back([this] { writeJobs(); });
        for (int i = 0; i < builders; ++i) threads_.emplace_back([this] { makeRows(); });
      });
    } catch (...) {
      stop();
      throw;
    }
  }
  /// Stops the threads; what is queued and not yet begun is left undone.
  ~WriteQueue() { stop(); }
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  /// Queues the writing of a day, given its rows, made first from `files`
  /// and `jockeys` on a thread of their own. REQUIRES: `jockeys` stays as
  /// it is while the queue lives.
  void addDay(DayFiles files, const JockeyNames& jockeys, WriteDay write) {
    auto job = std::make_shared<Job>();
    job->files = std::move(files);
    job->jockeys = &jockeys;
    job->writeDay = std::move(write);
    push(std::move(job));
  }
  /// Queues a write of its own (a table), in a transaction of its own.
  void add(Write write) {
    auto job = std::make_shared<Job>();
    job->ready = true;
    job->write = std::move(write);
    push(std::move(job));
  }

  /// Waits until every job queued is done. Throws the failure that ended the
  /// writing, if one did.
  void wait() {
    if (std::exception_ptr failure = settle()) std::rethrow_exception(failure);
  }
  /// Waits until every job queued is done or the writing has failed; the
  /// failure, if any.
  std::exception_ptr settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || jobs_.empty(); });
    return failure_;
  }

 private:
  static constexpr std::size_t kAhead = 16;
  static constexpr std::size_t kDaysAtOnce = 16;

  struct Job {
    std::optional<DayFiles> files;  // of a day, until its rows are made
    const JockeyNames* jockeys = nullptr;
    bool taken = false;  // a thread is making its rows
    bool ready = false;  // its rows are made (or failed to be); always for a table
    DayRows rows;
    std::exception_ptr failure;
    WriteDay writeDay;  // a day's
    Write write;        // a table's
  };

  void push(std::shared_ptr<Job> job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || jobs_.size() < kAhead; });
    if (failure_) std::rethrow_exception(failure_);
    jobs_.push_back(std::move(job));
    changed_.notify_all();
  }

  void makeRows() {
    std::unique_lock lock(mutex_);
    for (;;) {
      std::shared_ptr<Job> job;
      changed_.wait(lock, [&] {
        if (stopping_ || !written_.empty()) return true;
        for (const auto& j : jobs_)
          if (!j->taken && !j->ready) {
            job = j;
            return true;
          }
        return false;
      });
      if (stopping_) return;
      if (!written_.empty()) {
        std::vector<std::shared_ptr<Job>> written;
        written.swap(written_);
        lock.unlock();
        written.clear();
        lock.lock();
        continue;
      }
      job->taken = true;
      lock.unlock();
      try {
        job->rows = readDayRows(*job->files, *job->jockeys);
        job->files.reset();
      } catch (...) {
        job->failure = std::current_exception();
      }
      lock.lock();
      job->ready = true;
      changed_.notify_all();
    }
  }

  void writeJobs() {
    std::optional<Transaction> days;  // the days' transaction, while open
    std::vector<std::function<void()>> uncommitted;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || (!jobs_.empty() && jobs_.front()->ready); });
      if (stopping_) return;
      std::shared_ptr<Job> job = jobs_.front();
      const bool nextDayReady = jobs_.size() > 1 && jobs_[1]->writeDay && jobs_[1]->ready;
      lock.unlock();
      std::exception_ptr failure = job->failure;
      if (!failure) {
        try {
          if (job->writeDay) {
            if (!days) days.emplace(writer_.connection());
            uncommitted.push_back(job->writeDay(writer_, job->rows));
            if (!nextDayReady || uncommitted.size() == kDaysAtOnce) {
              days->commit();
              days.reset();
              for (const auto& committed : uncommitted) committed();
              uncommitted.clear();
            }
          } else {
            job->write(writer_);
          }
        } catch (...) {
          failure = std::current_exception();
        }
      }
      lock.lock();
      jobs_.pop_front();
      written_.push_back(std::move(job));
      if (failure) {
        days.reset();  // rolled back
        failure_ = failure;
        jobs_.clear();
      }
      changed_.notify_all();
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

  Writer& writer_;
  std::mutex mutex_;
  std::condition_variable changed_;  // a job added, made or done; stopping
  std::deque<std::shared_ptr<Job>> jobs_;
  // Jobs done, whose rows a row builder frees: the writer sets the pace, and
  // freeing a day's rows on it, under the lock, held it and the builders.
  std::vector<std::shared_ptr<Job>> written_;
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The threads making the rows of the days: they take a third of the time
// SQLite takes to write them, so two keep the writer busy with room for load.
constexpr int kRowBuilders = 2;

}  // namespace

struct ImportSession::State {
  WriterLock lock;
  // A new database (the file empty and replaceable, no journal beside it)
  // is built beside the file, at `building`, without a journal: SQLite's
  // write-ahead log and its checkpoints took the job a fifth of its time,
  // and what a killed run built need not be kept, as no one has seen it. It
  // takes the file's place whole at the end (publish). Empty when the
  // import writes the file itself.
  std::string building;
  bool published = false;
  std::optional<Connection> connection;
  std::optional<Writer> writer;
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
      Statement mode(*connection, "PRAGMA journal_mode = WAL");
      if (!mode.step() || mode.text(0) != "wal")
        throw RunError(kErrDeviceIo, path + ": the journal cannot be made WAL");
    }
    connection.reset();
    syncPath(building);
    lock.lockReplacement(building);
    if (::rename(building.c_str(), path.c_str()) != 0) throwFileError(path, errno);
    lock.replaced();
    published = true;
    syncPath(directoryOf(path));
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
  const bool building = !state_->building.empty();
  Connection& c = state_->connection.emplace(building ? state_->building : path, path);
  openDatabase(c, building ? state_->building : path,
               building ? Journal::kNone : Journal::kWriteAheadLog);
  // A commit is kept whole by the WAL without waiting for the disk; the disk
  // is waited for at the checkpoints (Checkpointer). A database built beside
  // the file is synced once, whole, before it takes its place.
  c.exec(building ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL");
  c.exec(kPageCache);
  c.exec(kTempInMemory);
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
  if (!building) state_->checkpointer.emplace(c, path);
  state_->queue.emplace(*state_->writer, kRowBuilders);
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
    state_->queue->add([state = state_.get(), cutShort, status](Writer& w) {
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
  files.payoutsName = payoutPath(code);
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
      if (s.kind == "payouts") files.payoutsFile = bytesOf(drive, s.archive);
    }
  } else {
    ++state_->summary.damaged;
    say(code + ": the archive is damaged; no races imported");
  }
  auto write = [day = std::move(day), whole, &summary = state_->summary](Writer& w,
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
  queue.add([building = state_->building](Writer& w) {
    if (!building.empty()) startWriteback(building);
    w.makeRunnerIndices();
  });
  for (auto [path, kind] : {std::pair{kStandardTimesPath, "standard_times"},
                            std::pair{kTrackVariantsPath, "track_variants"}}) {
    std::optional<Source> source = readSource(drive, path, kind);
    if (!source || state_->storedShaIs(*source)) continue;
    auto write = [source = *source, lines = linesOf(drive, path),
                  standardTimes = path == kStandardTimesPath](Writer& w) {
      if (standardTimes)
        w.replaceStandardTimes(source, lines);
      else
        w.replaceTrackVariants(source, lines);
    };
    queue.add(std::move(write));
    ++state_->summary.tablesImported;
  }
  queue.wait();
  if (!state_->building.empty()) state_->publish(options_.databasePath);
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
  ImportSession session(drive, options, clock, progress);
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
  DayReader reader(drive, codes);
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
  session.importTables(drive);
  session.printSummary(out);
  if (summaryOut != nullptr) *summaryOut = session.summary();
  return 0;
}

}  // namespace tavi::db
