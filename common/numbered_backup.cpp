#include "common/numbered_backup.h"

#include <cerrno>
#include <vector>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/temporary_files.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr int kMostBackups = 1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int backupNumber(std::string_view extension) {
  if (extension.size() != 3) return -1;
  if (equalsIgnoringAsciiCase(extension, "BAK")) return 0;
  std::size_t digits = 0;
  while (digits < 3 && isDigit(extension[2 - digits])) ++digits;
  if (digits == 0 || extension[3 - digits] == '0') return -1;
  if (!equalsIgnoringAsciiCase(extension.substr(0, 3 - digits),
                               std::string_view("BA").substr(0, 3 - digits)))
    return -1;
  return std::stoi(std::string(extension.substr(3 - digits)));
}

std::string backupExtension(int number) {
  if (number == 0) return "BAK";
  if (number < 0 || number >= kMostBackups) return {};
  std::string digits = std::to_string(number);
  return std::string("BAK").substr(0, 3 - digits.size()) + digits;
}

std::string keepNumberedBackup(const Drive& drive, std::string_view systemPath,
                               std::string_view backupStem, bool* created) {
  if (created != nullptr) *created = false;
  FileSystem& fs = drive.fileSystem();
  std::optional<std::string> source = drive.hostPath(systemPath);
  if (!source) throw RunError(kErrBadFileName, std::string(systemPath));
  std::string contents;
  int err = fs.readFile(*source, &contents);
  if (err == ENOENT) return {};
  if (err == EISDIR)
    throw RunError(kErrPathFileAccess, std::string(systemPath) + sj(": ディレクトリです"));
  if (err != 0) throw RunError(kErrDeviceIo, "reading " + std::string(systemPath));

  std::string stem(backupStem);
  if (stem.find('\\') == std::string::npos) {
    std::size_t cut = systemPath.find_last_of("\\/");
    stem = std::string(cut == std::string_view::npos ? std::string_view{}
                                                     : systemPath.substr(0, cut + 1)) +
           stem;
  }

  auto where = drive.hostDirectoryAndName(stem + ".BAK");
  if (!where) throw RunError(kErrBadFileName, stem);
  const std::string& directory = where->first;
  const std::string stemName = where->second.substr(0, where->second.size() - 4);

  // The highest number in use, from one listing of the directory; a gap left
  // by a backup the user deleted is not filled, so the newest backup always
  // has the highest number.
  int newest = -1;
  std::string newestHost;
  std::vector<DirectoryEntry> entries;
  fs.listDirectory(directory, &entries);
  for (const DirectoryEntry& e : entries) {
    if (e.isDirectory || e.name.size() != stemName.size() + 4 ||
        !equalsIgnoringAsciiCase(std::string_view(e.name).substr(0, stemName.size() + 1),
                                 stemName + "."))
      continue;
    std::string_view extension = std::string_view(e.name).substr(stemName.size() + 1);
    int n = backupNumber(extension);
    if (n > newest) {
      newest = n;
      newestHost = directory + "/" + e.name;
    }
  }
  if (newest >= 0) {
    std::string earlier;
    if (fs.readFile(newestHost, &earlier) == 0 && earlier == contents)
      return stem + "." + backupExtension(newest);
  }
  if (newest + 1 >= kMostBackups)
    throw RunError(kErrPathFileAccess, "no backup name left for " + stem);

  const std::string backup = stem + "." + backupExtension(newest + 1);
  // Whole or not at all: the copy takes the backup's name only once it is
  // complete, so a process killed on the way leaves no backup that is a
  // fragment (only a temporary file, which the next backup removes).
  const std::string name = stemName + "." + backupExtension(newest + 1);
  const std::string host = directory + "/" + name;
  const std::string temp = directory + "/" + temporaryFileName(name);
  removeTemporariesOf(fs, directory, name);
  err = fs.writeNewFile(temp, contents, /*executable=*/false, /*sync=*/true);
  if (err == 0 && fs.stat(host).exists) err = EEXIST;
  if (err == 0) err = fs.renameFile(temp, host);
  if (err != 0) {
    fs.removeFile(temp);
    throw RunError(writeErrorNumber(err), "writing " + backup);
  }
  if (created != nullptr) *created = true;
  return backup;
}

}  // namespace tavi
