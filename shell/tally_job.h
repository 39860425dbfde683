// The batch job `tally BY [--from CODE] [--to CODE] [--course CC] [--surface
// turf|dirt] [--class CODE] [--min-starts N] [--csv FILE] [--json FILE]
// [--html FILE]`: the starts of the drive's race days by one condition, as a
// table on standard output and, on request, as CSV, JSON and a page.
#pragma once

#include <string>

#include "shell/job_table.h"

namespace tavi {

/// What is wrong with a call's BY and conditions; empty when nothing.
std::string checkTallyCall(const JobArgs& args);

/// Returns the exit status: 0; 1 when the archive directory is missing, no
/// day in the range has results or an output file could not be written.
int runTallyJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
