// The batch jobs `marks check FILE`, `tickets check FILE` and `odds check
// FILE`: the bad lines of the user's marks, tickets or odds file of a day,
// before the tallies, the evaluation and the blend use it.
#pragma once

#include "shell/job_table.h"

namespace tavi {

int runMarksCheckJob(const JobContext& context, const JobArgs& args);
int runOddsCheckJob(const JobContext& context, const JobArgs& args);
int runTicketsCheckJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
