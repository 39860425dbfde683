/*
 * Reads the starts of the days in the range into a tallier, makes one table of them and writes it
 * as text and, on request, as CSV, JSON and a page. checkTallyCall looks at the arguments alone
 * and must have passed before runTallyJob, which relies on it. Progress, errors and notes go to
 * standard error, leaving standard output to the table or to the one output that claimed it.
 */
#include "shell/tally_job.h"

#include <cstdio>

#include "common/class_words.h"
#include "common/clock.h"
#include "common/day_reader.h"
#include "common/host_output.h"
#include "common/progress_bar.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/text.h"
#include "report/report_files.h"
#include "report/tally_page.h"
#include "shell/job_errors.h"
#include "tally/start_reader.h"
#include "tally/tally_output.h"
#include "tally/tally_table.h"

namespace tavi {

namespace {

constexpr const char* kOutputs[] = {"--csv", "--json", "--html"};

}  // namespace

// Returns the first problem found, in the order BY, course, surface, class, outputs. The course is
// compared as text, which matches number order because it has already been held to two digits:
// "00" falls below "01" and "11" above "10", while "1" fails on its length.
std::string checkTallyCall(const JobArgs& args) {
  if (args.words.empty() || !tally::byOfKey(args.words[0]))
    return "BY is one of " + tally::byKeys() +
           (args.words.empty() ? std::string() : ": not " + args.words[0]);
  const std::string course = args.value("--course");
  if (args.has("--course") &&
      (course.size() != 2 || !isDigits(course) || course < "01" || course > "10"))
    return "--course takes a course code 01 to 10: " + course;
  const std::string surface = args.value("--surface");
  if (args.has("--surface") && surface != "turf" && surface != "dirt")
    return "--surface takes turf or dirt: " + surface;
  if (args.has("--class") && classWords(args.value("--class")).empty())
    return "--class takes a class code A1 to D4: " + args.value("--class");
  return checkOutputsDiffer(args);
}

int runTallyJob(const JobContext& context, const JobArgs& args) {
  const Drive& drive = context.drive;
  // Dereferenced without a test, so BY must be a key that checkTallyCall accepted.
  const tally::TallyBy by = *tally::byOfKey(args.words[0]);
  // The output paths are tried before any day is read, so a bad one ends the job at once and not
  // after the whole range has been tallied.
  for (const char* option : kOutputs) {
    if (!args.has(option)) continue;
    try {
      checkHostOutput(drive, args.value(option));
    } catch (const RunError& e) {
      printRunError(e);
      return 1;
    }
  }
  tally::TallyRun run;
  run.from = args.value("--from");
  run.to = args.value("--to");
  run.filter.course = args.value("--course");
  run.filter.surface = args.value("--surface");
  run.filter.classCode = args.value("--class");
  run.minStarts = args.count("--min-starts", 1);
  tally::Tallier tallier(by, run.filter);
  SystemClock clock;
  ProgressBar bar(stderr, clock);
  try {
    run.read = tally::readStarts(
        drive, run.from, run.to, tally::sourcesFor(by),
        [&](const tally::Start& start) { tallier.add(start); }, bar.callback());
    bar.clear();
  } catch (const RunError& e) {
    bar.clear();
    printRunError(e);
    return 1;
  }
  // Ends here before any output is written, so files left by an earlier run are not replaced by
  // empty tables.
  if (run.read.daysWithResults == 0) {
    std::fprintf(stderr,
                 "tavirune: tally: no day in the range had results (%d day archive(s) in "
                 "\\JRA-VAN\\ in the range; a day's results are JRA#SEI1.DAT in "
                 "\\JRA-VAN\\<code>.LZH)\n",
                 run.read.days);
    return 1;
  }
  const tally::TallyTable table = tallier.table(run.minStarts);
  // An output on standard output ("-") has it to itself: the table goes
  // beside the bar, to standard error.
  bool outputOnStdout = false;
  for (const char* option : kOutputs)
    outputOnStdout = outputOnStdout || (args.has(option) && isStandardOutput(args.value(option)));
  std::fputs(tally::tallyText(table, run).c_str(), outputOnStdout ? stderr : stdout);
  // Unread payouts are only reported; the outputs are still written and the status stays 0.
  if (!run.read.payoutsProblem.empty())
    std::fprintf(stderr, "tavirune: tally: no payouts read: %s\n", run.read.payoutsProblem.c_str());
  // The outputs are written one after another and the first failure ends the job, so the table and
  // any earlier file are already out when the status is 1.
  if (args.has("--csv") &&
      !writeHostFile(drive, args.value("--csv"), tally::tallyCsv(table, run.read)))
    return 1;
  if (args.has("--json") &&
      !writeHostFile(drive, args.value("--json"), tally::tallyJson(table, run)))
    return 1;
  if (args.has("--html") &&
      !writeHostFile(drive, args.value("--html"),
                     report::tallyPage(table, run, report::pageLinks(drive, args.value("--html")))))
    return 1;
  return 0;
}

}  // namespace tavi
