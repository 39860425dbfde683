// Small sheets, results records and day archives for the evaluation tests,
// composed through the sheet and results layouts.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/numbers.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"
#include "common/text.h"
#include "results/day_results.h"
#include "results/result_record.h"
#include "sheet/sheet_layout.h"

namespace tavi::evaluation_fixtures {

// resultRecord fills in the same course and date, so a test of another day has to overwrite those
// fields.
constexpr const char* kSheetName = "H9505075";  // course 05, 7 May 1995

// Speed index values that stand for the sheet's marks instead of a number.
constexpr int kNoIndex = -1000;     // 未: no standard time
// Neither value could be printed as an index: each takes five characters, and runnerLine leaves
// four for the number.
constexpr int kNoPastTime = -1001;  // 休: no past race time

// The horse number is a pointer that is not owned, so it must outlive the runner, as a string
// literal does.
struct Runner {
  const char* horseNumber;
  int index;
};

// The number in the name keeps the runners of a race apart, and the cut keeps the name inside its
// field.
inline Text horseName(std::string_view horseNumber) {
  return cutToWidth(sj("テスト") + Text(horseNumber), runnerLineLayout::kHorseName.width);
}

inline Text runnerLine(const Runner& runner) {
  // Starting from a full-width line of blanks keeps every field at its column, and what is not put
  // stays blank.
  Text line(runnerLineLayout::kWidth, ' ');
  runnerLineLayout::kKind.put(line, "@");
  runnerLineLayout::kBracketNumber.put(line, "1");
  runnerLineLayout::kDash.put(line, "-");
  runnerLineLayout::kHorseNumber.put(line, runner.horseNumber);
  runnerLineLayout::kHorseName.put(line, horseName(runner.horseNumber));
  runnerLineLayout::kJockey.put(line, sj("騎手"));
  Text index;
  if (runner.index == kNoIndex) {
    index = sj("未   ");
  } else if (runner.index == kNoPastTime) {
    index = sj("休   ");
  } else {
    // Five bytes in all, like the marks above: 90 becomes "S", two blanks and "90". The number may
    // take at most four characters, as the subtraction is unsigned and would wrap around.
    index =
        "S" + padRight("", 4 - std::to_string(runner.index).size()) + std::to_string(runner.index);
  }
  runnerLineLayout::kSpeedIndexText.put(line, index);
  runnerLineLayout::kPastFigure.put(line, "480");
  return line;
}

// Surface, distance and class are the same for each race, so tests that group by them see a single
// group.
inline Text raceHeaderLine(std::string_view raceNumber) {
  Text line(raceHeaderLayout::kWidth, ' ');
  raceHeaderLayout::kLabel.put(line, "RCNO");
  raceHeaderLayout::kRaceNumber.put(line, raceNumber);
  raceHeaderLayout::kRaceSuffix.put(line, "R");
  raceHeaderLayout::kSurfaceMark.put(line, sj("芝"));
  raceHeaderLayout::kDistance.put(line, "1600");
  raceHeaderLayout::kClassCode.put(line, "A4");
  return line;
}

/// A sheet of the given races (race number, runners in sheet order).
inline std::vector<Text> sheetLines(
    const std::vector<std::pair<std::string, std::vector<Runner>>>& races) {
  const Text separator(kRaceSeparatorWidth, sheetLineKind::kRaceSeparator);
  std::vector<Text> lines = {Text(kRuleLineWidth, sheetLineKind::kRule), sj("東京 ９５ 年 "),
                             separator};
  for (const auto& [number, runners] : races) {
    lines.push_back(raceHeaderLine(number));
    for (const Runner& runner : runners) {
      lines.push_back(runnerLine(runner));
      // Three more lines complete the runner's block of four. They carry no past race: the last
      // has dashes from offset 32 on, after the "D" and 31 blanks.
      lines.push_back("D [A4]");
      lines.push_back("D");
      lines.push_back("D" + Text(31, ' ') + Text(42, '-'));
    }
    // Also follows the last race, so each race block is closed by a separator.
    lines.push_back(separator);
  }
  return lines;
}

/// A results record of course 05 on 7 May 1995, race type 11; `finishes`
/// gives horse numbers their finishing positions.
inline std::string resultRecord(std::string_view raceNumber,
                                const std::map<std::string, int>& finishes) {
  // Horses that `finishes` does not name keep blank positions.
  std::string record(jvResult::kLength, ' ');
  jvResult::kCourseCode.put(record, "05");
  jvResult::kYear.put(record, "95");
  jvResult::kMeetingNumber.put(record, "1");
  jvResult::kMeetingDay.put(record, "4");
  jvResult::kRaceNumber.put(record, raceNumber);
  jvResult::kRaceDate.put(record, "0507");
  jvResult::kRaceTypeCode.put(record, "11");
  jvResult::kConditionCode.put(record, "005");
  jvResult::kDistance.put(record, "1600");
  jvResult::kTrackCode.put(record, "11");
  for (const auto& [horse, finish] : finishes) {
    // Positions are two digits wide: 1 is written as "01", 10 as it is.
    std::string position = (finish < 10 ? "0" : "") + std::to_string(finish);
    // The horse number selects the runner's slot in the record: "04" is read as 4.
    jvResult::inRunner(std::stoi(horse), jvResultRunner::kFinishPosition).put(record, position);
  }
  jvResult::kLineEnd.put(record, "\r\n");
  return record;
}

// Builds the results directly, with no archive to write and read. Both flags are set even if
// `records` is empty, which then means a results file without records.
inline DayResults dayResults(std::vector<std::string> records) {
  DayResults day;
  day.archiveFound = true;
  day.hasResults = true;
  day.records = std::move(records);
  return day;
}

/// \JRA-VAN\<code>.LZH holding JRA#SEI1.DAT of `records`.
inline void putDayArchive(testing::TestSystem& sys, std::string_view code,
                          const std::vector<std::string>& records) {
  std::string data;
  // No separator is added, because each record already ends with its own line end.
  for (const std::string& r : records) data += r;
  sys.writeFile(meetingArchivePath(code),
                lzhArchive({{"JRA#SEI1.DAT", data, {}}}, LzhMethod::kStored));
}

}  // namespace tavi::evaluation_fixtures
