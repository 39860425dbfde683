// The batch job `evaluate [--from CODE] [--to CODE] [--csv FILE] [--json
// FILE] [--html FILE]`: the evaluation of the drive's prediction sheets
// against their days' results, as a table on standard output and, on
// request, per-race CSV, the figures as JSON and a page with charts in host
// files.
#pragma once

#include "shell/job_table.h"

namespace tavi {

/// Returns the exit status: 0; 1 when no sheet in the range had results or
/// an output file could not be written.
int runEvaluateJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
