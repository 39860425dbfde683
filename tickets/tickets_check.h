// The check of a tickets file before it is used (`tickets check FILE`):
// every bad line with its number and reason, and a summary.
#pragma once

#include <string>

#include "common/drive.h"
#include "payouts/day_file_check.h"

namespace tavi {

/// Checks the host file `hostPath`, whose name must be <meeting code>.CSV
/// (any case), against the races of the day's results in the drive's
/// \JRA-VAN\<code>.LZH when that archive holds them, else on its own.
DayFileCheck checkTicketsFile(const Drive& drive, const std::string& hostPath);

}  // namespace tavi
