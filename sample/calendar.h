// Calendar arithmetic for the race schedule: dates as day numbers (days
// since 1970-01-01, proleptic Gregorian) and back.
#pragma once

namespace tavi::sample {

struct CivilDate {
  int year;   // four digits
  int month;  // 1..12
  int day;    // 1..31
};

/// Day number of a date.
int dayNumber(CivilDate date);

/// Date of a day number.
CivilDate civilDate(int dayNumber);

/// 0 = Sunday .. 6 = Saturday.
int weekday(int dayNumber);

}  // namespace tavi::sample
