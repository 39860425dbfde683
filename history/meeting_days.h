// The race days delivered into \JRA-VAN\: every archive named by a meeting
// code (seven digits, year, month, day and course digit, then .LZH, matched
// without regard to case), in the order the days were raced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"

namespace tavi {

/// True for a meeting code: seven digits.
bool isMeetingCode(std::string_view code);

/// The place of a meeting code in the order of race days: year (86 to 99 are
/// 19xx, 00 to 85 are 20xx), month and day, then the course digit, as one
/// number (9505075 gives 199505075). REQUIRES: isMeetingCode(code).
long long raceDayOrder(std::string_view code);

/// The meeting codes of the day archives in \JRA-VAN\, each once, in race
/// day order. Throws RunError 53 naming \JRA-VAN\ when it is missing.
std::vector<std::string> listMeetingDays(const Drive& drive);

/// The codes of `days` (in race day order) from `from` to `to`, both
/// included; an empty bound does not limit. REQUIRES: a bound is empty or a
/// meeting code.
std::vector<std::string> daysBetween(const std::vector<std::string>& days, std::string_view from,
                                     std::string_view to);

}  // namespace tavi
