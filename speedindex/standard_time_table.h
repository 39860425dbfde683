// The standard-time table, \TAVI\KTIME.DAT: one standard time per course,
// surface, distance and race class, kept by the user in a text editor.
// Line layout (0-based offsets): the 10-byte key (course code, surface tag,
// distance, class code) at 0, then the time text at 10 (one digit of minutes
// and three digits of seconds and tenths). Bytes behind the time are remarks.
//
// The table is read once into an index; a lookup answers exactly what a scan
// of the whole file would, the last line with the key winning. A line
// matches when its first 10 bytes (all of it, if shorter) equal the key, so
// a line shorter than 10 bytes can only match a key as short as itself.
#pragma once

#include <string_view>
#include <vector>

#include "common/file_table.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/record_field.h"
#include "speedindex/last_line_index.h"

namespace tavi {

constexpr int kStandardTimesFileNumber = 3;

namespace standardTimeLine {
constexpr Field kKey{0, 10};
constexpr Field kCourseCode{0, 2};  // the parts of the key
constexpr Field kSurfaceTag{2, 2};
constexpr Field kDistance{4, 4};
constexpr Field kClassCode{8, 2};
constexpr Field kTime{10, 4};
}  // namespace standardTimeLine

/// A time text of four digits: "1345" is 1:34.5.
namespace timeTextLayout {
constexpr Field kMinutes{0, 1};
constexpr Field kTenths{1, 3};  // seconds and tenths
constexpr int kTenthsPerMinute = 600;
}  // namespace timeTextLayout

/// Value of a time text in tenths of a second: textValue of its first byte
/// (minutes) x 600 + textValue of its next three bytes. "1345" gives 945; a
/// blank or non-numeric text gives 0 for the part concerned.
real timeTextTenths(std::string_view timeText);

/// The time text of `tenths` as the table's lines hold it: the minutes digit
/// and three digits of seconds and tenths, 945 giving "1345" and 585 "0585".
/// The empty text for a time it cannot hold (below 0 or above 9:59.9).
Text tenthsTimeText(int tenths);

/// course code + surface tag + distance + class code.
Text standardTimeKey(std::string_view courseCode, std::string_view surfaceTag,
                     std::string_view distance, std::string_view classCode);

class StandardTimeTable {
 public:
  /// The empty table: every standard time is missing.
  StandardTimeTable();

  /// Opens `systemPath` for reading as `fileNumber`, reads it with readLine
  /// up to its end (or a Ctrl-Z) and closes it. Errors: 53 when the file is
  /// missing, 55 when the number is open.
  static StandardTimeTable load(FileTable& files, int fileNumber = kStandardTimesFileNumber,
                                std::string_view systemPath = kStandardTimesPath);

  /// As load, for a run that knows every key it will look up: only the lines
  /// with one of `keys` are kept, and lookups of other keys find nothing.
  static StandardTimeTable loadFor(FileTable& files, const std::vector<Text>& keys,
                                   int fileNumber = kStandardTimesFileNumber,
                                   std::string_view systemPath = kStandardTimesPath);

  /// Takes one more line of the file, after all lines added before it.
  void addLine(std::string_view line);

  /// Standard time in tenths of a second; 0 when no line has the key (and
  /// when the last line with the key holds a time of 0).
  real lookup(std::string_view key) const;

 private:
  LastLineIndex lines_;  // key -> time text
};

}  // namespace tavi
