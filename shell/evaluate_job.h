// The batch job `evaluate [--from CODE] [--to CODE] [--csv FILE] [--json
// FILE] [--html FILE]`: the evaluation of the drive's prediction sheets
// against their days' results, as a table on standard output and, on
// request, per-race CSV, the figures as JSON and a page with charts in host
// files.
#pragma once

#include <string>
#include <vector>

#include "common/drive.h"

namespace tavi {

/// `options` are the arguments after the job's name. Returns the exit
/// status: 0; 1 when no sheet in the range had results or an output file
/// could not be written; 2 for a usage error.
int runEvaluateJob(const Drive& drive, const std::vector<std::string>& options);

}  // namespace tavi
