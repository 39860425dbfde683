#include "common/drive.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits at "\" and "/"; false when a component is empty (inside the path),
// ".", ".." or holds a colon or a control byte.
bool splitSystemPath(std::string_view path, std::vector<std::string>* parts) {
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) path.remove_prefix(1);
  std::string current;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (i == path.size() && current.empty() && !parts->empty()) break;  // trailing separator
      if (!isPlainFileName(current)) return false;
      parts->push_back(current);
      current.clear();
    } else {
      current += path[i];
    }
  }
  return !parts->empty();
}

std::string entryPath(FileSystem& fs, const std::string& directory, const std::string& name,
                      FileInfo* info);

// Steps from the host directory `path` into its entry `part`; false when
// that entry is a symbolic link: a directory reached through a link may lie
// outside the drive.
bool stepInto(FileSystem& fs, std::string* path, const std::string& part) {
  FileInfo info;
  *path = entryPath(fs, *path, part, &info);
  return !info.isSymlink;
}

// The host path of the entry of `directory` that `name` names, as
// entryNamed finds it, with the stat of that path in `*info` (when not
// null; a new file's is that of a missing path).
std::string entryPath(FileSystem& fs, const std::string& directory, const std::string& name,
                      FileInfo* info) {
  const bool statWanted = info != nullptr;
  FileInfo unused;
  if (!statWanted) info = &unused;
  std::string path = directory + "/" + name;
  *info = fs.stat(path);
  if (info->exists) return path;
  // A name with few letters is matched by trying each of its spellings, so
  // that a new file in a large directory (years of sheets) costs a few
  // look-ups, not a listing; a name with more letters lists the directory.
  const std::size_t at = directory.size() + 1;  // where the name starts in `path`
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(name[i])) &&
        static_cast<unsigned char>(name[i]) < 0x80)
      letters.push_back(i);
  constexpr std::size_t kMostLettersTried = 5;
  if (letters.size() <= kMostLettersTried) {
    for (unsigned mask = 1; mask < (1u << letters.size()); ++mask) {
      for (std::size_t b = 0; b < letters.size(); ++b) {
        const char c = name[letters[b]];
        path[at + letters[b]] =
            (mask & (1u << b)) != 0
                ? static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c)
                                                                                : std::tolower(c))
                : c;
      }
      *info = fs.stat(path);
      if (info->exists) return path;
    }
    path.replace(at, std::string::npos, name);
    return path;
  }
  std::vector<DirectoryEntry> entries;
  path.resize(at);
  if (fs.listDirectory(directory, &entries) == 0) {
    for (const DirectoryEntry& e : entries) {
      if (!equalsIgnoringAsciiCase(e.name, name)) continue;
      path += e.name;
      if (statWanted) *info = fs.stat(path);
      return path;
    }
  }
  path += name;
  return path;
}

}  // namespace

std::string entryNamed(FileSystem& fs, const std::string& directory, const std::string& name) {
  return entryPath(fs, directory, name, nullptr).substr(directory.size() + 1);
}

Drive::Drive(FileSystem& fs, std::string root) : fs_(fs), root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

bool Drive::hasFile(std::string_view systemPath) const {
  std::optional<std::string> host = hostPath(systemPath);
  if (!host) return false;
  FileInfo info = fs_.stat(*host);
  return info.exists && !info.isDirectory;
}

std::optional<std::string> Drive::readFile(std::string_view systemPath) const {
  std::optional<std::string> host = hostPath(systemPath);
  if (!host) return std::nullopt;
  FileInfo info = fs_.stat(*host);
  std::string bytes;
  if (!info.exists || info.isDirectory || fs_.readFile(*host, &bytes) != 0) return std::nullopt;
  return bytes;
}

std::optional<std::string> Drive::hostPath(std::string_view systemPath) const {
  std::vector<std::string> parts;
  if (!splitSystemPath(systemPath, &parts)) return std::nullopt;
  std::string last = parts.back();
  parts.pop_back();
  std::string path = root_;
  for (const std::string& part : parts)
    if (!stepInto(fs_, &path, part)) return std::nullopt;
  return entryPath(fs_, path, last, nullptr);
}

std::optional<std::pair<std::string, std::string>> Drive::hostDirectoryAndName(
    std::string_view systemPath) const {
  std::vector<std::string> parts;
  if (!splitSystemPath(systemPath, &parts)) return std::nullopt;
  std::string name = parts.back();
  parts.pop_back();
  std::string path = root_;
  for (const std::string& part : parts)
    if (!stepInto(fs_, &path, part)) return std::nullopt;
  return std::make_pair(path, name);
}

std::optional<std::string> linkedDriveDirectory(const Drive& drive) {
  // \TAVI\ first: the directories below it are not reached through it.
  for (std::string_view directory :
       {kTaviDirectory, kArchiveDirectory, kWorkDirectory, kDataDirectory, kDocDirectory}) {
    std::string_view path = withoutClosingSeparator(directory);
    std::optional<std::string> host = drive.hostPath(path);
    if (host && drive.fileSystem().stat(*host).isSymlink) return std::string(path);
  }
  return std::nullopt;
}

void refuseLinkedDirectories(const Drive& drive) {
  if (std::optional<std::string> linked = linkedDriveDirectory(drive))
    throw RunError(kErrPathFileAccess,
                   *linked + sj(": シンボリックリンクのディレクトリは使いません"));
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Iterative glob with backtracking on the last star.
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "NAME.*" also matches "NAME" without extension, as on DOS.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

}  // namespace tavi
