// The batch job `payouts check FILE`: a payouts file's bad lines, before
// the evaluation uses it.
#pragma once

#include "shell/job_table.h"

namespace tavi {

int runPayoutsCheckJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
