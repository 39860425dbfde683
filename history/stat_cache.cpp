#include "history/stat_cache.h"

#include <utility>

namespace tavi {

void StatCache::forget(const std::string& path) {
  stats_.erase(path);
  const std::string below = path + "/";
  auto it = stats_.lower_bound(below);
  while (it != stats_.end() && it->first.compare(0, below.size(), below) == 0)
    it = stats_.erase(it);
}

FileInfo StatCache::stat(const std::string& path) {
  if (auto known = stats_.find(path); known != stats_.end()) return known->second;
  FileInfo info = target().stat(path);
  stats_.emplace(path, info);
  return info;
}

int StatCache::writeNewFile(const std::string& path, const std::string& data, bool executable,
                            bool sync) {
  forget(path);
  return target().writeNewFile(path, data, executable, sync);
}

int StatCache::writeNewShared(const std::string& path, std::shared_ptr<const std::string> data,
                              bool executable, bool sync) {
  forget(path);
  return target().writeNewShared(path, std::move(data), executable, sync);
}

int StatCache::writeAt(const std::string& path, uint64_t offset, const std::string& data) {
  forget(path);
  return target().writeAt(path, offset, data);
}

int StatCache::writeAtWithoutSync(const std::string& path, uint64_t offset,
                                  const std::string& data) {
  forget(path);
  return target().writeAtWithoutSync(path, offset, data);
}

int StatCache::truncateFile(const std::string& path, uint64_t size) {
  forget(path);
  return target().truncateFile(path, size);
}

int StatCache::renameFile(const std::string& from, const std::string& to) {
  forget(from);
  forget(to);
  return target().renameFile(from, to);
}

int StatCache::exchangeEntries(const std::string& a, const std::string& b) {
  forget(a);
  forget(b);
  return target().exchangeEntries(a, b);
}

int StatCache::removeFile(const std::string& path) {
  forget(path);
  return target().removeFile(path);
}

int StatCache::makeDirectory(const std::string& path) {
  forget(path);
  return target().makeDirectory(path);
}

int StatCache::removeDirectory(const std::string& path) {
  forget(path);
  return target().removeDirectory(path);
}

}  // namespace tavi
