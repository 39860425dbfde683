// The race calendar of the sample world: which course races on which date.
//
// Race days (one course on one date) are spread over the Saturdays and
// Sundays of one year, with `perDate` = ceil(days / 104) courses racing on
// each date (at most the number of courses). Dates are taken from the
// fourth Saturday of April on when they fit before the year ends (so the
// default world of 6 race days races 22 April to 7 May 1995), else from the
// first weekend of January, and when even all weekends do not hold them,
// on every day from 5 January. Courses take turns so that the last race day
// is at the first course of the list. A course's race days are numbered in
// meetings of 8 days: meeting number 1..9, day within the meeting 1..8.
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

/// REQUIRES: 1 <= courses.size() <= 10, distinct codes. Throws
/// std::invalid_argument when `days` is below 1 or does not fit into one
/// year (more than 360 dates).
std::vector<RaceDay> makeSchedule(int year, int days, const std::vector<int>& courses);

/// The meeting code of a race day: two-digit year, month, day and the
/// second digit of the course code: 1995-05-07 at course 05 is "9505075".
std::string meetingCode(const RaceDay& day);

}  // namespace tavi::sample
