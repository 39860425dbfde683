/*
 * Turns the winners of a range of race days into a new standard-time table: the days are listed
 * and bounded, their results read, pars computed, and the pars with enough winners merged into the
 * current table. The request then decides what becomes of the merged lines: judged on the second
 * half of the range, compared only, written to a host path, installed, or the last two together.
 * The report grows in the outcome step by step, and a RunError caught on the way becomes status 1
 * with its text. The merge is complete before the first write.
 */
#include "standardtimes/standard_times_job.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/file_table.h"
#include "common/host_output.h"
#include "common/meeting_days.h"
#include "common/numbered_backup.h"
#include "common/output_text.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "speedindex/standard_time_table.h"
#include "standardtimes/par_times.h"
#include "standardtimes/table_check.h"
#include "standardtimes/table_update.h"

namespace tavi {

namespace {

constexpr int kTableFile = 1;
constexpr std::string_view kBackupStem = "KTIME";
// A cap on the listing only: the count printed above the list still covers all the changed keys.
constexpr std::size_t kLargestChangesShown = 10;

using output::format;

// The lines of the current table as its reader sees them (up to a Ctrl-Z);
// none when it does not exist.
std::vector<Text> currentTable(const Drive& drive, bool* found) {
  std::vector<Text> lines;
  FileTable files(drive);
  *found = false;
  try {
    files.openForReading(kTableFile, kStandardTimesPath);
  } catch (const RunError& e) {
    // A missing table is an ordinary start, told to the caller by `found` staying false; another
    // error must not pass for an empty table, or an install would drop the user's lines.
    if (e.number() == kErrFileNotFound) return lines;
    throw;
  }
  *found = true;
  while (!files.atEnd(kTableFile)) lines.push_back(files.readLine(kTableFile));
  files.close(kTableFile);
  return lines;
}

void writeTable(const Drive& drive, std::string_view systemPath, const std::vector<Text>& lines) {
  FileTable files(drive);
  files.openForWriting(kTableFile, systemPath);
  for (const Text& line : lines) {
    files.writeField(kTableFile, line);
    files.endLine(kTableFile);
  }
  files.close(kTableFile);
}

std::string errorText(const RunError& e) {
  return format("error %d", e.number()) + (e.context().empty() ? "" : ": " + toUtf8(e.context()));
}

// Splits tenths of a second into minutes and seconds: 947 gives 947 / 600 = 1 and 347 / 10.0 =
// 34.7, shown as 1:34.7. The width of four pads short seconds, so 605 is 1:00.5.
std::string timeShown(int tenths) {
  return format("%d:%04.1f", tenths / 600, (tenths % 600) / 10.0);
}

std::string comparison(const TableUpdate& update, bool currentFound) {
  std::string text = currentFound ? "compared with \\TAVI\\KTIME.DAT:\n"
                                  : "compared with \\TAVI\\KTIME.DAT (there is none):\n";
  text += format("  new keys:       %d\n", update.added);
  text += format("  changed keys:   %zu\n", update.changed.size());
  for (std::size_t i = 0; i < update.changed.size() && i < kLargestChangesShown; ++i) {
    const TimeChange& c = update.changed[i];
    // The sign is printed apart from the digits because integer division loses it below one
    // second: -7 / 10 is 0, so -7 tenths is built as '-', 0 and 7, giving -0.7.
    const int difference = c.after - c.before;
    text += format("    %s  %s -> %s  %c%d.%d s\n", c.key.c_str(), timeShown(c.before).c_str(),
                   timeShown(c.after).c_str(), difference < 0 ? '-' : '+',
                   std::abs(difference) / 10, std::abs(difference) % 10);
  }
  text += format("  unchanged keys: %d\n", update.unchanged);
  text += format("  kept from the current table: %d lines\n", update.kept);
  return text;
}

}  // namespace

StandardTimesOutcome runStandardTimes(const Drive& drive, const StandardTimesRequest& request) {
  StandardTimesOutcome outcome;
  std::vector<std::string> codes;
  try {
    // An output that cannot be written is told before the days are read.
    if (!request.outPath.empty()) checkHostOutput(drive, request.outPath);
    codes = daysBetween(listMeetingDays(drive), request.from, request.to);
  } catch (const RunError& e) {
    outcome.status = 1;
    outcome.error = errorText(e);
    outcome.runError = e;
    return outcome;
  }
  // The check derives the pars from the first half only, and judges them
  // on the second.
  const std::vector<std::string> range = codes;
  const std::size_t secondHalf = request.check ? secondHalfStart(codes) : codes.size();
  // Without the check `secondHalf` is codes.size(), so this cuts nothing and every day counts
  // towards the pars.
  codes.resize(secondHalf);
  const ResultsHistory history =
      readResultsHistory(drive, codes, request.progress, request.workers);

  const std::string rangeText =
      (request.from.empty() ? std::string("the first day") : request.from) + " to " +
      (request.to.empty() ? std::string("the last day") : request.to);
  // Returning here also protects the report below: a winner can only come from a day, so past this
  // point `codes` is not empty and front() and back() are valid.
  if (history.winners.empty()) {
    outcome.status = 1;
    outcome.error = format(
        "no results in \\JRA-VAN\\ from %s: %d day archives, %d with results, "
        "no winner of a flat race; nothing written",
        rangeText.c_str(), history.days, history.daysWithResults);
    return outcome;
  }

  ParOptions options;
  options.minRaces = request.minRaces;
  const ParResult pars = computeParTimes(history.winners, options);
  int filled = 0;
  for (const ParTime& par : pars.pars) filled += par.filled ? 1 : 0;

  std::string& report = outcome.report;
  report += format("race days: %d from %s (%s to %s), %d with results, %d races\n", history.days,
                   rangeText.c_str(), codes.front().c_str(), codes.back().c_str(),
                   history.daysWithResults, history.races);
  // history.winners still holds the winners dropped for their distance from the median, so they
  // are subtracted: four winners read with one of them far off are reported as 3 counted and 1
  // left out.
  report += format(
      "winners counted: %zu; left out: %d blank, zero or unreadable time, %d distance not a "
      "number, %d more than a minute from their key's median\n",
      history.winners.size() - static_cast<std::size_t>(pars.farFromMedian), history.badTime,
      history.badDistance, pars.farFromMedian);
  if (history.cutShort > 0)
    report += format("results files ending inside a record: %d (that record left out)\n",
                     history.cutShort);
  report += format(
      "pars: %zu keys (%d filled from another class), %zu keys with fewer than %d "
      "winners left out; %d rounds, ",
      pars.pars.size(), filled, pars.leftOut.size(), request.minRaces, pars.rounds);
  report += pars.settled ? std::string("settled\n")
                         : format("the pars still moving by up to %.2f tenths\n", pars.lastMove);

  bool currentFound = false;
  try {
    const std::vector<Text> current = currentTable(drive, &currentFound);
    // Only a par of enough winners of its own replaces or adds a key: one
    // of a few winners (a filled par above all) is noisier than most tables
    // it would replace.
    std::vector<ParTime> supported;
    // The test is on the winners behind the par itself, whether filled or not; with minWinners at
    // 1 even a filled par resting on one winner is taken.
    for (const ParTime& par : pars.pars)
      if (par.winners >= request.minWinners) supported.push_back(par);
    report += format(
        "keys taken: %zu of %zu pars rest on at least %d winners; the other keys stay as the "
        "current table has them\n",
        supported.size(), pars.pars.size(), request.minWinners);
    const TableUpdate update = updateStandardTimes(supported, current);
    report += format("new table: %zu lines\n", update.lines.size());
    // The check leaves before any of the writing below, so an output path or install in the same
    // request has no effect on the files.
    if (request.check) {
      // The days read are done: the check's passes are the bar's stages.
      const int read = static_cast<int>(codes.size());
      auto stage = [&](std::string_view what) {
        if (request.progress) request.progress(read, read, what);
      };
      report += tableCheckReport(
          checkTables(drive, range, secondHalf, current, update.lines, request.stages, stage));
      return outcome;
    }
    // The comparison is reported only when neither kind of writing is asked for.
    if (request.outPath.empty() && !request.install) {
      report += comparison(update, currentFound);
      return outcome;
    }
    // The host output comes before the install, so an error in writing it goes to the catch below
    // and leaves the installed table untouched.
    if (!request.outPath.empty()) {
      std::string table;
      // The table's lines carry no line ends of their own; each gets CR LF here, also the last.
      for (const Text& line : update.lines) table += line + "\r\n";
      writeHostOutput(drive, request.outPath, table);
      report +=
          "written: " +
          (isStandardOutput(request.outPath) ? std::string("standard output") : request.outPath) +
          "\n";
    }
    // The decision rests on keys and times, not on bytes: a table that differs from the new one
    // only in its remarks or line order is left as it is.
    if (request.install && update.added == 0 && update.changed.empty()) {
      report += "no key changes: \\TAVI\\KTIME.DAT stays as it is, no backup made\n";
    } else if (request.install) {
      // The backup must come first: it copies the table that writeTable is about to replace, and
      // an error in making it leaves by the catch with that table still in place.
      const std::string backup = keepNumberedBackup(drive, kStandardTimesPath, kBackupStem);
      writeTable(drive, kStandardTimesPath, update.lines);
      if (!backup.empty()) report += "the earlier table is kept as " + backup + "\n";
      report += "installed: \\TAVI\\KTIME.DAT\n";
      report +=
          "the track variants of \\TAVI\\BABA.DAT were measured against the earlier times: "
          "convert the days' results again (results CODE, menu 4), or start BABA.DAT anew, "
          "before predicting\n";
    }
  } catch (const RunError& e) {
    // The report gathered so far is kept beside the error, so an output already written before a
    // failed install is still listed there.
    outcome.status = 1;
    outcome.error = errorText(e);
    outcome.runError = e;
  }
  return outcome;
}

}  // namespace tavi
