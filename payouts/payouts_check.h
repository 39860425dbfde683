// The check of a payouts file before it is used (`payouts check FILE`):
// every bad line with its number and reason, the races the day's results
// lack, and a summary.
#pragma once

#include <functional>
#include <string>

#include "common/drive.h"

namespace tavi {

struct PayoutsCheck {
  int status = 0;      // 0: no bad line; 1: a bad line, or the file could not be read
  std::string report;  // for standard output, when it was not printed as it came
  std::string error;   // why the file could not be checked; empty otherwise
};

/// Checks the host file `hostPath`, whose name must be <meeting code>.CSV
/// (any case), against the races of the day's results in the drive's
/// \JRA-VAN\<code>.LZH when that archive holds them, else on its own. A file
/// larger than kMaxPayoutsFileBytes is not read. With `print`, the report
/// is handed to it line by line as the file is read, so that a file of many
/// bad lines is never held as a report; without, it is kept in `report`.
PayoutsCheck checkPayoutsFile(const Drive& drive, const std::string& hostPath,
                              const std::function<void(const std::string&)>& print = {});

}  // namespace tavi
