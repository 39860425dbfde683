/*
 * Runs the steps that the checks of day files share, with the format's own reader passed in as
 * `read`. The meeting code comes from the file name and picks the results to check against, so a
 * bad name ends the check before anything is read. A failure up to the reading of the file sets
 * `error` and leaves the report empty; after that the findings go into `report`.
 */
#include "payouts/day_file_check.h"

#include <cerrno>
#include <cstring>

#include "common/paths.h"
#include "common/sjis.h"
#include "results/day_results.h"

namespace tavi {

DayFileCheck checkDayFile(const Drive& drive, const std::string& hostPath,
                          const DayFileReader& read, const std::string& checked) {
  DayFileCheck check;
  const std::size_t slash = hostPath.find_last_of('/');
  const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  const std::string code = payoutMeetingCode(name);
  if (code.empty()) {
    check.status = 1;
    check.error = name + " is not named <meeting code>.CSV (such as 9505075.CSV)";
    return check;
  }
  std::string text;
  if (int err = drive.fileSystem().readFile(hostPath, &text); err != 0) {
    check.status = 1;
    check.error = "cannot read " + hostPath + ": " +
                  (err == EINVAL ? "not a regular file" : std::strerror(err));
    return check;
  }
  const DayResults results = readDayResults(drive, code);
  std::vector<RaceField> fields;
  if (results.hasResults) fields = raceFieldsOf(results, code);
  // A null pointer tells the reader that there are no results, which is not the same as an empty
  // list of races. `fields` stays alive for the whole call.
  const DayFileRows rows = read(text, code, results.hasResults ? &fields : nullptr);

  for (const BadLine& bad : rows.bad)
    check.report += "line " + std::to_string(bad.line) + ": " + terminalText(bad.reason, false) +
                    ": " + terminalText(bad.text, true) + "\n";
  for (const std::string& note : rows.notes) check.report += note + "\n";
  check.report += name + ": " + std::to_string(rows.good) + " good row(s), " +
                  std::to_string(rows.bad.size()) + " bad line(s); ";
  check.report +=
      results.hasResults
          ? checked + " checked against the " + std::to_string(fields.size()) + " race(s) of " +
                meetingArchivePath(code) + "\n"
          : checked + " not checked: no results of the day in " + meetingArchivePath(code) + "\n";
  // Notes do not count: a file with notes but no bad line still ends with 0.
  check.status = rows.bad.empty() ? 0 : 1;
  return check;
}

}  // namespace tavi
