// The batch command standard-times: its options read into a request for
// standardtimes/, a progress bar while it runs and its report printed.
#pragma once

#include "shell/job_table.h"

namespace tavi {

/// Exit status: 0 done, 1 no
/// results in the range or a table that could not be written, 2 a usage error.
int runStandardTimesJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
