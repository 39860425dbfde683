/*
 * Each call is checked against in-memory records of the pending group, and then it is answered
 * from them, passed to the disk, or preceded by a commit. Writes and renames fill the records,
 * while reads, stats and listings use them to translate names. The records describe one group
 * together, so commit() empties them all at once, whether it succeeded or not. Callers must end
 * with commit() and then syncPublished(), as no destructor here does either.
 */
#include "history/group_commit.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "common/host_path.h"

namespace tavi {

namespace {

// Marks in appended_ a file that the group itself created, so that rollBack() removes it instead
// of leaving it behind with length 0.
constexpr uint64_t kDidNotExist = std::numeric_limits<uint64_t>::max();

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

GroupCommitFileSystem::GroupCommitFileSystem(FileSystem& disk) : disk_(disk) {
  // Asking to sync no file system at all tells whether the disk can.
  grouping_ = disk_.syncFileSystems({}) != ENOSYS;
}

bool GroupCommitFileSystem::involved(const std::string& path) const {
  return shown_.count(path) != 0 || hidden_.count(path) != 0 || contains(unrenamed_, path) ||
         appended_.count(path) != 0;
}

int GroupCommitFileSystem::commitIfInvolved(const std::string& path) {
  return involved(path) ? commit() : 0;
}

// Keeps the parent directory, not the file, and each directory once: three files written in one
// directory leave a single entry for the sync.
void GroupCommitFileSystem::remember(const std::string& path) {
  std::string directory = hostPathDirectory(path);
  if (!contains(touched_, directory)) touched_.push_back(std::move(directory));
}

// The temporaries of waiting renames are found through the keys of hidden_. For appended files
// only the length is put back, so bytes overwritten below the old size would not be restored.
void GroupCommitFileSystem::rollBack() {
  for (const std::string& temp : unrenamed_) disk_.removeFile(temp);
  for (const auto& [temp, name] : hidden_) disk_.removeFile(temp);
  for (const auto& [path, size] : appended_) {
    if (size == kDidNotExist)
      disk_.removeFile(path);
    else
      disk_.truncateFile(path, size);
  }
}

int GroupCommitFileSystem::commit() {
  notRenamed_.clear();
  if (unrenamed_.empty() && shown_.empty() && appended_.empty()) return 0;
  int err = disk_.syncFileSystems(touched_);
  if (err == 0) {
    ++syncs_;
    // A failed rename does not stop the loop: later names still get their new versions, and err
    // keeps the first errno. Appends stay too, since the sync has already covered them.
    for (const std::string& name : renameOrder_) {
      const std::string& temp = shown_.at(name);
      if (int failed = disk_.renameFile(temp, name); failed != 0) {
        disk_.removeFile(temp);
        notRenamed_.push_back(name);
        if (err == 0) err = failed;
      } else {
        published_ = true;
      }
    }
    if (published_) publishedIn_ = touched_;
  } else {
    rollBack();
  }
  unrenamed_.clear();
  shown_.clear();
  hidden_.clear();
  renameOrder_.clear();
  appended_.clear();
  touched_.clear();
  return err;
}

int GroupCommitFileSystem::syncPublished() {
  if (!published_) return 0;
  published_ = false;
  ++syncs_;
  return disk_.syncFileSystems(publishedIn_);
}

int GroupCommitFileSystem::readFile(const std::string& path, std::string* contents,
                                    uint64_t offset) {
  if (auto it = shown_.find(path); it != shown_.end())
    return disk_.readFile(it->second, contents, offset);
  if (hidden_.count(path) != 0) {
    contents->clear();
    return ENOENT;
  }
  return disk_.readFile(path, contents, offset);
}

int GroupCommitFileSystem::writeNewFile(const std::string& path, const std::string& data,
                                        bool executable, bool sync) {
  if (!sync || !grouping_) return disk_.writeNewFile(path, data, executable, sync);
  // A reused temporary name needs this: if T waits to become A, writing T again would replace the
  // bytes that A is shown with.
  if (int err = commitIfInvolved(path); err != 0) return err;
  if (int err = disk_.writeNewFile(path, data, executable, /*sync=*/false); err != 0) return err;
  unrenamed_.push_back(path);
  remember(path);
  return 0;
}

int GroupCommitFileSystem::writeAt(const std::string& path, uint64_t offset,
                                   const std::string& data) {
  if (!grouping_) return disk_.writeAt(path, offset, data);
  // Only the first write of a group records the size. A file of 1000 bytes given two appends of 50
  // keeps 1000 here, and a rollback cuts off both.
  if (appended_.count(path) == 0) {
    if (int err = commitIfInvolved(path); err != 0) return err;
    const FileInfo info = disk_.stat(path);
    appended_[path] = info.exists ? info.size : kDidNotExist;
    remember(path);
  }
  return disk_.writeAtWithoutSync(path, offset, data);
}

int GroupCommitFileSystem::truncateFile(const std::string& path, uint64_t size) {
  if (int err = commitIfInvolved(path); err != 0) return err;
  return disk_.truncateFile(path, size);
}

int GroupCommitFileSystem::renameFile(const std::string& from, const std::string& to) {
  // A second rename onto the same name fails this test and commits the first, so each name has one
  // temporary and appears once in renameOrder_.
  if (grouping_ && contains(unrenamed_, from) && !involved(to)) {
    unrenamed_.erase(std::find(unrenamed_.begin(), unrenamed_.end(), from));
    shown_[to] = from;
    hidden_[from] = to;
    renameOrder_.push_back(to);
    remember(to);
    return 0;
  }
  // Once committed, a temporary file written in the group is on the disk
  // and may take its name at once.
  if (involved(from) || involved(to)) {
    if (int err = commit(); err != 0) return err;
  }
  return disk_.renameFile(from, to);
}

int GroupCommitFileSystem::removeFile(const std::string& path) {
  if (int err = commitIfInvolved(path); err != 0) return err;
  return disk_.removeFile(path);
}

int GroupCommitFileSystem::makeDirectory(const std::string& path) {
  if (int err = commitIfInvolved(path); err != 0) return err;
  return disk_.makeDirectory(path);
}

int GroupCommitFileSystem::listDirectory(const std::string& path,
                                         std::vector<DirectoryEntry>* entries) {
  if (int err = disk_.listDirectory(path, entries); err != 0) return err;
  if (shown_.empty()) return 0;
  // The disk still lists the temporaries and lacks any new names, so the former are dropped and
  // the latter added. A name that replaces an existing file is already listed and is not added
  // twice.
  std::erase_if(*entries,
                [&](const DirectoryEntry& e) { return hidden_.count(path + "/" + e.name) != 0; });
  for (const auto& [name, temp] : shown_) {
    if (hostPathDirectory(name) != path) continue;
    DirectoryEntry entry;
    entry.name = hostPathName(name);
    if (std::none_of(entries->begin(), entries->end(),
                     [&](const DirectoryEntry& e) { return e.name == entry.name; }))
      entries->push_back(std::move(entry));
  }
  return 0;
}

FileInfo GroupCommitFileSystem::stat(const std::string& path) {
  if (auto it = shown_.find(path); it != shown_.end()) return disk_.stat(it->second);
  if (hidden_.count(path) != 0) return FileInfo{};
  return disk_.stat(path);
}

int GroupCommitFileSystem::removeDirectory(const std::string& path) {
  if (int err = commitIfInvolved(path); err != 0) return err;
  return disk_.removeDirectory(path);
}

int GroupCommitFileSystem::exchangeEntries(const std::string& a, const std::string& b) {
  if (involved(a) || involved(b)) {
    if (int err = commit(); err != 0) return err;
  }
  return disk_.exchangeEntries(a, b);
}

}  // namespace tavi
