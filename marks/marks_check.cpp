/*
 * Checks one marks file by handing checkDayFile a callback that parses the text with parseMarks
 * and reduces the result to a good-row count, the bad lines and, when there is one, a note on the
 * races.
 */
#include "marks/marks_check.h"

#include "marks/marks_file.h"

namespace tavi {

DayFileCheck checkMarksFile(const Drive& drive, const std::string& hostPath) {
  return checkDayFile(
      drive, hostPath,
      [](const std::string& text, const std::string&, const std::vector<RaceField>* fields) {
        DayMarks day = parseMarks(text, fields);
        std::vector<std::string> races;
        for (const MarkRow& row : day.rows) races.push_back(row.race);
        DayFileRows rows{day.rows.size(), std::move(day.bad), {}};
        if (std::string note = racesNotInResultsNote(races, fields); !note.empty())
          rows.notes.push_back(note);
        return rows;
      });
}

}  // namespace tavi
