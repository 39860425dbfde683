// Drive letters on a system without MS-DOS drives. The installer's user
// answers the drive question with a drive text such as "A"; the directory
// that stands in for drive A is named by the environment variable
// TAVI_DRIVE_A. A target path "A:\TAVI\WORK" is then that directory plus
// TAVI/WORK. The environment is reached through a small interface so that
// tests can supply the mapping.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace tavi {

class Environment {
 public:
  virtual ~Environment() = default;
  /// The value of the variable, nullopt when it is not set.
  virtual std::optional<std::string> get(const std::string& name) const = 0;
};

/// The environment of the process (getenv).
class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

/// A fixed set of variables, for tests.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> values) : values_(std::move(values)) {}
  std::optional<std::string> get(const std::string& name) const override;
  void set(const std::string& name, const std::string& value) { values_[name] = value; }

 private:
  std::map<std::string, std::string> values_;
};

/// The prefix of the variables that name drive directories.
inline constexpr std::string_view kDriveVariablePrefix = "TAVI_DRIVE_";

/// The host directory of a drive text: the value of TAVI_DRIVE_ followed by
/// the text exactly as typed (so "a" reads TAVI_DRIVE_a). Only a text of one
/// ASCII letter or digit can name a drive; any other text, an unset variable
/// and an empty value give nullopt. Whether the directory exists is not
/// checked here.
std::optional<std::string> driveDirectory(std::string_view driveText, const Environment& env);

/// The host path of a path with a drive, "A:\TAVI\WORK": the drive text is
/// everything before the first colon, and the rest must be an absolute path
/// (a leading backslash) of plain components. Existing components are
/// matched without regard to ASCII case, as on the drive of the main program.
/// nullopt when the drive text names no drive or the path is malformed
/// ("A::\TAVI", "A:TAVI", "A:\..\X").
std::optional<std::string> driveHostPath(std::string_view pathWithDrive, FileSystem& fs,
                                         const Environment& env);

/// Creates the directory of a path with a drive, with one call of the file
/// system. Throws RunError 75 when anything of that name (matched without
/// case) already exists, and 76 for every other failure: a drive text that
/// names no drive, a malformed path, a missing drive directory or parent.
void makeDriveDirectory(std::string_view pathWithDrive, FileSystem& fs, const Environment& env);

}  // namespace tavi
