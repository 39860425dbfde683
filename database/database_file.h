// The database file on the host with the journals SQLite keeps beside it:
// made durable, removed, and the errors of the system calls on them.
#pragma once

#include <string>

namespace tavi::db {

/// Throws the RunError of the system error `err` on the file `path`: 61
/// for a full disk, 57 otherwise, naming the file and the error.
[[noreturn]] void throwFileError(const std::string& path, int err);

/// True when `path` is missing or has no bytes.
bool emptyOrMissing(const std::string& path);

/// Removes the database at `path` with the journals beside it.
void removeWithJournals(const std::string& path);

/// Syncs the file at `path` (a directory too) to the disk. Errors: as
/// throwFileError, naming `path`.
void syncPath(const std::string& path);

/// Starts writing the file's pages to the disk without waiting for it: a
/// head start for the sync that follows. A failure is the sync's to tell.
void startWriteback(const std::string& path);

/// The directory of the host path `path` ("." for a bare name).
std::string directoryOf(const std::string& path);

}  // namespace tavi::db
