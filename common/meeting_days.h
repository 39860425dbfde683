// Race days and their meeting codes (seven digits: year, month, day and
// course digit): the order the days were raced, the ranges of days that the
// batch jobs take (--from, --to), and the day archives delivered into
// \JRA-VAN\ (a meeting code and .LZH, matched without regard to case).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "common/paths.h"

namespace tavi {

// isMeetingCode and raceDayOrder are the meeting code's own, in
// common/paths.h.

/// True for a bound of a range of days: a meeting code, or its first digits
/// down to the two of the year ("95", "9505", "950507"), whose digits begin
/// a real date ("9513", "950532" and "9502305" are none).
bool isMeetingBound(std::string_view bound);

/// True when `code` is a meeting code from `from` to `to` in race day order,
/// both included. A bound shorter than a code stands for every code that
/// begins with it, so from "9912" to "0001" is December 1999 and January
/// 2000; an empty bound does not limit. REQUIRES: a bound is empty or
/// isMeetingBound.
bool inMeetingRange(std::string_view code, std::string_view from, std::string_view to);

/// True when no meeting code can lie from `from` to `to`: `from` begins after
/// `to` ends ("9511" to "9510"). False when a bound is empty. REQUIRES: as
/// inMeetingRange.
bool isEmptyMeetingRange(std::string_view from, std::string_view to);

/// The meeting codes of the day archives in \JRA-VAN\, each once, in race
/// day order. Throws RunError 53 naming \JRA-VAN\ when it is missing.
std::vector<std::string> listMeetingDays(const Drive& drive);

/// The codes of `days` (in race day order) that inMeetingRange keeps.
std::vector<std::string> daysBetween(const std::vector<std::string>& days, std::string_view from,
                                     std::string_view to);

}  // namespace tavi
