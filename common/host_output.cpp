#include "common/host_output.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string_view>

#include "common/file_table.h"
#include "common/numbered_backup.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/temporary_files.h"
#include "common/text.h"

namespace tavi {

namespace {

struct HostName {
  std::string directory;  // "." for a bare name, "/" for the root
  std::string name;
};

HostName split(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return {".", hostPath};
  return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

std::string join(const std::string& directory, std::string_view name) {
  return (directory.ends_with('/') ? directory : directory + "/") + std::string(name);
}

// The names the drive owns in each of its directories.
bool anyName(std::string_view) { return true; }

bool sheetOrBettingFile(std::string_view name) {
  return name.size() > kSheetExtension.size() &&
         equalsIgnoringAsciiCase(name.substr(name.size() - kSheetExtension.size()),
                                 kSheetExtension);
}

// The tables, their backups, the lock file and the program.
bool programFile(std::string_view name) {
  const std::size_t point = name.find('.');
  const std::string_view stem = name.substr(0, point);
  const std::string_view lock = kDriveLockPath.substr(kTaviDirectory.size());
  for (std::string_view table : {kStandardTimesName, kTrackVariantsName}) {
    if (equalsIgnoringAsciiCase(name, table)) return true;
    if (equalsIgnoringAsciiCase(stem, table.substr(0, table.find('.'))) &&
        point != std::string_view::npos && backupNumber(name.substr(point + 1)) >= 0)
      return true;
  }
  return equalsIgnoringAsciiCase(name, lock) || equalsIgnoringAsciiCase(name, "TAVIRUNE") ||
         equalsIgnoringAsciiCase(name, "TAVIRUNE.EXE");
}

struct OwnDirectory {
  std::string_view path;
  bool (*owns)(std::string_view name);
};

constexpr OwnDirectory kOwnDirectories[] = {
    {kWorkDirectory, anyName},
    {kArchiveDirectory, anyName},
    {kDataDirectory, sheetOrBettingFile},
    {kTaviDirectory, programFile},
};

// The identity of the directory a host path leads to, links followed.
struct DirectoryId {
  dev_t device;
  ino_t inode;
  bool operator==(const DirectoryId&) const = default;
};

std::optional<DirectoryId> directoryId(const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return DirectoryId{st.st_dev, st.st_ino};
}

std::optional<std::string> ownFileAt(const Drive& drive, const HostName& host) {
  std::optional<DirectoryId> directory = directoryId(host.directory);
  if (!directory) return std::nullopt;
  for (const OwnDirectory& own : kOwnDirectories) {
    std::optional<std::string> ownHost = drive.hostPath(withoutClosingSeparator(own.path));
    if (!ownHost || directoryId(*ownHost) != directory || !own.owns(host.name)) continue;
    return std::string(own.path) + host.name;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> driveFileNamedBy(const Drive& drive, const std::string& hostPath) {
  const HostName host = split(hostPath);
  if (std::optional<std::string> own = ownFileAt(drive, host)) return own;
  if (!drive.fileSystem().stat(hostPath).isSymlink) return std::nullopt;
  // A link is replaced, not written through; one that leads to a file of
  // the drive is refused all the same, as what the user meant.
  char resolved[PATH_MAX];
  if (::realpath(hostPath.c_str(), resolved) == nullptr) return std::nullopt;
  return ownFileAt(drive, split(resolved));
}

namespace {

// The refusals of a host output path that need no write.
void refuseUnwritable(const Drive& drive, const std::string& hostPath, const HostName& host,
                      const Text& shown) {
  if (!isPlainFileName(host.name))
    throw RunError(kErrBadFileName, shown + sj(": ファイル名がありません"));
  if (std::optional<std::string> own = driveFileNamedBy(drive, hostPath))
    throw RunError(kErrPathFileAccess,
                   shown + sj(" はドライブのファイル ") + *own + sj(" なので書き出しません"));
  const FileInfo target = drive.fileSystem().stat(hostPath);
  if (target.isDirectory) throw RunError(kErrPathFileAccess, shown + sj(": ディレクトリです"));
  if (target.isSpecial) throw RunError(kErrPathFileAccess, notRegularFileText(shown));
}

}  // namespace

void checkHostOutput(const Drive& drive, const std::string& hostPath) {
  const HostName host = split(hostPath);
  const Text shown = toSjis(hostPath);
  refuseUnwritable(drive, hostPath, host, shown);
  // "dir/." follows a directory that is a link, as the write would.
  const FileInfo directory = drive.fileSystem().stat(join(host.directory, "."));
  if (!directory.isDirectory) throw RunError(kErrPathNotFound, shown);
}

void writeHostOutput(const Drive& drive, const std::string& hostPath, const std::string& bytes) {
  const HostName host = split(hostPath);
  const Text shown = toSjis(hostPath);
  refuseUnwritable(drive, hostPath, host, shown);
  FileSystem& fs = drive.fileSystem();
  removeTemporariesOf(fs, host.directory, host.name);
  const std::string temp = join(host.directory, temporaryFileName(host.name));
  int err = fs.writeNewFile(temp, bytes, /*executable=*/false, /*sync=*/true);
  if (err == 0) err = fs.renameFile(temp, hostPath);
  if (err != 0) {
    fs.removeFile(temp);
    throw RunError(writeErrorNumber(err), shown);
  }
}

}  // namespace tavi
