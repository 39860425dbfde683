/*
 * Builds the temporary name of a target file and finds and deletes such files once their writer is
 * gone. Naming and recognition share the same prefix and suffix constants, so a change to either
 * must still match files already on disk. Deletion goes through the caller's FileSystem, while the
 * liveness check asks the running system.
 */
#include "common/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/host_path.h"

namespace tavi {

namespace {

constexpr std::string_view kPrefix = ".~";
constexpr std::string_view kSuffix = ".tmp";
// The suffixes of the temporary files of earlier versions.
constexpr std::string_view kEarlierSuffixes[] = {".flush", ".copy", ".lha"};

bool processIsGone(long pid) {
  // Signal 0 only probes. Just ESRCH proves absence; a process that may not be signalled (EPERM)
  // still counts as running.
  return pid != static_cast<long>(::getpid()) && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
         errno == ESRCH;
}

}  // namespace

std::string temporaryFileName(std::string_view target) {
  return std::string(kPrefix) + std::string(target) + std::string(kSuffix);
}

std::string temporaryPathOf(std::string_view target) {
  const std::string_view name = hostPathName(target);
  // Relies on the name being the tail of `target`, so the directory part keeps its slash.
  return std::string(target.substr(0, target.size() - name.size())) + temporaryFileName(name);
}

bool hasTemporaryPrefix(std::string_view name) { return name.starts_with(kPrefix); }

bool isLeftoverTemporary(std::string_view name) {
  if (!hasTemporaryPrefix(name)) return false;
  for (std::string_view earlier : kEarlierSuffixes)
    if (name.ends_with(earlier)) return name.size() > kPrefix.size() + earlier.size();
  if (!name.ends_with(kSuffix)) return false;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  if (name.empty()) return false;
  // ".~NAME.<digits>.tmp" carries the id of the process that wrote it.
  std::size_t dot = name.rfind('.');
  std::string_view last = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // ".~A.123.tmp" leaves "123" to be checked as a process id; ".~A.TXT.tmp" is a leftover at once.
  // Nine digits at most keep the number within pid_t.
  if (dot == 0 || last.empty() || last.size() > 9 ||
      last.find_first_not_of("0123456789") != std::string_view::npos)
    return true;
  return processIsGone(std::stol(std::string(last)));
}

void removeTemporariesOf(FileSystem& fs, const std::string& directory, std::string_view name) {
  const std::string stem = directory + "/" + std::string(kPrefix) + std::string(name);
  fs.removeFile(stem + std::string(kSuffix));
  // Results are ignored, and names carrying a process id are left to removeLeftoverTemporaries.
  for (std::string_view earlier : kEarlierSuffixes) fs.removeFile(stem + std::string(earlier));
}

int removeLeftoverTemporaries(FileSystem& fs, const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  if (fs.listDirectory(directory, &entries) != 0) return 0;
  int removed = 0;
  for (const DirectoryEntry& e : entries) {
    if (e.isDirectory || !isLeftoverTemporary(e.name)) continue;
    if (fs.removeFile(directory + "/" + e.name) == 0) ++removed;
  }
  return removed;
}

}  // namespace tavi
