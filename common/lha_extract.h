// Extraction of LHA archives to the drive, as the built-in LHA command does
// it ("LHA E archive directory"), reading members as lha_archive.h does. On
// extraction a member is written to a temporary file and renamed into place
// only when its length and CRC check out, so a damaged member never replaces
// an earlier file. Everything goes through the drive's FileSystem, so fault
// injection applies. Extraction shows progress and every failure on the
// console and throws nothing; the LHA command turns a member it could not
// write into a run-time error.
#pragma once

#include <string>
#include <string_view>

#include "common/console.h"
#include "common/drive.h"
#include "common/lha_archive.h"
#include "common/numbers.h"

namespace tavi {

/// What an extraction came to.
struct LhaSummary {
  bool archiveRead = false;      // the archive was found and was an LHA archive
  int extracted = 0;             // members written
  int failed = 0;                // members refused (a directory entry skipped is not one)
  int writeError = 0;            // the run-time error of a member that could not be written
  std::string failedFile;        // that member, as a system path of the directory
  bool tooLarge = false;         // the members together are too long; none is left
  bool notRegular = false;       // the archive is no regular file (a FIFO, a device)
  bool archiveTooLarge = false;  // the archive file is larger than kMaxLhaArchiveFileBytes
};

/// Extracts the archive at the system path `archive` into the directory at
/// the system path `directory` (a trailing backslash is allowed). Existing
/// names are matched without case, so "jra#kisi.dat" replaces JRA#KISI.DAT.
/// With a `memo`, the archive is decoded through it; what is written and
/// shown is the same. The first member that cannot be written stops the extraction
/// (`writeError`). Members longer together than 512 MiB stop it before the
/// member that passes the limit is decoded, and the members written so far
/// are deleted again (`tooLarge`). The LHA command throws both as run-time
/// errors.
LhaSummary extractLhaArchive(const Drive& drive, Console& console, std::string_view archive,
                             std::string_view directory, LhaMemo* memo = nullptr);

/// The command line that extracts `archive` into `directory` with the LHA
/// command: "LHA E archive directory".
std::string lhaExtractCommand(std::string_view archive, std::string_view directory);

/// The line the LHA command shows for a missing archive (also used by
/// callers that refuse an archive name before running the command).
Text lhaArchiveNotFoundMessage(std::string_view archive);

}  // namespace tavi
