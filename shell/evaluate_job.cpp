/*
 * Evaluates the sheets of a range once and renders that single result as a text table and up to
 * three host files. The output names are checked first, then the sheets are read, then the table
 * is printed and the files are written in the order CSV, JSON, HTML. A failed write ends the job
 * with status 1, so the table and the files before it are already out.
 */
#include "shell/evaluate_job.h"

#include <cstdio>
#include <string>

#include "common/clock.h"
#include "common/day_reader.h"
#include "common/host_output.h"
#include "common/meeting_days.h"
#include "common/paths.h"
#include "common/progress_bar.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "evaluation/evaluate.h"
#include "evaluation/evaluation_output.h"
#include "report/evaluation_page.h"
#include "report/report_files.h"
#include "shell/job_errors.h"

namespace tavi {

int runEvaluateJob(const JobContext& context, const JobArgs& args) {
  const Drive& drive = context.drive;
  struct {
    std::string from, to, csv, json, html;
  } options{args.value("--from"), args.value("--to"), args.value("--csv"), args.value("--json"),
            args.value("--html")};
  // An output that cannot be written is told before the sheets are read.
  for (const std::string* out : {&options.csv, &options.json, &options.html}) {
    // An empty name counts as an output not asked for, here and at the writes below.
    if (out->empty()) continue;
    try {
      checkHostOutput(drive, *out);
    } catch (const RunError& e) {
      printRunError(e);
      return 1;
    }
  }
  SystemClock clock;
  ProgressBar bar(stderr, clock);
  Evaluation evaluation;
  try {
    evaluation = evaluate(drive, options.from, options.to, bar.callback(),
                          workersOfThreads(args.count("--threads", 0)));
    // Cleared on success and on failure alike, before other text is printed, because the bar
    // shares standard error with the messages.
    bar.clear();
  } catch (const RunError& e) {
    bar.clear();
    // A sheet that went away or cannot be read while the sheets are read.
    printRunError(e);
    return 1;
  }
  // Tests the sheets with results, not the sheets found: 3 sheets without results print 3 and
  // return 1, and an empty range does the same with 0. No table or file is produced.
  if (evaluation.figures.sheetsWithResults == 0) {
    std::fprintf(stderr,
                 "tavirune: evaluate: no sheet in the range had results (%d sheet(s) in "
                 "\\TAVI\\DATA\\ in the range; a day's results are JRA#SEI1.DAT in "
                 "\\JRA-VAN\\<code>.LZH)\n",
                 evaluation.figures.sheets);
    return 1;
  }
  // An output on standard output ("-") has it to itself: the table goes
  // beside the bar, to standard error.
  const bool outputOnStdout = isStandardOutput(options.csv) || isStandardOutput(options.json) ||
                              isStandardOutput(options.html);
  std::fputs(evaluationTable(evaluation).c_str(), outputOnStdout ? stderr : stdout);
  // Payout problems are only reported; the files are still written and the status can still be 0.
  if (!evaluation.payoutsProblem.empty())
    std::fprintf(stderr, "tavirune: evaluate: no payouts read: %s\n",
                 evaluation.payoutsProblem.c_str());
  for (const DayReturns& day : evaluation.returnDays)
    if (!day.payouts.notRead.empty())
      std::fprintf(stderr, "tavirune: evaluate: payouts not read: %s%s: %s\n",
                   std::string(kPayoutDirectory).c_str(), day.payouts.fileName.c_str(),
                   day.payouts.notRead.c_str());
  // The left operand is tested first, so the CSV text is built only when a file was requested.
  if (!options.csv.empty() && !writeHostFile(drive, options.csv, evaluationCsv(evaluation)))
    return 1;
  if (!options.json.empty() &&
      !writeHostFile(drive, options.json, evaluationJson(evaluation, options.from, options.to)))
    return 1;
  if (!options.html.empty() &&
      !writeHostFile(drive, options.html,
                     report::evaluationPage(evaluation, options.from, options.to,
                                            report::pageLinks(drive, options.html))))
    return 1;
  return 0;
}

}  // namespace tavi
