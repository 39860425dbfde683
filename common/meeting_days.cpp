/*
 * Compares race days as numbers from raceDayOrder, because the digits alone would put the year 00
 * before 99. A range test widens a short bound to the lowest or highest code that begins with it
 * and then compares the two orders. The listing takes names from one directory, keeps those that
 * are day archives and sorts their codes by the same order, and daysBetween passes such a list
 * through the range test without changing its order.
 */
#include "common/meeting_days.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "common/paths.h"
#include "common/run_error.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr std::size_t kCodeLength = kMeetingCodeLength;
constexpr std::size_t kYearLength = 2;

// Checks nothing itself: the caller must have made sure that the range lies in the text and holds
// digits alone.
int digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The first and the last code a bound stands for: a shorter bound is filled
// with zeros or nines, which no real code goes below or above.
long long lowestOrder(std::string_view bound) {
  // A bound over seven digits would wrap this unsigned count, hence the need for isMeetingBound
  // first.
  return raceDayOrder(std::string(bound) + std::string(kCodeLength - bound.size(), '0'));
}
long long highestOrder(std::string_view bound) {
  return raceDayOrder(std::string(bound) + std::string(kCodeLength - bound.size(), '9'));
}

}  // namespace

bool isMeetingBound(std::string_view bound) {
  if (bound.size() < kYearLength || bound.size() > kCodeLength || !isDigits(bound)) return false;
  // The digits given must begin a real date: a month from 01 to 12, a day
  // the month has.
  const std::size_t n = bound.size();
  // The third digit is the month's tens, so "951" can still become October but "952" no month.
  if (n == 3) return bound[2] <= '1';
  if (n == 2) return true;
  const int month = digits(bound, 2, 2);
  if (month < 1 || month > 12) return false;
  if (n == 4) return true;
  const int year = calendarYearOf(digits(bound, 0, 2));
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = kDaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
  // With the day's tens alone, its round ten must exist: 3 gives 30, which fits January but not
  // February.
  if (n == 5) return (bound[4] - '0') * 10 <= days;
  const int day = digits(bound, 4, 2);
  return day >= 1 && day <= days;
}

std::vector<std::string> listMeetingDays(const Drive& drive) {
  std::optional<std::string> directory = drive.hostPath(kArchiveDirectory);
  std::vector<DirectoryEntry> entries;
  int err = directory ? drive.fileSystem().listDirectory(*directory, &entries) : ENOENT;
  if (err != 0) throw RunError(kErrFileNotFound, std::string(kArchiveDirectory));
  std::vector<std::string> codes;
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory) continue;
    std::string_view name = entry.name;
    // The exact length comes first, so the cuts below stay inside the name.
    if (name.size() != kCodeLength + kArchiveExtension.size()) continue;
    if (!equalsIgnoringAsciiCase(name.substr(kCodeLength), kArchiveExtension)) continue;
    std::string_view code = name.substr(0, kCodeLength);
    if (isMeetingCode(code)) codes.emplace_back(code);
  }
  // Sorting comes first because unique drops only neighbouring duplicates.
  std::sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
    return raceDayOrder(a) < raceDayOrder(b);
  });
  // Two archives whose names differ only in case are one day to the drive.
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

bool inMeetingRange(std::string_view code, std::string_view from, std::string_view to) {
  if (!isMeetingCode(code)) return false;
  const long long order = raceDayOrder(code);
  return (from.empty() || order >= lowestOrder(from)) && (to.empty() || order <= highestOrder(to));
}

bool isEmptyMeetingRange(std::string_view from, std::string_view to) {
  return !from.empty() && !to.empty() && lowestOrder(from) > highestOrder(to);
}

std::vector<std::string> daysBetween(const std::vector<std::string>& days, std::string_view from,
                                     std::string_view to) {
  std::vector<std::string> range;
  for (const std::string& code : days)
    if (inMeetingRange(code, from, to)) range.push_back(code);
  return range;
}

}  // namespace tavi
