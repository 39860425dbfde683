// Backups that never replace one another. Before a table the user has built
// up (BABA.DAT, KTIME.DAT) is replaced, a copy of it is kept as STEM.BAK; a
// later backup of the same file becomes STEM.BA1, STEM.BA2, ... STEM.BA9,
// then STEM.B10 to STEM.B99 and STEM.100 to STEM.999, so that every earlier
// backup stays as it was.
#pragma once

#include <string>
#include <string_view>

#include "common/drive.h"

namespace tavi {

/// The extension of backup number n: "BAK" for 0, "BA1".."BA9", "B10".."B99",
/// "100".."999"; empty above 999.
std::string backupExtension(int number);

/// The number of a backup extension as backupExtension writes it, in any
/// case ("ba2" is 2); -1 for any other extension.
int backupNumber(std::string_view extension);

/// Keeps a copy of the file at `systemPath` (such as "\TAVI\BABA.DAT") as
/// the next numbered backup of `backupStem`: a stem without a backslash
/// ("BABA") names a file in the directory of `systemPath`, one with a
/// backslash ("\TAVI\OLD\BABA") is a system path of its own. The new backup
/// follows the highest-numbered one that exists; when that one already holds
/// the same bytes, no new backup is made and its path is returned. The copy
/// is written to a temporary file, synced and then renamed to the backup's
/// name, so a backup is whole or not there at all; an existing file is
/// never replaced.
/// Returns the backup's system path, or the empty text when the file does
/// not exist (there is nothing to keep). `*created`, when given, says whether
/// a new backup was written.
/// Throws RunError 64 for a path that leaves the drive, 57 when the file
/// cannot be read, 75 when all 1000 backup names are taken, and the write
/// error's number (61 disk full, 76 no directory, ...) when the copy fails.
std::string keepNumberedBackup(const Drive& drive, std::string_view systemPath,
                               std::string_view backupStem, bool* created = nullptr);

}  // namespace tavi
