// The batch job standard-times: its options, then standardtimes/.
#pragma once

#include <string>
#include <vector>

#include "common/drive.h"

namespace tavi {

/// `args` are the words after the job's name. Exit status: 0 done, 1 no
/// results in the range or a table that could not be written, 2 a usage error.
int runStandardTimesJob(const Drive& drive, const std::vector<std::string>& args);

}  // namespace tavi
