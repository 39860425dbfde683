#include "database/schema.h"

#include <cstdio>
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

// The steps from each version to the next; step k makes version k + 1.
constexpr const char* kSteps[] = {kVersion1, kVersion2, kVersion3};
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == kSchemaVersion);

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw RunError(kErrDeviceIo, path + ": " + why);
}

// The first bytes of the file; empty for a missing or empty one.
std::string headerOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(kSqliteHeader.size(), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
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

SchemaState openDatabase(Connection& c, const std::string& path) {
  const std::string header = headerOf(path);
  if (!header.empty() && header != kSqliteHeader) refuse(path, "not an SQLite database");
  // Reading the schema writes nothing; a file SQLite cannot read fails here.
  std::int64_t applicationId = 0, version = 0, objects = 0;
  try {
    applicationId = c.integer("PRAGMA application_id");
    version = c.integer("PRAGMA user_version");
    objects = c.integer("SELECT count(*) FROM sqlite_schema");
  } catch (const RunError&) {
    refuse(path, "not an SQLite database");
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
  c.exec("PRAGMA journal_mode = WAL");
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
