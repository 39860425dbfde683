// The batch job `history [--from CODE] [--to CODE] [--predict] [--dry-run]`:
// option parsing in front of the history library, with the menu's own
// stages.
#pragma once

#include "shell/job_table.h"

namespace tavi {

/// Exit status: that of runHistory.
int runHistoryJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
