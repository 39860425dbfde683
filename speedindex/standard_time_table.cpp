#include "speedindex/standard_time_table.h"

#include "common/text.h"

namespace tavi {

real timeTextTenths(std::string_view timeText) {
  double minutes = textValue(slice(timeText, 1, 1));
  double tenths = textValue(slice(timeText, 2, 3));
  return static_cast<real>(minutes * 600 + tenths);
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
  files.openForReading(fileNumber, systemPath);
  while (!files.atEnd(fileNumber)) table.addLine(files.readLine(fileNumber));
  files.close(fileNumber);
  return table;
}

void StandardTimeTable::addLine(std::string_view line) {
  std::string_view key = standardTimeLine::kKey.in(line);
  real time = timeTextTenths(standardTimeLine::kTime.in(line));
  auto it = times_.find(key);
  if (it != times_.end()) {
    it->second = time;
  } else {
    times_.emplace(Text(key), time);
  }
}

real StandardTimeTable::lookup(std::string_view key) const {
  auto it = times_.find(key);
  return it == times_.end() ? real{0} : it->second;
}

}  // namespace tavi
