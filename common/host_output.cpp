#include "common/host_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "common/file_table.h"
#include "common/host_path.h"
#include "common/numbered_backup.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/temporary_files.h"
#include "common/text.h"

namespace tavi {

namespace {

// Links in a chain followed to find where it leads, as many as the system
// follows.
constexpr int kMostLinksFollowed = 40;

// The identity of a file or directory a host path leads to, links followed.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileId(const std::string& hostPath, bool directory) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode) != static_cast<int>(directory))
    return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// True when `name` is one of the names `own` gives.
bool ownsName(const DriveFileNames& own, std::string_view name) {
  if (wildcardMatch(own.pattern, name)) return true;
  if (!own.numberedBackups) return false;
  const std::size_t point = name.rfind('.');
  const std::string_view stem = own.pattern.substr(0, own.pattern.rfind('.'));
  return point != std::string_view::npos && equalsIgnoringAsciiCase(name.substr(0, point), stem) &&
         backupNumber(name.substr(point + 1)) >= 0;
}

// The drive's directories as host paths, each found once.
class OwnDirectories {
 public:
  explicit OwnDirectories(const Drive& drive) : drive_(drive) {}
  /// The host path of `directory`, nullopt where the drive has none.
  const std::optional<std::string>& host(std::string_view directory) {
    auto [it, added] = hosts_.try_emplace(directory);
    if (added)
      it->second = directory == "\\" ? std::optional<std::string>(drive_.root())
                                     : drive_.hostPath(withoutClosingSeparator(directory));
    return it->second;
  }
  int list(const std::string& hostDirectory, std::vector<DirectoryEntry>* entries) const {
    return drive_.fileSystem().listDirectory(hostDirectory, entries);
  }

 private:
  const Drive& drive_;
  std::map<std::string_view, std::optional<std::string>> hosts_;
};

std::string systemPathOf(const DriveFileNames& own, std::string_view name) {
  return std::string(own.directory) + std::string(name);
}

// The drive's own file that `host` names by its directory and name.
std::optional<std::string> ownFileAt(OwnDirectories& directories, const HostPathParts& host) {
  std::optional<FileId> directory = fileId(host.directory, /*directory=*/true);
  if (!directory) return std::nullopt;
  for (const DriveFileNames& own : kDriveFiles) {
    if (!ownsName(own, host.name)) continue;
    const std::optional<std::string>& ownHost = directories.host(own.directory);
    if (ownHost && fileId(*ownHost, /*directory=*/true) == directory)
      return systemPathOf(own, host.name);
  }
  return std::nullopt;
}

// The drive's own file that the file at `hostPath` is under another name (a
// hard link), looked for only when the file has more than one name.
std::optional<std::string> ownFileLinkedTo(OwnDirectories& directories,
                                           const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink < 2)
    return std::nullopt;
  const FileId file{st.st_dev, st.st_ino};
  for (const DriveFileNames& own : kDriveFiles) {
    const std::optional<std::string>& ownHost = directories.host(own.directory);
    std::vector<DirectoryEntry> entries;
    if (!ownHost || ::stat(ownHost->c_str(), &st) != 0 || st.st_dev != file.device ||
        directories.list(*ownHost, &entries) != 0)
      continue;
    for (const DirectoryEntry& entry : entries)
      if (ownsName(own, entry.name) &&
          fileId(*ownHost + "/" + entry.name, /*directory=*/false) == file)
        return systemPathOf(own, entry.name);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> driveFileNamedBy(const Drive& drive, const std::string& hostPath) {
  OwnDirectories directories(drive);
  std::string path = hostPath;
  // A link is replaced, not written through; one that leads to a file of
  // the drive (or to where one would be made) is refused all the same, as
  // what the user meant. So is each link of a chain.
  for (int links = 0; links <= kMostLinksFollowed; ++links) {
    const HostPathParts host = splitHostPath(path);
    if (std::optional<std::string> own = ownFileAt(directories, host)) return own;
    if (!drive.fileSystem().stat(path).isSymlink) break;
    char target[PATH_MAX];
    const ssize_t size = ::readlink(path.c_str(), target, sizeof target);
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof target) return std::nullopt;
    const std::string_view to(target, static_cast<std::size_t>(size));
    path = to.starts_with('/') ? std::string(to) : joinHostPath(host.directory, to);
  }
  return ownFileLinkedTo(directories, hostPath);
}

namespace {

// The refusals of a host output path that need no write.
void refuseUnwritable(const Drive& drive, const std::string& hostPath, const HostPathParts& host,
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

bool isStandardOutput(std::string_view hostPath) { return hostPath == kStandardOutputName; }

void checkHostOutput(const Drive& drive, const std::string& hostPath) {
  if (isStandardOutput(hostPath)) return;
  const HostPathParts host = splitHostPath(hostPath);
  const Text shown = toSjis(hostPath);
  refuseUnwritable(drive, hostPath, host, shown);
  // "dir/." follows a directory that is a link, as the write would.
  const FileInfo directory = drive.fileSystem().stat(joinHostPath(host.directory, "."));
  if (!directory.isDirectory) throw RunError(kErrPathNotFound, shown);
}

void writeHostOutput(const Drive& drive, const std::string& hostPath, const std::string& bytes) {
  if (isStandardOutput(hostPath)) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0)
      throw RunError(writeErrorNumber(errno != 0 ? errno : EIO), sj("標準出力"));
    return;
  }
  const HostPathParts host = splitHostPath(hostPath);
  const Text shown = toSjis(hostPath);
  refuseUnwritable(drive, hostPath, host, shown);
  FileSystem& fs = drive.fileSystem();
  removeTemporariesOf(fs, host.directory, host.name);
  const std::string temp = joinHostPath(host.directory, temporaryFileName(host.name));
  int err = fs.writeNewFile(temp, bytes, /*executable=*/false, /*sync=*/true);
  if (err == 0) err = fs.renameFile(temp, hostPath);
  if (err != 0) {
    fs.removeFile(temp);
    throw RunError(writeErrorNumber(err), shown);
  }
}

}  // namespace tavi
