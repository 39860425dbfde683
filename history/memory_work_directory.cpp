/*
 * Serves file operations on the entries of one directory from a map of names to shared byte
 * strings, and hands operations on other paths to the wrapped file system. Loading fills two maps
 * with the same pointers: one follows each later change, the other remembers what the disk holds.
 * A change never edits stored bytes but puts a new string in the first map, so comparing the two
 * maps tells the write-out what differs. Nothing done to the files in memory reaches the disk
 * until flush() is called, which either swaps in a whole new directory or falls back to single
 * files.
 */
#include "history/memory_work_directory.h"

#include <cerrno>

#include "common/temporary_files.h"

namespace tavi {

namespace {

// Removes a directory and the files in it.
void removeWithFiles(FileSystem& disk, const std::string& path) {
  // Goes one level deep only, which suffices for directories that hold just files. A path that
  // can't be listed, such as one that doesn't exist, is left alone, and errors of the removals are
  // not reported.
  std::vector<DirectoryEntry> entries;
  if (disk.listDirectory(path, &entries) != 0) return;
  for (const DirectoryEntry& e : entries) disk.removeFile(path + "/" + e.name);
  disk.removeDirectory(path);
}

}  // namespace

MemoryWorkDirectory::MemoryWorkDirectory(FileSystem& disk, std::string directory)
    : FileSystemWrapper(disk), directory_(std::move(directory)) {}

std::unique_ptr<MemoryWorkDirectory> MemoryWorkDirectory::load(FileSystem& disk,
                                                               const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  if (disk.listDirectory(directory, &entries) != 0) return nullptr;
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<MemoryWorkDirectory> memory(new MemoryWorkDirectory(disk, directory));
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory || entry.isSymlink) return nullptr;
    auto bytes = std::make_shared<std::string>();
    if (disk.readFile(directory + "/" + entry.name, bytes.get()) != 0) return nullptr;
    // A temporary file that a killed writer left is no work file: the
    // write-out drops it.
    if (!isLeftoverTemporary(entry.name)) memory->files_[entry.name] = bytes;
    // Leftovers are recorded here though they are absent from files_. The maps then differ, so the
    // next flush() writes out even if no stage changed anything.
    memory->onDisk_[entry.name] = std::move(bytes);
  }
  return memory;
}

// Returns `name` as a yes, nullptr as a no. With the directory "/d/W", "/d/W/UMA.DAT" gives
// "UMA.DAT", while "/d/W" itself and "/d/WX/A" don't match; the latter fails because the character
// after the prefix is 'X' and not '/'.
const std::string* MemoryWorkDirectory::nameIn(const std::string& path, std::string* name) const {
  if (path.size() <= directory_.size() + 1 || path.compare(0, directory_.size(), directory_) != 0 ||
      path[directory_.size()] != '/')
    return nullptr;
  *name = path.substr(directory_.size() + 1);
  // A path deeper than one level counts as outside and goes to the disk.
  if (name->find('/') != std::string::npos) return nullptr;
  return name;
}

// Copies before every change because the old string may also be held by onDisk_ or by a caller of
// readShared(), and both must keep seeing the old bytes. An unknown name gets an empty file, so
// callers that must not create one check files_ first. The reference stays good only while the
// entry keeps this string.
std::string& MemoryWorkDirectory::ownBytes(const std::string& name) {
  Bytes& bytes = files_[name];
  auto own = bytes ? std::make_shared<std::string>(*bytes) : std::make_shared<std::string>();
  std::string& result = *own;
  bytes = std::move(own);
  return result;
}

bool MemoryWorkDirectory::changed() const {
  if (files_.size() != onDisk_.size()) return true;
  // Both maps are sorted by name and equal in size, so walking them in step pairs equal names
  // until the first difference. Equal pointers settle a file without comparing its bytes.
  for (auto it = files_.begin(), disk = onDisk_.begin(); it != files_.end(); ++it, ++disk)
    if (it->first != disk->first || (it->second != disk->second && *it->second != *disk->second))
      return true;
  return false;
}

// Works on target(), the disk underneath, since calls on this object would be answered from
// memory.
int MemoryWorkDirectory::flush() {
  FileSystem& disk = target();
  FileInfo directory = disk.stat(directory_);
  // Checked before changed(), so a directory that is missing or was replaced is reported even when
  // there is nothing to write.
  if (directory.isSymlink || !directory.isDirectory) return ELOOP;
  if (!changed()) return 0;
  // The run's directory is written whole beside the one on the disk, and
  // the two change places in one step: wherever the run is killed, the work
  // directory is as the run found it or wholly as the run left it.
  const std::string staging = temporaryPathOf(directory_);
  removeWithFiles(disk, staging);  // left by a run killed while it wrote out
  int err = disk.makeDirectory(staging);
  for (auto it = files_.begin(); err == 0 && it != files_.end(); ++it)
    err = disk.writeNewShared(staging + "/" + it->first, it->second, /*executable=*/false,
                              /*sync=*/false);
  if (err == 0) {
    // After a successful exchange the staging name holds the old directory, which the removal
    // below then deletes.
    err = disk.exchangeEntries(staging, directory_);
    if (err == ENOSYS || err == EINVAL) {
      removeWithFiles(disk, staging);
      return flushFileByFile();
    }
  }
  // The directory the run found, or what a failed write-out made of the new one.
  removeWithFiles(disk, staging);
  // On failure onDisk_ keeps its old content, so a later flush() still sees the difference and
  // tries again.
  if (err == 0) onDisk_ = files_;
  return err;
}

// onDisk_ is brought up to date after each file, not at the end. If an error stops the work
// midway, it still matches the disk for the files already handled, and the next call goes on with
// the rest.
int MemoryWorkDirectory::flushFileByFile() {
  FileSystem& disk = target();
  for (auto it = onDisk_.begin(); it != onDisk_.end();) {
    if (files_.count(it->first) != 0) {
      ++it;
      continue;
    }
    int err = disk.removeFile(directory_ + "/" + it->first);
    // A file already gone from the disk is what was wanted, so ENOENT counts as removed.
    if (err != 0 && err != ENOENT) return err;
    it = onDisk_.erase(it);
  }
  for (const auto& [name, bytes] : files_) {
    auto kept = onDisk_.find(name);
    if (kept != onDisk_.end() && (kept->second == bytes || *kept->second == *bytes)) continue;
    // As a stage writes a file: a temporary file renamed into place.
    const std::string path = directory_ + "/" + name;
    const std::string temp = directory_ + "/" + temporaryFileName(name);
    removeTemporariesOf(disk, directory_, name);
    int err = disk.writeNewShared(temp, bytes, /*executable=*/false, /*sync=*/false);
    if (err == 0) err = disk.renameFile(temp, path);
    if (err != 0) {
      disk.removeFile(temp);
      return err;
    }
    onDisk_[name] = bytes;
  }
  return 0;
}

int MemoryWorkDirectory::readFile(const std::string& path, std::string* contents, uint64_t offset) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().readFile(path, contents, offset);
  contents->clear();
  auto it = files_.find(name);
  if (it == files_.end()) return ENOENT;
  // An offset at or past the end is no error: the result is empty and the call returns 0.
  if (offset < it->second->size()) contents->assign(*it->second, offset);
  return 0;
}

int MemoryWorkDirectory::readShared(const std::string& path,
                                    std::shared_ptr<const std::string>* contents) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().readShared(path, contents);
  auto it = files_.find(name);
  if (it == files_.end()) return ENOENT;
  *contents = it->second;
  return 0;
}

int MemoryWorkDirectory::writeNewShared(const std::string& path,
                                        std::shared_ptr<const std::string> data, bool executable,
                                        bool sync) {
  std::string name;
  if (nameIn(path, &name) == nullptr)
    return target().writeNewShared(path, std::move(data), executable, sync);
  if (files_.count(name) != 0) return EEXIST;
  files_[name] = std::move(data);
  return 0;
}

int MemoryWorkDirectory::writeNewFile(const std::string& path, const std::string& data,
                                      bool executable, bool sync) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().writeNewFile(path, data, executable, sync);
  if (files_.count(name) != 0) return EEXIST;
  files_[name] = std::make_shared<const std::string>(data);
  return 0;
}

int MemoryWorkDirectory::writeAt(const std::string& path, uint64_t offset,
                                 const std::string& data) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().writeAt(path, offset, data);
  // A missing file is created only by a write at offset 0.
  if (files_.count(name) == 0 && offset != 0) return ENOENT;
  std::string& bytes = ownBytes(name);
  // Grows the file but never shortens it, and fills a gap with zero bytes: 4 bytes written at
  // offset 12 of a 10-byte file make it 16 long, with bytes 10 and 11 zero.
  if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
  bytes.replace(offset, data.size(), data);
  return 0;
}

int MemoryWorkDirectory::writeAtWithoutSync(const std::string& path, uint64_t offset,
                                            const std::string& data) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().writeAtWithoutSync(path, offset, data);
  return writeAt(path, offset, data);
}

int MemoryWorkDirectory::truncateFile(const std::string& path, uint64_t size) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().truncateFile(path, size);
  if (files_.count(name) == 0) return ENOENT;
  ownBytes(name).resize(size);
  return 0;
}

// A rename across the edge of the directory gives EXDEV, as between two file systems, because one
// side is in memory and the other on the disk. Inside, it moves the pointer without copying bytes
// and replaces a file that already has the new name.
int MemoryWorkDirectory::renameFile(const std::string& from, const std::string& to) {
  std::string fromName, toName;
  bool fromInside = nameIn(from, &fromName) != nullptr;
  bool toInside = nameIn(to, &toName) != nullptr;
  if (!fromInside && !toInside) return target().renameFile(from, to);
  if (fromInside != toInside) return EXDEV;
  auto it = files_.find(fromName);
  if (it == files_.end()) return ENOENT;
  if (fromName == toName) return 0;
  Bytes bytes = std::move(it->second);
  files_.erase(it);
  files_[toName] = std::move(bytes);
  return 0;
}

int MemoryWorkDirectory::removeFile(const std::string& path) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().removeFile(path);
  return files_.erase(name) != 0 ? 0 : ENOENT;
}

int MemoryWorkDirectory::exchangeEntries(const std::string& a, const std::string& b) {
  std::string name;
  // An entry in memory can't trade places with anything, so the exchange is reported as
  // unsupported.
  if (nameIn(a, &name) != nullptr || nameIn(b, &name) != nullptr) return ENOSYS;
  return target().exchangeEntries(a, b);
}

int MemoryWorkDirectory::removeDirectory(const std::string& path) {
  std::string name;
  if (nameIn(path, &name) != nullptr) return files_.count(name) != 0 ? ENOTDIR : ENOENT;
  return target().removeDirectory(path);
}

int MemoryWorkDirectory::makeDirectory(const std::string& path) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().makeDirectory(path);
  // The work directory holds files only while it is in memory.
  return files_.count(name) != 0 ? EEXIST : EACCES;
}

int MemoryWorkDirectory::listDirectory(const std::string& path,
                                       std::vector<DirectoryEntry>* entries) {
  std::string file;
  if (nameIn(path, &file) != nullptr) {
    entries->clear();
    return files_.count(file) != 0 ? ENOTDIR : ENOENT;
  }
  // nameIn() doesn't match the directory itself, so its listing needs this test of its own to come
  // from memory.
  if (path != directory_) return target().listDirectory(path, entries);
  entries->clear();
  for (const auto& [name, bytes] : files_) entries->push_back({name, false, false});
  return 0;
}

FileInfo MemoryWorkDirectory::stat(const std::string& path) {
  std::string name;
  if (nameIn(path, &name) == nullptr) return target().stat(path);
  auto it = files_.find(name);
  // A missing file is reported through a default FileInfo, without an error code.
  if (it == files_.end()) return {};
  FileInfo info;
  info.exists = true;
  info.size = it->second->size();
  return info;
}

}  // namespace tavi
