// What the process's surroundings tell the system: environment variables and
// the current directory. Everything that reads them goes through this
// interface, so tests hand in a fake (common/testing/fake_environment.h) and
// never change the process's own.
#pragma once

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
  /// The current directory as a host path, nullopt when it cannot be told.
  virtual std::optional<std::string> currentDirectory() const = 0;
};

/// The environment of this process (getenv, getcwd).
class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
  std::optional<std::string> currentDirectory() const override;
};

/// One ProcessEnvironment for the whole program.
const Environment& processEnvironment();

/// The drive directory of the environment: TAVI_DRIVE, else the current
/// directory, else ".".
std::string defaultDriveRoot(const Environment& env = processEnvironment());

// Drive letters on a system without MS-DOS drives: the directory that stands
// in for drive A is named by the environment variable TAVI_DRIVE_A. A path
// "A:\TAVI\WORK" is then that directory plus TAVI/WORK. COPY and the
// installer both name drives so.

/// The prefix of the variables that name drive directories.
inline constexpr std::string_view kDriveVariablePrefix = "TAVI_DRIVE_";

/// The host directory of a drive text: one ASCII letter or digit, a letter
/// in either case naming the same drive ("a" is drive A, TAVI_DRIVE_A). Any
/// other text, an unset variable and an empty value give nullopt. Whether
/// the directory exists is not checked here.
std::optional<std::string> driveDirectory(std::string_view driveText, const Environment& env);

/// The host path of a path with a drive, "A:\TAVI\WORK": the drive text is
/// everything before the first colon, and the rest is empty or "\" (the
/// drive's root directory) or an absolute path (a leading backslash) of
/// plain components. Existing components are matched without regard to
/// ASCII case, as on the system's own drive. nullopt when the drive text
/// names no drive or the path is malformed ("A::\TAVI", "A:TAVI",
/// "A:\..\X").
std::optional<std::string> driveHostPath(std::string_view pathWithDrive, FileSystem& fs,
                                         const Environment& env);

}  // namespace tavi
