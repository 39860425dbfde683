#include "payouts/payouts_check.h"

#include <algorithm>

#include "common/paths.h"
#include "common/sjis.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"

namespace tavi {

namespace {

// The bytes of the UTF-8 sequence that `lead` begins; 0 for no lead byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) >> 6) == 0x2; }

// The length of the UTF-8 text at the start of `bytes`.
std::size_t utf8Prefix(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t n = sequenceLength(static_cast<unsigned char>(bytes[i]));
    if (n == 0 || i + n > bytes.size()) return i;
    for (std::size_t k = 1; k < n; ++k)
      if (!isContinuation(bytes[i + k])) return i;
    i += n;
  }
  return i;
}

// A line of the file, or a reason quoting it, for the terminal. The file is
// UTF-8, shown as it is; with `mayBeCut` a character that the shown length
// cut in two is left out. Text that is not UTF-8 is taken as Shift-JIS, as a
// file saved by a Japanese editor is, and converted as the drive's Shift-JIS
// text is everywhere, so that no raw byte reaches the terminal.
std::string forTerminal(std::string_view bytes, bool mayBeCut) {
  const std::size_t valid = utf8Prefix(bytes);
  if (valid == bytes.size()) return std::string(bytes);
  const std::string_view rest = bytes.substr(valid);
  const bool cutShort = rest.size() < sequenceLength(static_cast<unsigned char>(rest[0])) &&
                        std::all_of(rest.begin() + 1, rest.end(), isContinuation);
  if (mayBeCut && cutShort) return std::string(bytes.substr(0, valid));
  return toUtf8(bytes);
}

}  // namespace

PayoutsCheck checkPayoutsFile(const Drive& drive, const std::string& hostPath,
                              const std::function<void(const std::string&)>& print) {
  PayoutsCheck check;
  auto say = [&](const std::string& text) {
    if (print)
      print(text);
    else
      check.report += text;
  };
  const std::size_t slash = hostPath.find_last_of('/');
  const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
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
  const DayPayouts day =
      parsePayouts(text, results.hasResults ? &fields : nullptr, [&](const BadPayoutLine& bad) {
        say("line " + std::to_string(bad.line) + ": " + forTerminal(bad.reason, false) + ": " +
            forTerminal(bad.text, true) + "\n");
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
  check.status = day.badLines == 0 ? 0 : 1;
  return check;
}

}  // namespace tavi
