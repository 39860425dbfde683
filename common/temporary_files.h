// The temporary files that a file is written to before it takes its own
// name: ".~NAME.tmp" beside the file NAME. A process killed between the two
// steps leaves its temporary file behind. The next writer of NAME removes it
// before writing its own (the drive's lock lets one process at a time
// write), and emptying the work directory removes those of the data and
// program directories; earlier versions named them ".~NAME.<process
// id>.tmp", which are removed once that process is gone.
#pragma once

#include <string>
#include <string_view>

#include "common/file_system.h"

namespace tavi {

/// ".~NAME.tmp" for the file NAME.
std::string temporaryFileName(std::string_view target);

/// True for a name of the temporary pattern that no running writer owns:
/// ".~NAME.tmp", and ".~NAME.<pid>.tmp" whose process is gone. REQUIRES: the
/// drive's lock is held, so no other process of the program is writing.
bool isLeftoverTemporary(std::string_view name);

/// Removes the leftover temporary files (isLeftoverTemporary) from the host
/// `directory`; nothing else is touched. Returns how many were removed.
int removeLeftoverTemporaries(FileSystem& fs, const std::string& directory);

}  // namespace tavi
