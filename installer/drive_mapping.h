// The directories the installer makes on the drive the user names ("A"):
// drive texts are mapped to host directories as common/environment.h says.
#pragma once

#include <string_view>

#include "common/environment.h"
#include "common/file_system.h"

namespace tavi {

/// Creates the directory of a path with a drive, with one call of the file
/// system. Throws RunError 75 when anything of that name (matched without
/// case) already exists, and 76 for every other failure: a drive text that
/// names no drive, a malformed path, a missing drive directory or parent.
void makeDriveDirectory(std::string_view pathWithDrive, FileSystem& fs, const Environment& env);

}  // namespace tavi
