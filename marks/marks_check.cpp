#include "marks/marks_check.h"

#include "marks/marks_file.h"

namespace tavi {

DayFileCheck checkMarksFile(const Drive& drive, const std::string& hostPath) {
  return checkDayFile(
      drive, hostPath,
      [](const std::string& text, const std::string&, const std::vector<RaceField>* fields) {
        DayMarks day = parseMarks(text, fields);
        return DayFileRows{day.rows.size(), std::move(day.bad), {}};
      });
}

}  // namespace tavi
