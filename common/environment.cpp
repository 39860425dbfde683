/*
 * Reads the process environment and turns it into host directories. Both drive lookups take an
 * Environment, so they work the same on a fake one. A path with a drive is split at its colon, the
 * letter is looked up through driveDirectory, and Drive maps the rest below the directory found.
 */
#include "common/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/drive.h"

namespace tavi {

std::optional<std::string> ProcessEnvironment::get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied, because a later change of the environment can invalidate the pointer from getenv.
  return std::string(value);
}

std::optional<std::string> ProcessEnvironment::currentDirectory() const {
  std::vector<char> buffer(4096);
  // A path that does not fit the 4096 bytes with its final NUL fails too and gives nullopt.
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::nullopt;
  return std::string(buffer.data());
}

const Environment& processEnvironment() {
  static const ProcessEnvironment environment;
  return environment;
}

std::string defaultDriveRoot(const Environment& env) {
  std::optional<std::string> drive = env.get("TAVI_DRIVE");
  // An empty TAVI_DRIVE counts as unset.
  if (drive && !drive->empty()) return *drive;
  return env.currentDirectory().value_or(".");
}

std::optional<std::string> driveDirectory(std::string_view driveText, const Environment& env) {
  if (driveText.size() != 1) return std::nullopt;
  char c = driveText[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  if (!letterOrDigit) return std::nullopt;
  std::optional<std::string> value = env.get(std::string(kDriveVariablePrefix) + c);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<std::string> driveHostPath(std::string_view pathWithDrive, FileSystem& fs,
                                         const Environment& env) {
  // "A::\TAVI" splits into "A" and ":\TAVI", which the backslash check below refuses.
  const std::size_t colon = pathWithDrive.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<std::string> root = driveDirectory(pathWithDrive.substr(0, colon), env);
  if (!root) return std::nullopt;
  std::string_view rest = pathWithDrive.substr(colon + 1);
  if (rest.empty() || rest == "\\") return root;
  // "A:TAVI" is relative to the drive's current directory on MS-DOS; paths
  // with a drive are only ever written from the root here.
  if (rest[0] != '\\') return std::nullopt;
  return Drive(fs, *root).hostPath(rest);
}

}  // namespace tavi
