// An index of the lines of a keyed text table in which the last line of a
// key wins: it maps the first bytes of each line (the key) to the bytes
// behind them in the last line that began with that key. Built in one pass
// over the lines, in time linear in their number, and kept in a few flat
// arrays, so that a table of hundreds of thousands of lines loads in about
// the time it takes to read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi {

class FileTable;

class LastLineIndex {
 public:
  /// Keys are the first `keyWidth` bytes of a line (the whole line when it is
  /// shorter); values the next `valueWidth` bytes (fewer, or none, when the
  /// line ends first).
  LastLineIndex(std::size_t keyWidth, std::size_t valueWidth);

  /// Keeps only the lines whose key is one of `keys` from now on: the others
  /// are skipped, and no other key is ever found. A run that knows its few
  /// keys beforehand thus keeps a small index whatever the number of lines.
  /// REQUIRES: no line added yet.
  void restrictTo(const std::vector<std::string>& keys);

  /// Indexes one more line, after all lines added before it.
  void add(std::string_view line);

  /// The value of the last line whose key equals `key` exactly; nullopt when
  /// there is none. The view lives as long as the index, until the next add.
  std::optional<std::string_view> find(std::string_view key) const;

  /// The number (from 0, counting every line added) of the last line whose
  /// key equals `key` exactly: the line in force; nullopt when there is none.
  std::optional<std::size_t> lastLineOf(std::string_view key) const;

  /// The number of distinct keys found in the lines.
  std::size_t size() const { return found_; }

 private:
  struct Entry {
    std::size_t keyOffset;  // in bytes_
    std::size_t valueOffset;
    std::uint32_t keyLength;
    std::uint32_t valueLength;  // kNoValue for a key of restrictTo no line had yet
    std::size_t lastLine;       // the number of the line of the value
  };
  static constexpr std::uint32_t kNoValue = UINT32_MAX;

  static std::uint32_t hashOf(std::string_view key);
  std::size_t slotOf(std::uint32_t hash) const;
  std::string_view keyOf(const Entry& entry) const {
    return {bytes_.data() + entry.keyOffset, entry.keyLength};
  }
  /// The slot of `key`, holding its entry or, when it has none, empty.
  std::size_t probe(std::string_view key, std::uint32_t hash) const;
  void grow();
  /// Adds a new entry for `key` in the empty slot `slot`.
  void insert(std::size_t slot, std::string_view key, std::uint32_t hash, std::string_view value,
              bool hasValue);
  const Entry* entryOf(std::string_view key) const;

  std::size_t keyWidth_;
  std::size_t valueWidth_;
  std::string bytes_;  // keys and values, back to back
  std::vector<Entry> entries_;
  // Open addressing with linear probing; a slot holds the key's hash in its
  // high half and its entry's index + 1 in its low half, 0 when empty.
  std::vector<std::uint64_t> slots_;
  int bits_;  // log2 of the number of slots
  bool restricted_ = false;
  std::size_t found_ = 0;
  std::size_t lines_ = 0;  // added
};

/// Line by line, whether a line of a keyed table is the one in force: the
/// last line of its key (its first `keyWidth` bytes), as LastLineIndex finds
/// it for the tables' readers.
std::vector<bool> linesInForce(const std::vector<std::string>& lines, std::size_t keyWidth);

/// How a table treats a Ctrl-Z before its end: reading stops there (the
/// standard times, as they were always read), or the file is refused
/// (the track variants, whose lines behind the mark would be lost).
enum class EndMarks { kStopAtFirst, kRefuseHiddenLines };

/// Opens the table file `systemPath` for reading under `fileNumber`. Throws
/// RunError 53 when the file is missing; under kRefuseHiddenLines, 75 for a
/// Ctrl-Z that lines follow (FileTable::refuseHiddenLines), the file closed
/// again.
void openTableFile(FileTable& files, int fileNumber, std::string_view systemPath,
                   EndMarks endMarks);

/// Reads the table file `systemPath` into `index`, line by line to its end,
/// under `fileNumber`, which is closed again; with `keys`, only those keys
/// are kept (LastLineIndex::restrictTo). Throws RunError 53 when the file is
/// missing, 75 for a Ctrl-Z that lines follow under kRefuseHiddenLines
/// (FileTable::refuseHiddenLines).
void readTableFile(FileTable& files, int fileNumber, std::string_view systemPath,
                   const std::vector<std::string>* keys, LastLineIndex& index,
                   EndMarks endMarks = EndMarks::kStopAtFirst);

}  // namespace tavi
