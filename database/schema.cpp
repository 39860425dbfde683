#include "database/schema.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/run_error.h"

namespace tavi::db {

namespace {

// Version 1: the day archives, the jockey file, the sheets and betting
// files, the two tables. Every row of a day hangs from its row of `days`, so
// that deleting the day deletes all of it. The tables keyed by more than one
// column are stored by their key (WITHOUT ROWID): one B-tree each instead of
// a table and its key's index.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE days (
  meeting_code TEXT PRIMARY KEY,
  date TEXT,
  course TEXT NOT NULL,
  sources TEXT NOT NULL
);
CREATE TABLE imports (
  archive TEXT PRIMARY KEY,
  kind TEXT NOT NULL,
  meeting_code TEXT REFERENCES days(meeting_code) ON DELETE CASCADE,
  bytes INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  imported_at TEXT NOT NULL,
  status TEXT NOT NULL,
  refused INTEGER NOT NULL
);
CREATE INDEX imports_by_day ON imports(meeting_code);
CREATE TABLE import_refusals (
  archive TEXT NOT NULL REFERENCES imports(archive) ON DELETE CASCADE,
  reason TEXT NOT NULL,
  records INTEGER NOT NULL,
  PRIMARY KEY (archive, reason)
) WITHOUT ROWID;
CREATE TABLE races (
  race_id TEXT PRIMARY KEY,
  meeting_code TEXT NOT NULL REFERENCES days(meeting_code) ON DELETE CASCADE,
  date TEXT NOT NULL,
  course TEXT NOT NULL,
  race_number INTEGER NOT NULL,
  meeting_number INTEGER,
  meeting_day INTEGER,
  post_time TEXT,
  name TEXT NOT NULL,
  race_type_code TEXT NOT NULL,
  distance INTEGER,
  surface TEXT,
  surface_tag TEXT,
  track_code TEXT NOT NULL,
  class_code TEXT,
  grade TEXT
);
CREATE INDEX races_by_meeting ON races(meeting_code);
CREATE INDEX races_by_date ON races(date);
CREATE INDEX races_by_course ON races(course, surface, distance);
CREATE TABLE horses (
  meeting_code TEXT NOT NULL REFERENCES days(meeting_code) ON DELETE CASCADE,
  horse_id TEXT NOT NULL,
  horse_name TEXT NOT NULL,
  PRIMARY KEY (meeting_code, horse_id)
) WITHOUT ROWID;
CREATE TABLE jockeys (
  jockey_code TEXT PRIMARY KEY,
  jockey_name TEXT NOT NULL
);
CREATE TABLE runners (
  race_id TEXT NOT NULL REFERENCES races(race_id) ON DELETE CASCADE,
  horse_number INTEGER NOT NULL,
  bracket_number INTEGER,
  horse_id TEXT NOT NULL,
  horse_name TEXT,
  jockey_code TEXT NOT NULL,
  jockey_name TEXT,
  weight_carried INTEGER,
  PRIMARY KEY (race_id, horse_number)
) WITHOUT ROWID;
CREATE TABLE results (
  race_id TEXT NOT NULL,
  horse_number INTEGER NOT NULL,
  finish INTEGER,
  time INTEGER,
  PRIMARY KEY (race_id, horse_number),
  FOREIGN KEY (race_id, horse_number) REFERENCES runners(race_id, horse_number) ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE past_races (
  race_id TEXT NOT NULL,
  horse_number INTEGER NOT NULL,
  past INTEGER NOT NULL,
  date TEXT,
  course TEXT NOT NULL,
  distance INTEGER,
  surface TEXT,
  track_code TEXT NOT NULL,
  time INTEGER,
  finish INTEGER,
  speed_index INTEGER,
  PRIMARY KEY (race_id, horse_number, past),
  FOREIGN KEY (race_id, horse_number) REFERENCES runners(race_id, horse_number) ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE predictions (
  race_id TEXT NOT NULL,
  horse_number INTEGER NOT NULL,
  sheet_rank INTEGER,
  probability REAL,
  model_rank INTEGER,
  PRIMARY KEY (race_id, horse_number),
  FOREIGN KEY (race_id, horse_number) REFERENCES runners(race_id, horse_number) ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE bets (
  race_id TEXT NOT NULL REFERENCES races(race_id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  top_pick INTEGER NOT NULL,
  combination TEXT,
  first_horse INTEGER,
  second_horse INTEGER,
  from_betting_file INTEGER NOT NULL,
  PRIMARY KEY (race_id, position)
) WITHOUT ROWID;
CREATE TABLE track_variants (
  line_number INTEGER PRIMARY KEY,
  line_key TEXT NOT NULL,
  meeting_code TEXT,
  course TEXT,
  date TEXT,
  turf INTEGER,
  dirt INTEGER,
  in_force INTEGER NOT NULL
);
CREATE INDEX track_variants_by_day ON track_variants(meeting_code);
CREATE INDEX track_variants_by_course ON track_variants(course, date);
CREATE TABLE standard_times (
  line_number INTEGER PRIMARY KEY,
  course TEXT NOT NULL,
  surface_tag TEXT NOT NULL,
  distance INTEGER,
  class_code TEXT,
  time INTEGER,
  in_force INTEGER NOT NULL
);
CREATE INDEX standard_times_by_key ON standard_times(course, surface_tag, distance, class_code);
)sql";

// The indices of the runners, part of version 1. An import into a new
// database makes them after its last day, in one pass, rather than growing
// them day by day.
constexpr const char* kRunnerIndices = R"sql(
CREATE INDEX IF NOT EXISTS runners_by_horse ON runners(horse_id);
CREATE INDEX IF NOT EXISTS runners_by_jockey ON runners(jockey_code);
)sql";

// Version 2: the payouts of the day's races.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE payouts (
  race_id TEXT NOT NULL REFERENCES races(race_id) ON DELETE CASCADE,
  bet TEXT NOT NULL,
  combination TEXT NOT NULL,
  yen INTEGER NOT NULL,
  popularity INTEGER,
  PRIMARY KEY (race_id, bet, combination)
) WITHOUT ROWID;
)sql";

// Version 3: the model's six most likely pairs of each race.
constexpr const char* kVersion3 = R"sql(
CREATE TABLE model_pairs (
  race_id TEXT NOT NULL REFERENCES races(race_id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  combination TEXT NOT NULL,
  probability REAL NOT NULL,
  PRIMARY KEY (race_id, position)
) WITHOUT ROWID;
)sql";

// Version 4: the user's marks on the runners and tickets of the races.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE marks (
  race_id TEXT NOT NULL,
  horse_number INTEGER NOT NULL,
  mark TEXT NOT NULL,
  PRIMARY KEY (race_id, horse_number),
  FOREIGN KEY (race_id, horse_number) REFERENCES runners(race_id, horse_number) ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE tickets (
  race_id TEXT NOT NULL REFERENCES races(race_id) ON DELETE CASCADE,
  line INTEGER NOT NULL,
  bet TEXT NOT NULL,
  combination TEXT NOT NULL,
  stake INTEGER NOT NULL,
  PRIMARY KEY (race_id, line)
) WITHOUT ROWID;
)sql";

// Version 5: a jockey's name as the sheet shows it in jockey_name (of the
// runners too), the whole field of the jockey file in jockey_field. The
// names written before were the whole field: every day and the jockey file
// of a database migrated are imported again by its next run.
constexpr const char* kVersion5 = R"sql(
ALTER TABLE jockeys ADD COLUMN jockey_field TEXT;
UPDATE days SET sources = '';
DELETE FROM imports WHERE kind = 'jockey_archive';
)sql";

// Version 6: the model's combinations of each race (the C files): every
// runner's place chance and the ten likeliest of each of the later bets.
constexpr const char* kVersion6 = R"sql(
CREATE TABLE combinations (
  race_id TEXT NOT NULL REFERENCES races(race_id) ON DELETE CASCADE,
  bet TEXT NOT NULL,
  rank INTEGER NOT NULL,
  combination TEXT NOT NULL,
  probability REAL NOT NULL,
  PRIMARY KEY (race_id, bet, rank)
) WITHOUT ROWID;
)sql";

// The steps from each version to the next; step k makes version k + 1.
constexpr const char* kSteps[] = {kVersion1, kVersion2, kVersion3, kVersion4, kVersion5, kVersion6};
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == kSchemaVersion);

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw RunError(kErrDeviceIo, path + ": " + why);
}

constexpr std::size_t kHeaderBytes = 100;  // of an SQLite file's first page

// The first bytes of the file, up to the whole header; empty for a missing or
// empty one.
std::string headerOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(kHeaderBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::uint64_t bigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (char b : bytes) value = value << 8 | static_cast<unsigned char>(b);
  return value;
}

// Why a file that begins as an SQLite file is cut short, or "" when it is
// not: shorter than the header, or than the pages the header counts. The
// count holds only while the header says it is valid (its "version valid
// for" equals its change counter), and a write-ahead log beside the file
// may hold pages the file has yet to receive: then only SQLite can tell.
std::string cutShort(const std::string& path, const std::string& header) {
  if (header.size() < kHeaderBytes)
    return std::to_string(header.size()) + " bytes, shorter than the " +
           std::to_string(kHeaderBytes) + "-byte header of every SQLite file";
  std::uint64_t pageSize = bigEndian(std::string_view(header).substr(16, 2));
  if (pageSize == 1) pageSize = 65536;
  const std::uint64_t pages = bigEndian(std::string_view(header).substr(28, 4));
  const bool countValid = header.compare(24, 4, header, 92, 4) == 0;
  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec || !countValid || std::filesystem::exists(path + "-wal", ec)) return "";
  if (size < pageSize * pages)
    return std::to_string(size) + " bytes of the " + std::to_string(pageSize * pages) +
           " its header gives (" + std::to_string(pages) + " pages)";
  return "";
}

void setVersion(Connection& c, int version) {
  c.exec("PRAGMA user_version = " + std::to_string(version));
}

// The SQL that makes version k + 1 of version k.
std::string stepSql(int k) { return k == 0 ? std::string(kVersion1) + kRunnerIndices : kSteps[k]; }

}  // namespace

std::string schemaSql(int version) {
  std::string sql;
  for (int k = 0; k < version && k < kSchemaVersion; ++k) sql += stepSql(k);
  return sql;
}

void dropRunnerIndices(Connection& c) {
  c.exec("DROP INDEX IF EXISTS runners_by_horse; DROP INDEX IF EXISTS runners_by_jockey");
}

void makeRunnerIndices(Connection& c) { c.exec(kRunnerIndices); }

SchemaState openDatabase(Connection& c, const std::string& path, Journal journal) {
  const std::string header = headerOf(path);
  const std::string_view magic = std::string_view(header).substr(0, kSqliteHeader.size());
  if (!header.empty() && !kSqliteHeader.starts_with(magic)) refuse(path, "not an SQLite database");
  if (!header.empty()) {
    if (std::string why = cutShort(path, header); !why.empty())
      refuse(path, "a damaged SQLite database, cut short: " + why + "; nothing changed");
  }
  // Reading the schema writes nothing; a file SQLite cannot read fails here.
  std::int64_t applicationId = 0, version = 0, objects = 0;
  try {
    applicationId = c.integer("PRAGMA application_id");
    version = c.integer("PRAGMA user_version");
    objects = c.integer("SELECT count(*) FROM sqlite_schema");
  } catch (const RunError& e) {
    if ((sqlite3_errcode(c.handle()) & 0xff) == SQLITE_CORRUPT)
      refuse(path, "a damaged SQLite database (" + std::string(sqlite3_errmsg(c.handle())) +
                       "); nothing changed");
    if ((sqlite3_errcode(c.handle()) & 0xff) == SQLITE_NOTADB)
      refuse(path, "not an SQLite database");
    throw;
  }
  const bool empty = objects == 0 && applicationId == 0 && version == 0;
  if (!empty && applicationId != kApplicationId)
    refuse(path,
           "a database of another program (application_id " + std::to_string(applicationId) + ")");
  if (version > kSchemaVersion)
    refuse(path, "schema version " + std::to_string(version) + " is newer than this program's " +
                     std::to_string(kSchemaVersion));
  if (!empty && version < 1) refuse(path, "no schema version");

  // The page size of a new file, before the journal mode fixes it.
  if (empty) c.exec("PRAGMA page_size = 8192");
  c.exec(journal == Journal::kNone ? "PRAGMA journal_mode = OFF" : "PRAGMA journal_mode = WAL");
  c.exec("PRAGMA foreign_keys = ON");
  if (version == kSchemaVersion) return SchemaState::kCurrent;
  Transaction t(c);
  if (empty) c.exec("PRAGMA application_id = " + std::to_string(kApplicationId));
  for (auto k = static_cast<int>(version); k < kSchemaVersion; ++k) c.exec(stepSql(k));
  setVersion(c, kSchemaVersion);
  t.commit();
  return empty ? SchemaState::kCreated : SchemaState::kMigrated;
}

}  // namespace tavi::db
