/*
 * Maps a drive path to its host path, makes the directory there and turns each failure into a
 * RunError whose context quotes the path as given.
 */
#include "installer/drive_mapping.h"

#include <cerrno>
#include <optional>
#include <string>

#include "common/run_error.h"

namespace tavi {

void makeDriveDirectory(std::string_view pathWithDrive, FileSystem& fs, const Environment& env) {
  const std::string context = "make directory " + std::string(pathWithDrive);
  std::optional<std::string> path = driveHostPath(pathWithDrive, fs, env);
  if (!path) throw RunError(kErrPathNotFound, context);
  // Returns 0 or an errno value.
  const int err = fs.makeDirectory(*path);
  if (err == 0) return;
  throw RunError(err == EEXIST ? kErrPathFileAccess : kErrPathNotFound, context);
}

}  // namespace tavi
