#include "payouts/payouts_check.h"

#include "common/paths.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"

namespace tavi {

PayoutsCheck checkPayoutsFile(const Drive& drive, const std::string& hostPath) {
  PayoutsCheck check;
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
    check.error = "cannot read " + hostPath;
    return check;
  }
  const DayResults results = readDayResults(drive, code);
  std::vector<RaceField> fields;
  if (results.hasResults) fields = raceFieldsOf(results, code);
  const DayPayouts day = parsePayouts(text, results.hasResults ? &fields : nullptr);

  for (const BadPayoutLine& bad : day.bad)
    check.report += "line " + std::to_string(bad.line) + ": " + bad.reason + ": " + bad.text + "\n";
  if (!day.racesNotInResults.empty()) {
    check.report += "races the results of the day do not have:";
    for (const std::string& race : day.racesNotInResults) check.report += " " + race + "R";
    check.report += "\n";
  }
  check.report += name + ": " + std::to_string(day.rows.size()) + " good row(s), " +
                  std::to_string(day.bad.size()) + " bad line(s); ";
  check.report +=
      results.hasResults
          ? "horses checked against the " + std::to_string(fields.size()) + " race(s) of " +
                meetingArchivePath(code) + "\n"
          : "horses not checked: no results of the day in " + meetingArchivePath(code) + "\n";
  check.status = day.bad.empty() ? 0 : 1;
  return check;
}

}  // namespace tavi
