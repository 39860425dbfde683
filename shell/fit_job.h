// The batch job `fit`: the win model of a range of race days.
#pragma once

#include "shell/job_table.h"

namespace tavi {

int runFitJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
