/*
 * Builds a key-to-time index from the lines of the standard-time file and answers lookups from it.
 * The index keeps the time as text, which is converted to tenths of a second only when a lookup
 * finds it; the text helpers convert in both directions.
 */
#include "speedindex/standard_time_table.h"

#include <cstdio>

namespace tavi {

real timeTextTenths(std::string_view time) {
  double minutes = textValue(timeTextLayout::kMinutes.in(time));
  double tenths = textValue(timeTextLayout::kTenths.in(time));
  return static_cast<real>(minutes * timeTextLayout::kTenthsPerMinute + tenths);
}

Text tenthsTimeText(int tenths) {
  using timeTextLayout::kTenthsPerMinute;
  constexpr int kLongest = 10 * kTenthsPerMinute - 1;  // 9:59.9, one digit of minutes
  if (tenths < 0 || tenths > kLongest) return {};
  // Room for four digits and the terminating NUL; the range check above keeps the minutes to one
  // digit. 585 splits into 0 and 585, hence "0585".
  char text[5];
  std::snprintf(text, sizeof text, "%d%03d", tenths / kTenthsPerMinute, tenths % kTenthsPerMinute);
  return text;
}

Text standardTimeKey(std::string_view courseCode, std::string_view surfaceTag,
                     std::string_view distance, std::string_view classCode) {
  Text key;
  key.reserve(standardTimeLine::kKey.width);
  key.append(courseCode).append(surfaceTag).append(distance).append(classCode);
  return key;
}

StandardTimeTable StandardTimeTable::load(FileTable& files, int fileNumber,
                                          std::string_view systemPath) {
  StandardTimeTable table;
  // A null key list means no selection: every line is kept, where loadFor passes its keys.
  readTableFile(files, fileNumber, systemPath, nullptr, table.lines_);
  return table;
}

StandardTimeTable StandardTimeTable::loadFor(FileTable& files, const std::vector<Text>& keys,
                                             int fileNumber, std::string_view systemPath) {
  StandardTimeTable table;
  readTableFile(files, fileNumber, systemPath, &keys, table.lines_);
  return table;
}

StandardTimeTable::StandardTimeTable()
    : lines_(standardTimeLine::kKey.width, standardTimeLine::kTime.width) {}

void StandardTimeTable::addLine(std::string_view line) { lines_.add(line); }

real StandardTimeTable::lookup(std::string_view key) const {
  std::optional<std::string_view> time = lines_.find(key);
  // A missing key gives the same 0 as a stored time of 0, so callers cannot tell the two apart.
  return time ? timeTextTenths(*time) : real{0};
}

}  // namespace tavi
