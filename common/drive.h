// The current drive: a host directory standing in for the MS-DOS drive that
// the system's paths (\TAVI\WORK\UMA.DAT) are relative to. A system path is
// the root directory plus its components; existing names are matched without
// regard to ASCII case, as on the original file system, and a new name is
// created as the system writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace tavi {

class Drive {
 public:
  /// REQUIRES: `fs` outlives the drive. `root` is a host directory.
  Drive(FileSystem& fs, std::string root);

  const std::string& root() const { return root_; }
  FileSystem& fileSystem() const { return fs_; }

  /// Host path of a system path such as "\TAVI\KTIME.DAT" (a leading
  /// backslash is optional; "/" separates too). Each existing component is
  /// replaced by the directory entry that matches it case-insensitively
  /// (an exact match first). Returns nullopt when the path has an empty, "."
  /// or ".." component or a drive colon, or a directory on the way that is a
  /// symbolic link, so no path can leave the drive.
  std::optional<std::string> hostPath(std::string_view systemPath) const;

  /// True when the system path names a file (not a directory) of the drive.
  bool hasFile(std::string_view systemPath) const;

  /// The bytes of the file the system path names; nullopt when it names no
  /// file of the drive or the file cannot be read.
  std::optional<std::string> readFile(std::string_view systemPath) const;

  /// Splits "\TAVI\WORK\*.*" into the host directory and the last component.
  /// nullopt as for hostPath.
  std::optional<std::pair<std::string, std::string>> hostDirectoryAndName(
      std::string_view systemPath) const;

 private:
  FileSystem& fs_;
  std::string root_;
};

/// The entry of host `directory` that `name` names: the exact name if it
/// exists, else the first entry that matches it without ASCII case, else
/// `name` itself (a new file gets the name as written).
std::string entryNamed(FileSystem& fs, const std::string& directory, const std::string& name);

/// True for a name that is one plain file name: no separator of either kind,
/// no colon, not empty, not "." or "..", no control byte.
bool isPlainFileName(std::string_view name);

/// DOS wildcard match of a file name, ASCII case-insensitive: "*" any run of
/// bytes, "?" one byte; "*.*" matches every name, also one without a point.
bool wildcardMatch(std::string_view pattern, std::string_view name);

/// The first of the drive's directories (\TAVI, \JRA-VAN, \TAVI\WORK,
/// \TAVI\DATA, \TAVI\DOC) that is a symbolic link, as a system path.
std::optional<std::string> linkedDriveDirectory(const Drive& drive);

/// Throws RunError 75 naming the first directory of linkedDriveDirectory,
/// before a job touches anything.
void refuseLinkedDirectories(const Drive& drive);

}  // namespace tavi
