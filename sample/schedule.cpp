#include "sample/schedule.h"

#include <cstdio>
#include <stdexcept>

namespace tavi::sample {

namespace {

constexpr int kWeekendDatesPerYear = 104;
constexpr int kMaxDates = 360;

std::vector<int> weekendDatesFrom(int first, int yearEnd) {
  std::vector<int> dates;
  for (int d = first; d <= yearEnd; ++d) {
    const int w = weekday(d);
    if (w == 0 || w == 6) dates.push_back(d);
  }
  return dates;
}

}  // namespace

std::vector<RaceDay> makeSchedule(int year, int days, const std::vector<int>& courses) {
  if (days < 1) throw std::invalid_argument("the number of race days must be at least 1");
  const int courseCount = static_cast<int>(courses.size());
  int perDate = (days + kWeekendDatesPerYear - 1) / kWeekendDatesPerYear;
  if (perDate > courseCount) perDate = courseCount;
  const int dateCount = (days + perDate - 1) / perDate;
  if (dateCount > kMaxDates)
    throw std::invalid_argument("too many race days for " + std::to_string(courseCount) +
                                " courses in one year (at most " +
                                std::to_string(kMaxDates * courseCount) + ")");

  const int yearEnd = dayNumber({year, 12, 31});
  int fourthSaturday = dayNumber({year, 4, 1});
  while (weekday(fourthSaturday) != 6) ++fourthSaturday;
  fourthSaturday += 21;
  std::vector<int> dates = weekendDatesFrom(fourthSaturday, yearEnd);
  if (static_cast<int>(dates.size()) < dateCount)
    dates = weekendDatesFrom(dayNumber({year, 1, 5}), yearEnd);
  if (static_cast<int>(dates.size()) < dateCount) {
    dates.clear();
    for (int d = dayNumber({year, 1, 5}); d <= yearEnd; ++d) dates.push_back(d);
  }

  std::vector<RaceDay> schedule;
  std::vector<int> daysAtCourse(11, 0);
  for (int r = 0; r < days; ++r) {
    const int date = dates[static_cast<std::size_t>(r / perDate)];
    // (r - last) mod count, so the last race day is at courses[0].
    const int turn = ((r - (days - 1)) % courseCount + courseCount) % courseCount;
    const int course = courses[static_cast<std::size_t>(turn)];
    const int k = daysAtCourse[static_cast<std::size_t>(course)]++;
    schedule.push_back(RaceDay{date, course, (k / 8) % 9 + 1, k % 8 + 1});
  }
  return schedule;
}

std::string meetingCode(const RaceDay& day) {
  const CivilDate date = civilDate(day.dayNumber);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%d", date.year % 100, date.month, date.day,
                day.course % 10);
  return buffer;
}

}  // namespace tavi::sample
