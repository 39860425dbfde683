// The check of an odds file before it is used (`odds check FILE`): every
// bad line with its number and reason, the races the day's results lack,
// the races whose runners the file does not all price, and a summary.
#pragma once

#include <string>

#include "common/drive.h"
#include "payouts/day_file_check.h"

namespace tavi {

/// Checks the host file `hostPath`, whose name must be <meeting code>.CSV
/// (any case), against the races of the day's results in the drive's
/// \JRA-VAN\<code>.LZH when that archive holds them, else on its own.
DayFileCheck checkOddsFile(const Drive& drive, const std::string& hostPath);

}  // namespace tavi
