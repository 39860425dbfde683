#include "sample/schedule.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tavi::sample {

namespace {

constexpr int kWeekends = 51;
constexpr int kLastYear = 2085;  // meeting codes 00 to 85 are 20xx

// One meeting of a course: its first weekend of the year (1..51) and how
// many weekends it lasts.
struct Meeting {
  int course;
  int firstWeekend;
  int weekends;
};

// The meetings of a year, course by course, in the order each course holds
// them. Weekend 1 is early January, 17 the turn of April and May, 23 the
// second weekend of June, 29 late July, 36 early September, 48 early
// December.
constexpr Meeting kMeetings[] = {
    {1, 29, 4}, {1, 33, 3},                                        // 札幌: summer
    {2, 23, 3}, {2, 26, 3},                                        // 函館: June and July
    {3, 13, 4}, {3, 25, 4}, {3, 40, 4},                            // 福島: spring, summer, autumn
    {4, 17, 4}, {4, 29, 4}, {4, 33, 3},  {4, 36, 4},               // 新潟: May, summer, autumn
    {5, 5, 4},  {5, 17, 4}, {5, 21, 4},  {5, 40, 4},  {5, 44, 4},  // 東京
    {6, 1, 4},  {6, 9, 4},  {6, 13, 4},  {6, 36, 4},  {6, 48, 4},  // 中山
    {7, 9, 4},  {7, 25, 4}, {7, 44, 4},                            // 中京: March, July, November
    {8, 1, 4},  {8, 5, 4},  {8, 17, 4},  {8, 40, 4},  {8, 44, 4},  // 京都
    {9, 9, 4},  {9, 13, 4}, {9, 21, 4},  {9, 36, 4},  {9, 48, 4},  // 阪神
    {10, 1, 4}, {10, 5, 4}, {10, 29, 4}, {10, 33, 3},              // 小倉: winter, summer
};

constexpr bool everyMeetingEndsByTheLastWeekend() {
  for (const Meeting& m : kMeetings)
    if (m.firstWeekend < 1 || m.firstWeekend + m.weekends - 1 > kWeekends || m.weekends > 4)
      return false;
  return true;
}
static_assert(everyMeetingEndsByTheLastWeekend(), "a meeting outside the year or of over 8 days");

int firstSaturday(int year) {
  int d = dayNumber({year, 1, 5});
  while (weekday(d) != 6) ++d;
  return d;
}

// Race day order within a date: the course digit, 10 (digit 0) first.
bool beforeInOrder(const RaceDay& a, const RaceDay& b) {
  if (a.dayNumber != b.dayNumber) return a.dayNumber < b.dayNumber;
  return a.course % 10 < b.course % 10;
}

}  // namespace

std::vector<RaceDay> raceDaysOfYear(int year) {
  const int saturday = firstSaturday(year);
  std::vector<RaceDay> days;
  int held[11] = {};  // meetings so far per course
  for (const Meeting& m : kMeetings) {
    const int number = ++held[m.course];
    for (int w = 0; w < m.weekends; ++w)
      for (int d = 0; d < 2; ++d)
        days.push_back(
            RaceDay{saturday + 7 * (m.firstWeekend - 1 + w) + d, m.course, number, 2 * w + d + 1});
  }
  std::sort(days.begin(), days.end(), beforeInOrder);
  return days;
}

std::vector<RaceDay> raceDaysOn(int dayNumber) {
  std::vector<RaceDay> on;
  const int w = weekday(dayNumber);
  if (w != 0 && w != 6) return on;
  const int saturday = dayNumber - (w == 0 ? 1 : 0);
  const int weekend = (saturday - firstSaturday(civilDate(saturday).year)) / 7 + 1;
  if (saturday < firstSaturday(civilDate(saturday).year)) return on;
  int held[11] = {};
  for (const Meeting& m : kMeetings) {
    const int number = ++held[m.course];
    if (weekend >= m.firstWeekend && weekend < m.firstWeekend + m.weekends)
      on.push_back(
          RaceDay{dayNumber, m.course, number, 2 * (weekend - m.firstWeekend) + (w == 0 ? 2 : 1)});
  }
  std::sort(on.begin(), on.end(), beforeInOrder);
  return on;
}

std::vector<RaceDay> makeSchedule(int year, int days, const std::vector<int>& courses) {
  if (days < 1) throw std::invalid_argument("the number of race days must be at least 1");
  auto ours = [&](int y) {
    std::vector<RaceDay> list;
    for (const RaceDay& day : raceDaysOfYear(y))
      if (std::find(courses.begin(), courses.end(), day.course) != courses.end())
        list.push_back(day);
    return list;
  };
  std::vector<RaceDay> schedule = ours(year);
  int fourthSaturday = dayNumber({year, 4, 1});
  while (weekday(fourthSaturday) != 6) ++fourthSaturday;
  fourthSaturday += 21;
  const auto fromApril = std::find_if(schedule.begin(), schedule.end(), [&](const RaceDay& day) {
    return day.dayNumber >= fourthSaturday;
  });
  if (schedule.end() - fromApril >= days) schedule.erase(schedule.begin(), fromApril);
  for (int y = year + 1; static_cast<int>(schedule.size()) < days && y <= kLastYear; ++y) {
    const std::vector<RaceDay> more = ours(y);
    schedule.insert(schedule.end(), more.begin(), more.end());
  }
  if (static_cast<int>(schedule.size()) < days)
    throw std::invalid_argument("too many race days for " + std::to_string(courses.size()) +
                                " courses by the end of " + std::to_string(kLastYear));
  schedule.resize(static_cast<std::size_t>(days));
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
