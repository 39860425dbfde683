#include "results/race_winner.h"

#include "common/text.h"
#include "import/class_table.h"
#include "results/convert_results.h"
#include "results/result_record.h"
#include "speedindex/standard_time_table.h"

namespace tavi {

namespace {

int twoDigits(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

}  // namespace

bool namesARaceDay(std::string_view record) {
  if (record.size() < jvResult::kLength) return false;
  const std::string_view course = jvResult::kCourseCode.in(record);
  const std::string_view year = jvResult::kYear.in(record);
  const std::string_view date = jvResult::kRaceDate.in(record);
  if (!isDigits(course) || !isDigits(year) || !isDigits(date)) return false;
  constexpr int kDaysOfMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int courseNumber = twoDigits(course);
  const int month = twoDigits(date.substr(0, 2));
  const int day = twoDigits(date.substr(2, 2));
  return courseNumber >= 1 && courseNumber <= 10 && month >= 1 && month <= 12 && day >= 1 &&
         day <= kDaysOfMonth[month - 1];
}

std::optional<RaceWinner> flatRaceWinner(std::string_view record) {
  std::optional<std::string_view> winnerTime;
  for (int k = 1; k <= jvResult::kRunnerCount; ++k) {
    if (jvResult::inRunner(k, jvResultRunner::kFinishPosition).in(record) == "01")
      winnerTime = jvResult::inRunner(k, jvResultRunner::kRaceTime).in(record);
  }

  std::string_view raceType = jvResult::kRaceTypeCode.in(record);
  if (raceType >= "18") return std::nullopt;

  // A race without a winner or without a surface tag tells nothing about
  // the track; nothing of an earlier race stands in for what it lacks.
  std::string_view courseCode = jvResult::kCourseCode.in(record);
  std::string_view tag = resultsSurfaceTag(courseCode, jvResult::kTrackCode.in(record));
  if (!winnerTime || tag.empty()) return std::nullopt;

  // The class table holds race types "11" to "14" only; any other type
  // gets two spaces from it.
  Text classCode = classCodeOf(Text(raceType) + Text(jvResult::kConditionCode.in(record)));
  RaceWinner winner;
  winner.distance = jvResult::kDistance.in(record);
  winner.key = standardTimeKey(courseCode, tag, winner.distance, classCode);
  winner.time = *winnerTime;
  winner.surface = tag[0];
  return winner;
}

}  // namespace tavi
