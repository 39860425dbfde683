// The schema of the history database, its version and the checks made on a
// file before anything is written to it. docs/database.md describes every
// table and column; scripts rely on them.
#pragma once

#include <cstdint>
#include <string>

#include "database/sqlite.h"

namespace tavi::db {

/// PRAGMA application_id of every database this program writes ("TAVI").
inline constexpr std::int32_t kApplicationId = 0x54415649;
/// PRAGMA user_version of the schema this program writes.
inline constexpr int kSchemaVersion = 6;

/// What a file held before it was opened for the import.
enum class SchemaState { kCreated, kCurrent, kMigrated };

/// How the import's writes are journaled.
enum class Journal {
  kWriteAheadLog,  // WAL: readers query beside the import, commits are whole
  kNone,           // none: for a file no one else sees until it is whole
};

/// Makes the database at the host path `path` ready for an import: a missing
/// or empty file gets the schema, one of an older version is migrated, one of
/// the current version is taken as it is. Foreign keys are on and the journal
/// is `journal`.
/// Errors (RunError 57), the file left as it was: it is no SQLite database,
/// it holds tables of another program, or a newer version of the schema.
SchemaState openDatabase(Connection& connection, const std::string& path,
                         Journal journal = Journal::kWriteAheadLog);

/// The indices of the runners by horse and by jockey, which an import into
/// a new database drops and makes again after its last day.
void dropRunnerIndices(Connection& connection);
void makeRunnerIndices(Connection& connection);

/// The SQL that creates the schema of version `version` (1 to
/// kSchemaVersion) in an empty database; for the tests of the migrations.
std::string schemaSql(int version);

}  // namespace tavi::db
