// The batch job `database FILE [--from CODE] [--to CODE]`: the drive's
// history written into the SQLite database FILE (a host path), or brought up
// to date.
#pragma once

#include "shell/job_table.h"

namespace tavi {

/// Exit status: 0, or 3 when another import holds FILE and --no-wait was
/// given. Errors are thrown as RunError (the database's own among them).
int runDatabaseJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
