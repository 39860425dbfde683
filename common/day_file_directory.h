// A directory of the drive that holds one CSV file a race day, named
// <meeting code>.CSV (\TAVI\PAYOUT\, \TAVI\MARKS\, \TAVI\TICKETS\): listed
// once for a job that reads the files of many days while nothing writes
// them, each day's file found by its code, and a day file written whole with
// its directories made.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"

namespace tavi {

/// A line of a day file that its reader left out, and why (English, for
/// people).
struct BadLine {
  int line = 0;
  std::string text;  // the line as it stands (cut to kShownLineBytes)
  std::string reason;
};

/// The bytes of a bad line that are kept to show it.
inline constexpr std::size_t kShownLineBytes = 80;

/// Reads the rows of a day file's text: a CSV of one record a line (a
/// stray quote costs its own line only) whose first line is the header of
/// `columns`. Each row's fields, the blanks around them taken off, go to
/// `row` with the line's number; what it returns is why the row is bad, or
/// "" for a good row. Empty lines and lines that begin with # (comments,
/// given to `comment` when set) are neither rows nor bad. A first line that
/// is not the header is bad and read as a row (its own fault is not told
/// twice); an empty text is one bad line. Returns the bad lines, in order.
std::vector<BadLine> readDayFileRows(
    std::string_view text, const std::vector<std::string_view>& columns,
    const std::function<std::string(const std::vector<std::string_view>& fields, int line)>& row,
    const std::function<void(std::string_view line)>& comment = {});

/// The file of one day, as the listing found it.
struct DayFile {
  std::string fileName;                 // as on the disk ("9505075.CSV")
  std::string text;                     // its bytes
  std::vector<std::string> duplicates;  // other names of the day in another case: not read
};

/// The file of one day that read() takes, before it is read.
struct ListedDayFile {
  std::string hostPath;                 // where it is on the host
  std::string fileName;                 // as on the disk ("9505075.CSV")
  std::vector<std::string> duplicates;  // other names of the day in another case
};

class DayFileDirectory {
 public:
  /// Lists `directory` (a system path ending in a backslash). One that is
  /// missing or cannot be listed has no files. REQUIRES: `drive` outlives
  /// this.
  DayFileDirectory(const Drive& drive, std::string_view directory);

  /// The file of day `meetingCode`: the name matched without case; when the
  /// directory holds the day's name in several cases, the one written
  /// exactly as the system writes it (else the first in name order), the
  /// others named. nullopt for none, or a file that cannot be read.
  std::optional<DayFile> read(std::string_view meetingCode) const;

  /// The file read(meetingCode) reads, for a reader of its own (one with a
  /// bound on the size); nullopt when none is listed.
  std::optional<ListedDayFile> find(std::string_view meetingCode) const;

  /// The meeting codes of the files listed, in race day order.
  std::vector<std::string> codes() const;

  /// Why a directory that is there could not be listed ("\\TAVI\\MARKS\\:
  /// Not a directory"); empty when it was, or is missing.
  const std::string& problem() const { return problem_; }

 private:
  const Drive& drive_;
  std::string problem_;
  std::optional<std::string> directory_;  // host path, when it was listed
  std::map<std::string, std::vector<std::string>, std::less<>> names_;  // by meeting code, sorted
};

/// Writes `text` to `path` (a day file of `directory`, which is in \TAVI\),
/// making \TAVI\ and the directory when they are missing and replacing an
/// earlier file in one piece. Throws RunError as the file table does.
void writeDayFile(const Drive& drive, std::string_view directory, const std::string& path,
                  const std::string& text);

}  // namespace tavi
