/*
 * Answers stats, whole-file reads and look-ups of missing names from three maps keyed by host
 * path, and asks the wrapped file system for what they do not hold. A change that reaches the
 * target runs in a fixed order: forget() drops what is kept for the path and below it, the target
 * makes the change, then noteChange() brings the parent directory's listing into line with the
 * return code. stat() and removeFile() consult that listing through listingOf() before they go to
 * the target.
 */
#include "history/stat_cache.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "common/host_path.h"

namespace tavi {

namespace {

// Splits a host path at its last separator; false for a path without one,
// or without a name after it.
bool splitLast(const std::string& path, std::string* directory, std::string* name) {
  if (path.find('/') == std::string::npos) return false;
  HostPathParts parts = splitHostPath(path);
  if (parts.name.empty()) return false;
  *directory = std::move(parts.directory);
  *name = std::move(parts.name);
  return true;
}

template <typename Map>
void eraseWithBelow(Map& map, const std::string& path) {
  map.erase(path);
  // Keys such as "/d-x" and "/d.DAT" sort between "/d" and "/d/", so the scan starts at "/d/" to
  // pass over these siblings and stops at the first key without that prefix.
  const std::string below = path + "/";
  auto it = map.lower_bound(below);
  while (it != map.end() && it->first.compare(0, below.size(), below) == 0) it = map.erase(it);
}

}  // namespace

void StatCache::forget(const std::string& path) {
  eraseWithBelow(stats_, path);
  eraseWithBelow(contents_, path);
  eraseWithBelow(listings_, path);
}

// `name` is set even when nullptr comes back for want of a listing. The pointer leads into
// listings_ and holds only until that listing is erased.
std::set<std::string>* StatCache::listingOf(const std::string& path, std::string* name) {
  std::string directory;
  if (!splitLast(path, &directory, name)) return nullptr;
  auto it = listings_.find(directory);
  return it == listings_.end() ? nullptr : &it->second;
}

void StatCache::noteChange(const std::string& path, int rc, bool exists) {
  std::string directory, name;
  if (!splitLast(path, &directory, &name)) return;
  auto it = listings_.find(directory);
  // No listing is begun here: a set holding just this name would make the directory's other names
  // look missing.
  if (it == listings_.end()) return;
  if (rc != 0)
    listings_.erase(it);
  else if (exists)
    it->second.insert(name);
  else
    it->second.erase(name);
}

FileInfo StatCache::stat(const std::string& path) {
  if (auto known = stats_.find(path); known != stats_.end()) return known->second;
  std::string name;
  if (const std::set<std::string>* names = listingOf(path, &name))
    if (names->count(name) == 0) return FileInfo{};
  FileInfo info = target().stat(path);
  stats_.emplace(path, info);
  std::string directory;
  if (!info.exists && splitLast(path, &directory, &name)) {
    std::vector<DirectoryEntry> entries;
    // An empty directory listed with success still leaves an empty set, which answers its names as
    // missing; a failed listing leaves no entry, so later names there go to the target.
    if (target().listDirectory(directory, &entries) == 0) {
      std::set<std::string>& names = listings_[directory];
      for (DirectoryEntry& e : entries) names.insert(std::move(e.name));
    }
  }
  return info;
}

int StatCache::readFile(const std::string& path, std::string* contents, uint64_t offset) {
  if (auto known = contents_.find(path); known != contents_.end()) {
    const std::string& bytes = *known->second;
    // With "ab" kept, offset 1 gives "b" and offset 2 or more gives empty contents and 0; assign()
    // would throw for an offset past the end.
    if (offset < bytes.size())
      contents->assign(bytes, static_cast<std::size_t>(offset));
    else
      contents->clear();
    return 0;
  }
  const int rc = target().readFile(path, contents, offset);
  // Bytes read from an offset above 0 are only a tail; if kept, they would later be served as the
  // whole file.
  if (rc == 0 && offset == 0 && contents->size() <= kMostBytesKept)
    contents_.emplace(path, std::make_shared<const std::string>(*contents));
  return rc;
}

int StatCache::readShared(const std::string& path, std::shared_ptr<const std::string>* contents) {
  if (auto known = contents_.find(path); known != contents_.end()) {
    *contents = known->second;
    return 0;
  }
  const int rc = target().readShared(path, contents);
  if (rc == 0 && *contents && (*contents)->size() <= kMostBytesKept)
    contents_.emplace(path, *contents);
  return rc;
}

int StatCache::writeNewFile(const std::string& path, const std::string& data, bool executable,
                            bool sync) {
  forget(path);
  const int rc = target().writeNewFile(path, data, executable, sync);
  noteChange(path, rc, true);
  return rc;
}

int StatCache::writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                              bool executable, bool sync) {
  forget(path);
  // `data` is moved into the call below, so this second reference holds the bytes for contents_.
  const std::shared_ptr<const std::string> bytes = data;
  const int rc = target().writeNewShared(path, std::move(data), executable, sync);
  noteChange(path, rc, true);
  // The bytes written are the file's (a sheet is read again by its bets).
  if (rc == 0 && bytes && bytes->size() <= kMostBytesKept) contents_.emplace(path, bytes);
  return rc;
}

int StatCache::writeAt(const std::string& path, uint64_t offset, const std::string& data) {
  forget(path);
  const int rc = target().writeAt(path, offset, data);
  noteChange(path, rc, true);
  return rc;
}

int StatCache::writeAtWithoutSync(const std::string& path, uint64_t offset,
                                  const std::string& data) {
  forget(path);
  const int rc = target().writeAtWithoutSync(path, offset, data);
  noteChange(path, rc, true);
  return rc;
}

int StatCache::truncateFile(const std::string& path, uint64_t size) {
  forget(path);
  const int rc = target().truncateFile(path, size);
  noteChange(path, rc, true);
  return rc;
}

int StatCache::renameFile(const std::string& from, const std::string& to) {
  std::shared_ptr<const std::string> bytes;
  // Taken before forget(from) drops the entry.
  if (auto known = contents_.find(from); known != contents_.end()) bytes = known->second;
  forget(from);
  forget(to);
  const int rc = target().renameFile(from, to);
  // `from` goes first: when a path is renamed to itself, its name is erased and then put back, not
  // lost.
  noteChange(from, rc, false);
  noteChange(to, rc, true);
  if (rc == 0 && bytes) contents_.emplace(to, std::move(bytes));
  return rc;
}

int StatCache::exchangeEntries(const std::string& a, const std::string& b) {
  forget(a);
  forget(b);
  const int rc = target().exchangeEntries(a, b);
  noteChange(a, rc, true);
  noteChange(b, rc, true);
  return rc;
}

int StatCache::removeFile(const std::string& path) {
  std::string name;
  if (const std::set<std::string>* names = listingOf(path, &name))
    if (names->count(name) == 0) return ENOENT;
  forget(path);
  const int rc = target().removeFile(path);
  // ENOENT leaves the name absent just as a removal does, so the listing stays usable; another
  // failure drops it.
  noteChange(path, rc == ENOENT ? 0 : rc, false);
  return rc;
}

int StatCache::makeDirectory(const std::string& path) {
  forget(path);
  const int rc = target().makeDirectory(path);
  noteChange(path, rc, true);
  return rc;
}

int StatCache::removeDirectory(const std::string& path) {
  forget(path);
  const int rc = target().removeDirectory(path);
  noteChange(path, rc == ENOENT ? 0 : rc, false);
  return rc;
}

}  // namespace tavi
