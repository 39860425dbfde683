// The race calendar of the sample world: which course races on which date,
// as the JRA's year goes (README.md has the table).
//
// A year has 51 racing weekends, the first the Saturday on or after 5
// January and its Sunday. Each course holds its meetings in its own seasons
// (Sapporo and Hakodate in summer, Kokura in winter and summer, the central
// courses in spring and autumn, ...), each meeting on four weekends (a few
// on three): race days 1 to 8 of that meeting. Meetings are numbered in the
// order the course holds them in the year (1回, 2回, ...). Two or three
// courses race on every weekend.
//
// A world takes its race days from the calendar of the courses it races
// at, in race day order (date, then course digit): from the fourth
// Saturday of April of its first year when they fit into that year (so the
// default world races 22 to 30 April 1995), else from the first weekend of
// January, on into the next years as far as they need.
#pragma once

#include <string>
#include <vector>

#include "sample/calendar.h"

namespace tavi::sample {

struct RaceDay {
  int dayNumber;  // days since 1970-01-01
  int course;     // 1..10
  int meetingNumber;
  int meetingDay;
};

/// Every race day of `year` at every course, in race day order.
std::vector<RaceDay> raceDaysOfYear(int year);

/// The courses racing on a date, in race day order (empty on a date
/// without racing).
std::vector<RaceDay> raceDaysOn(int dayNumber);

/// REQUIRES: 1 <= courses.size() <= 10, distinct codes. Throws
/// std::invalid_argument when `days` is below 1 or the courses do not hold
/// that many race days by the end of 2085.
std::vector<RaceDay> makeSchedule(int year, int days, const std::vector<int>& courses);

/// The meeting code of a race day: two-digit year, month, day and the
/// second digit of the course code: 1995-05-07 at course 05 is "9505075".
std::string meetingCode(const RaceDay& day);

}  // namespace tavi::sample
