// The batch job `history [--from CODE] [--to CODE] [--predict] [--dry-run]`:
// option parsing in front of the history library, with the menu's own
// stages.
#pragma once

#include <string>
#include <vector>

#include "common/drive.h"

namespace tavi {

/// Runs the job with `args`, the words after "history". Exit status: that of
/// runHistory, or 2 for a usage error.
int runHistoryJob(const Drive& drive, const std::vector<std::string>& args);

}  // namespace tavi
