// The user's marks (印) on the runners of a race day,
// \TAVI\MARKS\<meeting code>.CSV: the one reader and the one writer of the
// file (docs/marks.md has the format). UTF-8 text, the header line
// `race,horse_number,mark`, then one row per marked runner:
//
//   race,horse_number,mark
//   01,07,◎
//   01,03,○
//   11,12,▲
//
// The marks are ◎ (本命) ○ (対抗) ▲ (単穴) △ (連下) ☆ (穴) × (消し). A line
// that begins with # is a comment. The reader never throws on the file's
// contents: every line it cannot use is named with its reason and counted,
// and only the good rows are kept.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/day_file_directory.h"
#include "common/drive.h"
#include "payouts/race_fields.h"

namespace tavi {

/// The marks, UTF-8, from the strongest.
inline constexpr std::array<std::string_view, 6> kMarks = {"◎", "○", "▲", "△", "☆", "×"};

/// The header line of the file, without its line end.
extern const std::string_view kMarksHeader;

struct MarkRow {
  std::string race;  // two digits ("03"), as the results number the races
  int horse = 0;     // horse number 1 to 18
  std::string mark;  // one of kMarks
  int line = 0;      // 1-based line of the file; 0 for a row not read from one
};

struct DayMarks {
  std::string meetingCode;
  bool found = false;                   // a marks file of the day was read
  std::string fileName;                 // its name as on the disk
  std::vector<std::string> duplicates;  // other files of the day, in another case: not read
  bool resultsChecked = false;          // the rows were checked against the day's races
  std::vector<MarkRow> rows;            // the good rows, in file order
  std::vector<BadLine> bad;             // in file order

  /// The mark of horse `horse` of race `race` ("03"); empty for none.
  std::string_view markOf(std::string_view race, int horse) const;
};

/// Reads the text of a marks file. With `fields` (the day's races from its
/// results), a row of a race the results have must name a horse that ran
/// in it. A row is bad when it has not three fields, its race is not a
/// number of one or two digits, its horse number is not one from 1 to 18,
/// its mark is none of kMarks, or it marks a runner an earlier row marked.
/// A first line that is not the header is bad and read as a row; an empty
/// file is one bad line.
DayMarks parseMarks(std::string_view text, const std::vector<RaceField>* fields);

/// The marks of day `meetingCode` from \TAVI\MARKS\ as `directory` listed
/// it, checked against the races of `results` when given. No file: found
/// is false.
DayMarks readDayMarks(const DayFileDirectory& directory, std::string_view meetingCode,
                      const DayResults* results);

/// The text of a marks file of `rows`, in the order given: the header, then
/// one line each, LF line ends.
std::string marksText(const std::vector<MarkRow>& rows);

/// Writes the marks of day `meetingCode` to \TAVI\MARKS\<code>.CSV, making
/// the directory when it is missing and replacing an earlier file in one
/// piece. Throws RunError as the file table does.
void writeDayMarks(const Drive& drive, std::string_view meetingCode,
                   const std::vector<MarkRow>& rows);

}  // namespace tavi
