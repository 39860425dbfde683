// The batch jobs `marks check FILE` and `tickets check FILE`: the bad lines
// of the user's marks or tickets file of a day, before the tallies and the
// evaluation use it.
#pragma once

#include "shell/job_table.h"

namespace tavi {

int runMarksCheckJob(const JobContext& context, const JobArgs& args);
int runTicketsCheckJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
