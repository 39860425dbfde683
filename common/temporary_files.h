// The temporary files that a file is written to before it takes its own
// name: ".~NAME.tmp" beside the file NAME, the one name every writer uses
// (the file table, COPY, the LHA command, the history job's work directory,
// backups and the outputs named on the command line). A process killed
// between the two steps leaves its temporary file behind. The next writer of
// NAME removes it before writing its own (the drive's lock lets one process
// at a time write), and emptying the work directory removes those of the
// data and program directories. Earlier versions named them
// ".~NAME.<process id>.tmp", removed once that process is gone, and
// ".~NAME.flush", ".~NAME.copy" and ".~NAME.lha", removed as ".~NAME.tmp" is.
#pragma once

#include <string>
#include <string_view>

#include "common/file_system.h"

namespace tavi {

/// ".~NAME.tmp" for the file NAME.
std::string temporaryFileName(std::string_view target);

/// The host path of the temporary file of the file or directory at the host
/// path `target`: ".~NAME.tmp" beside it.
std::string temporaryPathOf(std::string_view target);

/// True for a name that begins as every temporary name does (".~", of this
/// version or an earlier one): no file of the program's own is named so, and
/// none is taken in from an archive under such a name.
bool hasTemporaryPrefix(std::string_view name);

/// True for a name of the temporary pattern that no running writer owns:
/// ".~NAME.tmp", ".~NAME.flush", ".~NAME.copy", ".~NAME.lha", and
/// ".~NAME.<pid>.tmp" whose process is gone. REQUIRES: the drive's lock is
/// held, so no other process of the program is writing.
bool isLeftoverTemporary(std::string_view name);

/// Removes the temporary files of the file `name` from the host `directory`
/// that a killed writer may have left: ".~NAME.tmp" and the names of earlier
/// versions. Every writer calls it before it writes its own temporary file.
void removeTemporariesOf(FileSystem& fs, const std::string& directory, std::string_view name);

/// Removes the leftover temporary files (isLeftoverTemporary) from the host
/// `directory`; nothing else is touched. Returns how many were removed.
int removeLeftoverTemporaries(FileSystem& fs, const std::string& directory);

}  // namespace tavi
