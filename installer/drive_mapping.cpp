#include "installer/drive_mapping.h"

#include <cerrno>
#include <cstdlib>

#include "common/drive.h"
#include "common/run_error.h"

namespace tavi {

std::optional<std::string> ProcessEnvironment::get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> MapEnvironment::get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> driveDirectory(std::string_view driveText, const Environment& env) {
  if (driveText.size() != 1) return std::nullopt;
  const char c = driveText[0];
  const bool letterOrDigit =
      (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  if (!letterOrDigit) return std::nullopt;
  std::optional<std::string> value = env.get(std::string(kDriveVariablePrefix) + c);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<std::string> driveHostPath(std::string_view pathWithDrive, FileSystem& fs,
                                         const Environment& env) {
  const std::size_t colon = pathWithDrive.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<std::string> root = driveDirectory(pathWithDrive.substr(0, colon), env);
  if (!root) return std::nullopt;
  std::string_view rest = pathWithDrive.substr(colon + 1);
  // "A:TAVI" is relative to the drive's current directory on MS-DOS; the
  // installer only ever names paths from the root.
  if (rest.empty() || rest[0] != '\\') return std::nullopt;
  return Drive(fs, *root).hostPath(rest);
}

void makeDriveDirectory(std::string_view pathWithDrive, FileSystem& fs, const Environment& env) {
  const std::string context = "make directory " + std::string(pathWithDrive);
  std::optional<std::string> path = driveHostPath(pathWithDrive, fs, env);
  if (!path) throw RunError(kErrPathNotFound, context);
  const int err = fs.makeDirectory(*path);
  if (err == 0) return;
  throw RunError(err == EEXIST ? kErrPathFileAccess : kErrPathNotFound, context);
}

}  // namespace tavi
