/*
 * Checks a payouts file by the same steps as checkDayFile: the code from the name, the text, the
 * day's results, then the rows. The difference is that the report can be passed on piece by piece
 * through `print` while the parsing goes on.
 */
#include "payouts/payouts_check.h"

#include "common/host_path.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"

namespace tavi {

PayoutsCheck checkPayoutsFile(const Drive& drive, const std::string& hostPath,
                              const std::function<void(const std::string&)>& print) {
  PayoutsCheck check;
  // Text goes to one place or the other: with a `print` the report in the result stays empty, and
  // a caller must not expect it there.
  auto say = [&](const std::string& text) {
    if (print)
      print(text);
    else
      check.report += text;
  };
  const std::string name(hostPathName(hostPath));
  const std::string code = payoutMeetingCode(name);
  if (code.empty()) {
    check.status = 1;
    check.error = name + " is not named <meeting code>.CSV (such as 9505075.CSV)";
    return check;
  }
  std::string text;
  if (int err = readPayoutsFile(drive.fileSystem(), hostPath, &text); err != 0) {
    check.status = 1;
    check.error = "cannot read " + hostPath + ": " + payoutsReadError(err);
    return check;
  }
  const DayResults results = readDayResults(drive, code);
  std::vector<RaceField> fields;
  if (results.hasResults) fields = raceFieldsOf(results, code);
  // The callback reports a bad line as the parser meets it, so those lines come out ahead of the
  // note on races and the summary, which need the finished day.
  const DayPayouts day =
      parsePayouts(text, results.hasResults ? &fields : nullptr, [&](const BadPayoutLine& bad) {
        say("line " + std::to_string(bad.line) + ": " + terminalText(bad.reason, false) + ": " +
            terminalText(bad.text, true) + "\n");
      });

  if (!day.racesNotInResults.empty()) {
    std::string races = "races the results of the day do not have:";
    for (const std::string& race : day.racesNotInResults) races += " " + race + "R";
    say(races + "\n");
  }
  say(name + ": " + std::to_string(day.rows.size()) + " good row(s), " +
      std::to_string(day.badLines) + " bad line(s); " +
      (results.hasResults
           ? "horses checked against the " + std::to_string(fields.size()) + " race(s) of " +
                 meetingArchivePath(code) + "\n"
           : "horses not checked: no results of the day in " + meetingArchivePath(code) + "\n"));
  // Races missing from the results are reported but leave the status at 0; bad lines alone turn it
  // to 1 here.
  check.status = day.badLines == 0 ? 0 : 1;
  return check;
}

}  // namespace tavi
