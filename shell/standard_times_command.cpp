/*
 * Turns the command's options into one request, runs it with a progress bar on standard error, and
 * prints the outcome as the exit status is worked out. The bar is cleared before the report, so
 * the two do not mix on a terminal.
 */
#include "shell/standard_times_command.h"

#include <cstdio>

#include "common/clock.h"
#include "common/day_reader.h"
#include "common/host_output.h"
#include "common/progress_bar.h"
#include "shell/history_job.h"
#include "shell/job_errors.h"
#include "standardtimes/standard_times_job.h"

namespace tavi {

int runStandardTimesJob(const JobContext& context, const JobArgs& args) {
  const Drive& drive = context.drive;
  StandardTimesRequest request;
  request.install = args.has("--install");
  request.from = args.value("--from");
  request.to = args.value("--to");
  request.outPath = args.value("--out");
  // The request's own value is passed as the fallback, so leaving the option out keeps the default
  // set there; --min-winners works the same way.
  request.minRaces = args.count("--min-races", request.minRaces);
  request.workers = workersOfThreads(args.count("--threads", 0));
  request.minWinners = args.count("--min-winners", request.minWinners);
  request.check = args.has("--check");
  // The days are predicted and converted as the history job does.
  if (request.check) request.stages = menuDayStages();
  SystemClock clock;
  ProgressBar bar(stderr, clock);
  request.progress = bar.callback();
  StandardTimesOutcome outcome = runStandardTimes(drive, request);
  bar.clear();
  // A table written to standard output ("-") has it to itself.
  return printOutcome("standard-times", outcome,
                      isStandardOutput(request.outPath) ? stderr : stdout);
}

}  // namespace tavi
