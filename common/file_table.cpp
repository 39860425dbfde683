/*
 * Keeps numbered files in memory between opening and closing, so reads and writes move through
 * strings and output reaches the disk only at the close. Opening does the path and size checks
 * and, for input, loads the bytes; the read and write calls then find their entry through get(),
 * which remembers the last one found. Closing takes the entry out of the table first and commits
 * it afterwards, by a temporary file and a rename or by a write at the end of the existing file.
 * Successful commits are logged in order, and writtenUnder() answers from that log. Failures leave
 * as RunError.
 */
#include "common/file_table.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/host_path.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/temporary_files.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr char kCtrlZ = 0x1A;

// Files of the work directory are scratch: made again from the archives at
// any time, so they are not synced to the disk (the tables, sheets and
// betting files are).
bool isScratch(std::string_view systemPath) {
  // The strict comparison leaves out the work directory's own path: something must follow the
  // prefix. Case is ignored, so differently typed paths get the same size bound and sync choice.
  return systemPath.size() > kWorkDirectory.size() &&
         equalsIgnoringAsciiCase(systemPath.substr(0, kWorkDirectory.size()), kWorkDirectory);
}

}  // namespace

Text notRegularFileText(std::string_view systemPath) {
  return Text(systemPath) + sj(": 通常のファイルではありません");
}

Text fileTooLargeText(std::string_view systemPath, uint64_t size) {
  return Text(systemPath) + sj(": ファイルが大きすぎます (") + std::to_string(size) +
         sj(" バイト)");
}

// One entry of the table. Reading fills `input` and moves `position`; writing and appending grow
// `data` and leave `position` at 0.
struct FileTable::OpenFile {
  Mode mode;
  std::string systemPath;
  std::string hostPath;
  std::shared_ptr<const std::string> input;  // the whole file when reading
  std::string data;                          // the new bytes when writing
  std::size_t position = 0;

  /// What the reading functions read: the file, or the new bytes of a file
  /// open for writing.
  const std::string& bytes() const { return input ? *input : data; }
};

namespace {

// Readers stop at the first Ctrl-Z, so bytes behind one that is not part of
// the closing run would never be read: a file that has one is refused with
// error 75, naming the line and byte of the mark, by its readers and by the
// appending commit alike.
void refuseEndMarkIn(std::string_view bytes, const std::string& systemPath) {
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == kCtrlZ) --end;
  std::size_t mark = bytes.substr(0, end).find(kCtrlZ);
  if (mark == std::string::npos) return;
  std::size_t line = 1;
  // A CR directly followed by LF is not counted, as the LF counts for the pair; a lone CR or a
  // lone LF counts by itself. This matches the line ends readLineView accepts, so the reported
  // number agrees with the lines read.
  for (std::size_t i = 0; i < mark; ++i)
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= mark || bytes[i + 1] != '\n'))) ++line;
  throw RunError(kErrPathFileAccess,
                 systemPath + sj(": ") + std::to_string(line) + sj(" 行目 (") +
                     std::to_string(mark + 1) +
                     sj(" バイト目) にファイルの終わりの印 (Ctrl-Z) があります。"
                        "後ろの行は読まれません"));
}

// Bytes appended behind such a mark would never be read. `end` is where the
// closing run begins.
void refuseEndMarkBefore(FileSystem& fs, const std::string& hostPath, const std::string& systemPath,
                         uint64_t end) {
  std::string head;
  if (int err = fs.readFile(hostPath, &head); err != 0) throw RunError(kErrDeviceIo, systemPath);
  // Cutting at `end` drops the closing run before the search; the length test keeps resize from
  // padding a file that is already shorter.
  if (head.size() > end) head.resize(static_cast<std::size_t>(end));
  refuseEndMarkIn(head, systemPath);
}

}  // namespace

FileTable::FileTable(const Drive& drive) : drive_(drive) {}

// Defined here because destroying the map's unique_ptrs needs OpenFile complete, and the header
// only declares it.
FileTable::~FileTable() = default;

void FileTable::open(int number, std::string_view systemPath, Mode mode) {
  activity();
  if (files_.count(number) != 0)
    throw RunError(kErrFileAlreadyOpen, "file number " + std::to_string(number) + " is open");
  std::optional<std::string> host = drive_.hostPath(systemPath);
  FileSystem& fs = drive_.fileSystem();
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->systemPath = std::string(systemPath);
  if (mode == Mode::kRead) {
    if (!host) throw RunError(kErrFileNotFound, std::string(systemPath));
    // The size is compared before anything is loaded, so an oversized file costs a stat and no
    // memory.
    const uint64_t bound = isScratch(systemPath) ? kMaxWorkFileBytes : kMaxTextFileBytes;
    const uint64_t size = fs.stat(*host).size;
    if (size > bound) throw RunError(kErrOutOfMemory, fileTooLargeText(systemPath, size));
    int err = fs.readShared(*host, &file->input);
    // The read can still hit its own limit after the size check has passed; the message then gives
    // that limit, not a measured size.
    if (err == EFBIG) throw RunError(kErrOutOfMemory, fileTooLargeText(systemPath, kMaxReadBytes));
    if (err == ENOENT || err == ENOTDIR || err == EISDIR || err == ELOOP || err == ENAMETOOLONG)
      throw RunError(kErrFileNotFound, std::string(systemPath));
    if (err == EINVAL) throw RunError(kErrPathFileAccess, notRegularFileText(systemPath));
    if (err != 0) throw RunError(kErrDeviceIo, std::string(systemPath));
  } else {
    if (!host) throw RunError(kErrBadFileName, std::string(systemPath));
    // Directory problems are reported at opening, before a stage has produced output that could
    // not be stored. Nothing is created on the disk yet.
    FileInfo parent = fs.stat(hostPathDirectory(*host));
    if (!parent.exists) throw RunError(kErrPathNotFound, std::string(systemPath));
    FileInfo target = fs.stat(*host);
    if (target.isDirectory) throw RunError(kErrPathFileAccess, std::string(systemPath));
  }
  file->hostPath = std::move(*host);
  lastFile_ = nullptr;
  // The entry is added after every check has passed, so a failed opening leaves the number free.
  files_[number] = std::move(file);
}

FileTable::OpenFile& FileTable::get(int number) {
  // The remembered pointer leads to an object held by unique_ptr, so adding or removing other
  // numbers does not move it. Code that erases an entry must clear lastFile_, as close() does, or
  // this line would return a destroyed file.
  if (lastFile_ != nullptr && number == lastNumber_) return *lastFile_;
  auto it = files_.find(number);
  if (it == files_.end())
    throw RunError(kErrBadFileName, "file number " + std::to_string(number) + " is not open");
  lastFile_ = it->second.get();
  lastNumber_ = number;
  return *lastFile_;
}

const FileTable::OpenFile& FileTable::get(int number) const {
  // Shares the lookup above; what it changes are the mutable lastFile_ and lastNumber_, so the
  // table's contents stay as they are.
  return const_cast<FileTable*>(this)->get(number);
}

Text FileTable::readBytes(int number, std::size_t n) { return Text(readBytesView(number, n)); }

std::string_view FileTable::readBytesView(int number, std::size_t n) {
  tick();
  OpenFile& f = get(number);
  if (f.mode != Mode::kRead) throw RunError(kErrBadFileName, "file not open for reading");
  const std::string& data = f.bytes();
  // `position` does not pass the size, so the subtraction cannot wrap. With 10 bytes, position 8
  // and n = 4, only 2 remain: the position goes to 10 and error 62 follows, so the short rest is
  // skipped. Ctrl-Z is an ordinary byte here.
  if (data.size() - f.position < n) {
    f.position = data.size();
    throw RunError(kErrInputPastEnd, f.systemPath);
  }
  std::string_view bytes = std::string_view(data).substr(f.position, n);
  f.position += n;
  return bytes;
}

Text FileTable::readLine(int number) { return Text(readLineView(number)); }

std::vector<Text> FileTable::readLines(int number, std::string_view p) {
  openForReading(number, p);
  std::vector<Text> lines;
  while (!atEnd(number)) lines.push_back(readLine(number));
  close(number);
  return lines;
}

std::string_view FileTable::readLineView(int number) {
  tick();
  OpenFile& f = get(number);
  if (f.mode != Mode::kRead) throw RunError(kErrBadFileName, "file not open for reading");
  const std::string& data = f.bytes();
  // Only the physical end is an error. A Ctrl-Z is returned as part of the line, so callers that
  // must stop at it ask atEnd() before each line.
  if (f.position >= data.size()) throw RunError(kErrInputPastEnd, f.systemPath);
  // A line ends at CR (a LF after it belongs to the end) or at a bare LF, so
  // a table saved by an editor with LF line ends reads the same.
  const char* bytes = data.data();
  const char* from = bytes + f.position;
  std::size_t left = data.size() - f.position;
  const void* lf = std::memchr(from, '\n', left);
  std::size_t upToLf =
      lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : left;
  // The search for CR is limited to the bytes before the LF, so in a file with bare LF ends it
  // does not run on past this line.
  const void* cr = std::memchr(from, '\r', upToLf);
  std::size_t length =
      cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : upToLf;
  std::size_t end = f.position + length;
  std::string_view line(from, length);
  f.position = end;
  // Steps over CR, LF or the pair, at most one of each. For "ab", CR, LF, "cd" the line has length
  // 2 and the position goes from 2 to 4; two LFs in a row give an empty line.
  if (f.position < data.size() && data[f.position] == '\r') ++f.position;
  if (f.position < data.size() && data[f.position] == '\n') ++f.position;
  return line;
}

std::string_view FileTable::contents(int number) const {
  const OpenFile& f = get(number);
  if (f.mode != Mode::kRead) throw RunError(kErrBadFileName, "file not open for reading");
  return f.bytes();
}

void FileTable::refuseHiddenLines(int number) const {
  const OpenFile& f = get(number);
  if (f.mode != Mode::kRead) throw RunError(kErrBadFileName, "file not open for reading");
  refuseEndMarkIn(f.bytes(), f.systemPath);
}

bool FileTable::atEnd(int number) const {
  const OpenFile& f = get(number);
  const std::string& data = f.bytes();
  // The size test must come first, as it guards the index.
  return f.position >= data.size() || data[f.position] == kCtrlZ;
}

void FileTable::writeField(int number, std::string_view text) {
  OpenFile& f = get(number);
  if (f.mode == Mode::kRead) throw RunError(kErrBadFileName, "file not open for writing");
  f.data.append(text);
}

void FileTable::reserve(int number, std::size_t bytes) {
  OpenFile& f = get(number);
  if (f.mode == Mode::kRead) throw RunError(kErrBadFileName, "file not open for writing");
  f.data.reserve(f.data.size() + bytes);
}

void FileTable::writeNumber(int number, real value) { writeField(number, displayForm(value)); }

void FileTable::endLine(int number) {
  tick();
  // Only whole lines tick the activity hook; writeField by itself does not.
  writeField(number, "\r\n");
}

void FileTable::commit(OpenFile& f) {
  if (f.mode == Mode::kRead) return;
  FileSystem& fs = drive_.fileSystem();
  if (f.mode == Mode::kWrite) {
    // A temporary file of this target left by a killed process goes first.
    std::string temp = temporaryPathOf(f.hostPath);
    removeTemporariesOf(fs, hostPathDirectory(f.hostPath), std::string(hostPathName(f.hostPath)));
    // The bytes go to the file system as they are: one that holds the file
    // in memory (the history job's work directory) keeps them without a copy.
    auto bytes = std::make_shared<const std::string>(std::move(f.data));
    // From here the bytes belong to the shared string and f.data is given up, so a failed commit
    // cannot be repeated from this entry. Scratch files skip the sync.
    if (int err = fs.writeNewShared(temp, std::move(bytes), /*executable=*/false,
                                    !isScratch(f.systemPath));
        err != 0)
      throw RunError(writeErrorNumber(err), f.systemPath);
    if (int err = fs.renameFile(temp, f.hostPath); err != 0) {
      fs.removeFile(temp);
      throw RunError(writeErrorNumber(err), f.systemPath);
    }
  } else {
    FileInfo info = fs.stat(f.hostPath);
    // Opening refused directories but not links, and the entry may have changed since. Appending
    // writes into the existing file instead of replacing it, so both are checked here.
    if (info.isSymlink || info.isDirectory) throw RunError(kErrPathFileAccess, f.systemPath);
    uint64_t offset = 0;
    std::string prefix, suffix;
    if (info.exists && info.size > 0) {
      // Look at the end of the file: the new bytes go before a closing run of
      // Ctrl-Z and start on a line of their own.
      std::string tail;
      // The last 4096 bytes normally show where the closing run begins; a file of 5000 bytes is
      // read from offset 904.
      uint64_t from = info.size > 4096 ? info.size - 4096 : 0;
      if (int err = fs.readFile(f.hostPath, &tail, from); err != 0)
        throw RunError(err == EINVAL ? kErrPathFileAccess : kErrDeviceIo,
                       err == EINVAL ? notRegularFileText(f.systemPath) : f.systemPath);
      std::size_t keep = tail.size();
      while (keep > 0 && tail[keep - 1] == kCtrlZ) --keep;
      // The whole window was Ctrl-Z, so the run may begin further forward. The file is read again
      // from the start, and `from` must become 0 to keep the offset right.
      if (keep == 0 && from > 0) {
        if (int err = fs.readFile(f.hostPath, &tail, 0); err != 0)
          throw RunError(kErrDeviceIo, f.systemPath);
        from = 0;
        keep = tail.size();
        while (keep > 0 && tail[keep - 1] == kCtrlZ) --keep;
      }
      suffix = tail.substr(keep);
      // For "A", CR, LF, Ctrl-Z, `keep` is 3, so the offset is 3 and the suffix is the one mark.
      // Appending "B", CR, LF writes those three bytes over the mark and puts it back behind them.
      offset = from + keep;
      if (!f.data.empty()) refuseEndMarkBefore(fs, f.hostPath, f.systemPath, offset);
      if (!f.data.empty() && keep > 0) {
        // A last line ending in CR gets just the LF that completes the pair; one with no end gets
        // both. A file of nothing but Ctrl-Z has `keep` 0 and needs no prefix.
        if (tail[keep - 1] == '\r')
          prefix = "\n";
        else if (tail[keep - 1] != '\n')
          prefix = "\r\n";
      }
    } else if (!info.exists && f.data.empty()) {
      // Closing an append without output still creates a missing file, empty; an existing one is
      // left untouched.
      if (int err = fs.writeAt(f.hostPath, 0, ""); err != 0)
        throw RunError(writeErrorNumber(err), f.systemPath);
    }
    if (!f.data.empty()) {
      if (int err = fs.writeAt(f.hostPath, offset, prefix + f.data + suffix); err != 0) {
        // The write started where the old closing run stood, so the run is written there again.
        // The result of this second write is ignored, and the first error is the one reported.
        if (!suffix.empty()) fs.writeAt(f.hostPath, offset, suffix);
        throw RunError(writeErrorNumber(err), f.systemPath);
      }
    }
  }
  // Reached only when the commit succeeded. The logged bytes are the caller's own, without the
  // added line end or the Ctrl-Z run.
  commits_.push_back(
      Commit{f.hostPath, f.mode, f.mode == Mode::kAppend ? std::move(f.data) : std::string()});
}

void FileTable::close(int number) {
  auto it = files_.find(number);
  if (it == files_.end()) return;
  std::unique_ptr<OpenFile> file = std::move(it->second);
  // The number is released and the remembered pointer cleared before the commit, which may throw;
  // the local unique_ptr keeps the file alive until then.
  files_.erase(it);
  lastFile_ = nullptr;
  activity();
  commit(*file);
}

void FileTable::closeAll() {
  std::optional<RunError> first;
  while (!files_.empty()) {
    try {
      // close() erases its entry even when the commit throws, so the loop ends. Files go in
      // ascending order of number.
      close(files_.begin()->first);
    } catch (const RunError& e) {
      if (!first) first = e;
    }
  }
  if (first) throw *first;
}

void FileTable::closeAllQuietly() {
  try {
    closeAll();
  } catch (const RunError&) {
  }
}

void FileTable::deleteFiles(std::string_view systemPattern) {
  auto where = drive_.hostDirectoryAndName(systemPattern);
  if (!where) throw RunError(kErrFileNotFound, std::string(systemPattern));
  auto& [directory, pattern] = *where;
  FileSystem& fs = drive_.fileSystem();
  std::vector<DirectoryEntry> entries;
  if (fs.listDirectory(directory, &entries) != 0)
    throw RunError(kErrFileNotFound, std::string(systemPattern));
  int deleted = 0;
  for (const DirectoryEntry& e : entries) {
    if (e.isDirectory || !wildcardMatch(pattern, e.name)) continue;
    // Stops at the first failure; files removed before it stay removed.
    if (int err = fs.removeFile(directory + "/" + e.name); err != 0)
      throw RunError(writeErrorNumber(err), std::string(systemPattern));
    ++deleted;
  }
  if (deleted == 0) throw RunError(kErrFileNotFound, std::string(systemPattern));
}

std::vector<std::string> FileTable::writtenUnder(std::string_view directory) const {
  std::vector<std::string> paths;
  std::optional<std::string> dir = drive_.hostPath(directory);
  if (!dir) return paths;
  std::set<std::string> seen;
  for (const Commit& c : commits_) {
    // The added "/" keeps a sibling out: with "/d/WORK", "/d/WORK/A.DAT" matches but
    // "/d/WORK2/A.DAT" does not. Files in deeper directories match too.
    if (c.mode != Mode::kWrite || c.hostPath.rfind(*dir + "/", 0) != 0) continue;
    if (seen.insert(c.hostPath).second) paths.push_back(c.hostPath);
  }
  return paths;
}

}  // namespace tavi
