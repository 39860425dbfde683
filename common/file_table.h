// Text files opened by number, as every stage uses them. Reading files are
// read whole at opening. Output is collected in memory and committed when the
// file is closed: a file opened for writing replaces the old one in one rename
// (the old version stays whole until then), a file opened for appending gets
// the new bytes in one write (or none of them), always starting on a line of
// its own and before a closing Ctrl-Z. A failed commit is a run-time error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "common/numbers.h"

namespace tavi {

/// The context of the error for a file that is no regular file (a FIFO, a
/// device): its path and the reason.
Text notRegularFileText(std::string_view systemPath);

/// The context of the error (7) for a file larger than its kind may be
/// (kMaxTextFileBytes, kMaxWorkFileBytes): its path and size.
Text fileTooLargeText(std::string_view systemPath, uint64_t size);

class FileTable {
 public:
  enum class Mode { kRead, kWrite, kAppend };

  /// REQUIRES: `drive` outlives the table.
  explicit FileTable(const Drive& drive);
  ~FileTable();  // discards uncommitted output without touching the disk
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  /// Errors: 55 when `number` is open; 53 when a file to read is missing;
  /// 7 when it is larger than its kind may be (a work file
  /// kMaxWorkFileBytes, any other kMaxTextFileBytes), before it is read;
  /// 76 when the directory of a file to write is missing; 64 for a path
  /// that is not on the drive.
  void open(int number, std::string_view systemPath, Mode mode);
  void openForReading(int number, std::string_view p) { open(number, p, Mode::kRead); }
  void openForWriting(int number, std::string_view p) { open(number, p, Mode::kWrite); }
  void openForAppending(int number, std::string_view p) { open(number, p, Mode::kAppend); }

  /// The next n bytes as stored, CR and LF included. 62 when fewer remain.
  Text readBytes(int number, std::size_t n);
  /// As readBytes, without a copy: the view stays valid until the file is
  /// closed.
  std::string_view readBytesView(int number, std::size_t n);
  /// Bytes up to the next CR; the CR and a LF after it are consumed. A last
  /// line without terminator is returned entire. 62 at the end of the file.
  Text readLine(int number);
  /// As readLine, without a copy: the view stays valid until the file is
  /// closed.
  std::string_view readLineView(int number);
  /// Opens `p` for reading as `number`, reads every line of it (readLine,
  /// up to the end or a Ctrl-Z) and closes it. Errors as openForReading.
  std::vector<Text> readLines(int number, std::string_view p);
  /// The whole of a file open for reading, as read at opening, without a
  /// copy: the view stays valid until the file is closed.
  std::string_view contents(int number) const;
  /// True when no byte remains or the next byte is Ctrl-Z.
  bool atEnd(int number) const;
  /// For a file whose every line counts (BABA.DAT): error 75 naming the
  /// line and byte of a Ctrl-Z that lines follow, which readers would never
  /// reach; a closing run of Ctrl-Z is no error.
  void refuseHiddenLines(int number) const;

  void writeField(int number, std::string_view text);
  /// Makes room for `bytes` of output in a file open for writing or
  /// appending, for a stage that knows about how much it will write: the
  /// output then grows without being moved. Changes nothing written.
  void reserve(int number, std::size_t bytes);
  void writeNumber(int number, real value);
  void endLine(int number);

  /// Commits output files. Throws the commit's run-time error after the
  /// number has been released.
  void close(int number);
  /// Closes every open file; a commit error is thrown after all are closed.
  void closeAll();
  /// As closeAll, but never throws (for the error traps).
  void closeAllQuietly();

  /// Deletes every file matching a system path whose last component may hold
  /// wildcards. 53 when nothing matches.
  void deleteFiles(std::string_view systemPattern);

  /// Host paths of the files committed by this table, in order; an appending
  /// commit also keeps the bytes it added (batch mode reports them).
  struct Commit {
    std::string hostPath;
    Mode mode;
    std::string bytes;  // empty for a file replaced whole
  };
  const std::vector<Commit>& commits() const { return commits_; }
  /// Host paths of the files this table replaced whole under the system
  /// directory `directory`, each once, in the order of their first commit.
  std::vector<std::string> writtenUnder(std::string_view directory) const;

  const Drive& drive() const { return drive_; }

  /// Called at every opening and closing and every 256th line or record read
  /// or written, so that the screen can be shown while a stage works (the
  /// programs hand Console::update here).
  void setActivityHook(std::function<void()> hook) { activity_ = std::move(hook); }

 private:
  void tick() {
    if (activity_ && (++ticks_ & 0xFF) == 0) activity_();
  }
  void activity() {
    if (activity_) activity_();
  }

  struct OpenFile;
  OpenFile& get(int number);
  const OpenFile& get(int number) const;
  void commit(OpenFile& file);

  const Drive& drive_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
  // The file get() found last, as stages read and write one file for many
  // calls in a row; null after an open or a close.
  mutable OpenFile* lastFile_ = nullptr;
  mutable int lastNumber_ = 0;
  std::vector<Commit> commits_;
  std::function<void()> activity_;
  unsigned ticks_ = 0;
};

}  // namespace tavi
