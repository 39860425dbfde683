/*
 * Fits the model over the --from/--to range, drawing a bar on standard error that is cleared
 * before the outcome is printed.
 */
#include "shell/fit_job.h"

#include <cstdio>

#include "common/clock.h"
#include "common/progress_bar.h"
#include "model/fit.h"
#include "shell/job_errors.h"

namespace tavi {

int runFitJob(const JobContext& context, const JobArgs& args) {
  SystemClock clock;
  ProgressBar bar(stderr, clock);
  FitOutcome outcome =
      runFit(context.drive, args.value("--from"), args.value("--to"), bar.callback());
  bar.clear();
  return printOutcome("fit", outcome);
}

}  // namespace tavi
