/*
 * Turns marks text into checked rows and rows back into text. On reading, readDayMarks passes
 * parseMarks to readListedDay; parseMarks lets readDayFileRows split the lines, and its callback
 * puts the values through readRow, then the runner check, then the duplicate check. A non-empty
 * string from the callback is the reason a line is bad, an empty one means the row was kept. On
 * writing, writeDayMarks stores what marksText builds, without checking the rows.
 */
#include "marks/marks_file.h"

#include <algorithm>
#include <set>
#include <utility>

#include "common/csv.h"
#include "common/paths.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr int kMaxHorse = 18;
// The order matters: readRow takes the values by position, and marksText writes its fields in the
// same order.
const std::vector<std::string_view> kColumns = {"race", "horse_number", "mark"};

// A whole number of one or two digits from 1 to `most`; 0 for any other text.
int smallNumber(std::string_view text, int most) {
  // Zero can stand for failure because it is never a valid result: "00" is refused by the range
  // test and "007" by its length.
  if (text.empty() || text.size() > 2 || !isDigits(text)) return 0;
  const int value = static_cast<int>(textValue(text));
  return value >= 1 && value <= most ? value : 0;
}

std::string twoDigits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// Returns the reason the row is bad, or an empty string. On failure `row` may be partly filled, so
// the caller must drop it.
std::string readRow(const std::vector<std::string_view>& fields, MarkRow* row) {
  if (fields.size() != kColumns.size())
    return std::to_string(fields.size()) + " fields, not the 3 of race,horse_number,mark";
  const int race = smallNumber(fields[0], 99);
  if (race == 0) return "race \"" + std::string(fields[0]) + "\" is not a race number";
  // Stored with two digits, so "1" and "01" become the same race for the duplicate check and for
  // markOf, which compare text.
  row->race = twoDigits(race);
  row->horse = smallNumber(fields[1], kMaxHorse);
  if (row->horse == 0)
    return "horse number \"" + std::string(fields[1]) + "\" is not one from 1 to 18";
  if (std::find(kMarks.begin(), kMarks.end(), fields[2]) == kMarks.end())
    return "mark \"" + std::string(fields[2]) + "\" is none of ◎ ○ ▲ △ ☆ ×";
  row->mark = std::string(fields[2]);
  return "";
}

}  // namespace

const std::string_view kMarksHeader = "race,horse_number,mark";

std::string_view DayMarks::markOf(std::string_view race, int horse) const {
  for (const MarkRow& row : rows)
    if (row.race == race && row.horse == horse) return row.mark;
  return {};
}

DayMarks parseMarks(std::string_view text, const std::vector<RaceField>* fields) {
  DayMarks day;
  day.resultsChecked = fields != nullptr;
  std::set<std::pair<std::string, int>> seen;
  day.bad =
      readDayFileRows(text, kColumns, [&](const std::vector<std::string_view>& values, int line) {
        MarkRow row;
        row.line = line;
        if (std::string reason = readRow(values, &row); !reason.empty()) return reason;
        const RaceField* field = fields ? findRace(*fields, row.race) : nullptr;
        // Without results, or for a race they lack, `field` is null and the horse number passes
        // with the range check alone.
        if (field != nullptr && !field->hasRunner(row.horse))
          return "horse " + std::to_string(row.horse) + " is not in race " + row.race;
        // Comes after the other checks, so a rejected line does not claim its runner: a bad mark
        // for horse 7 leaves a later good one usable. Of two good lines the first wins.
        if (!seen.insert({row.race, row.horse}).second)
          return "a second mark of race " + row.race + " horse " + std::to_string(row.horse);
        day.rows.push_back(std::move(row));
        return std::string();
      });
  return day;
}

DayMarks readDayMarks(const DayFileDirectory& directory, std::string_view meetingCode,
                      const DayResults* results) {
  return readListedDay<DayMarks>(directory, meetingCode, results, parseMarks);
}

std::string marksText(const std::vector<MarkRow>& rows) {
  std::string text;
  CsvWriter csv(text);
  csv.record({kColumns.begin(), kColumns.size()});
  for (const MarkRow& row : rows)
    csv.field(row.race).field(twoDigits(row.horse)).field(row.mark).endRecord();
  return text;
}

void writeDayMarks(const Drive& drive, std::string_view meetingCode,
                   const std::vector<MarkRow>& rows) {
  writeDayFile(drive, kMarksDirectory, marksPath(meetingCode), marksText(rows));
}

}  // namespace tavi
