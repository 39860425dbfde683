// In-process extraction of LHA archives, as the built-in LHA command does it
// ("LHA E archive directory"). Every member becomes a file of the target
// directory under the last component of its stored name; stored directories,
// symbolic links and members with unusable names are skipped. A member is
// written to a temporary file and renamed into place only when its length
// and CRC check out, so a damaged member never replaces an earlier file.
// Everything goes through the drive's FileSystem, so fault injection applies.
// Progress and every failure are shown on the console; nothing is thrown.
#pragma once

#include <string_view>

#include "common/console.h"
#include "common/drive.h"
#include "common/numbers.h"

namespace tavi {

/// What an extraction came to.
struct LhaSummary {
  bool archiveRead = false;  // the archive was found and was an LHA archive
  int extracted = 0;         // members written
  int failed = 0;            // members skipped or refused
};

/// Extracts the archive at the system path `archive` into the directory at
/// the system path `directory` (a trailing backslash is allowed). Existing
/// names are matched without case, so "jra#kisi.dat" replaces JRA#KISI.DAT.
LhaSummary extractLhaArchive(const Drive& drive, Console& console, std::string_view archive,
                             std::string_view directory);

/// The line the LHA command shows for a missing archive (also used by
/// callers that refuse an archive name before running the command).
Text lhaArchiveNotFoundMessage(std::string_view archive);

}  // namespace tavi
