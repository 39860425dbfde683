// The check of a day file of the user's before it is used (`payouts check`,
// `marks check`, `tickets check`): the file named <meeting code>.CSV read
// from the host, its rows checked against the races of the day's results
// when the drive's archive of the day has them, else on their own, and a
// report of every bad line with its number and reason and a summary.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/day_file_directory.h"
#include "common/drive.h"
#include "payouts/race_fields.h"

namespace tavi {

struct DayFileCheck {
  int status = 0;      // 0: no bad line; 1: a bad line, or the file could not be read
  std::string report;  // for standard output
  std::string error;   // why the file could not be checked; empty otherwise
};

/// What a format's reader found in a file's text.
struct DayFileRows {
  std::size_t good = 0;
  std::vector<BadLine> bad;
  std::vector<std::string> notes;  // lines for the report after the bad lines
};

/// The reader of a format: the text, the day's code and the races to check
/// against (nullptr: none).
using DayFileReader = std::function<DayFileRows(const std::string& text, const std::string& code,
                                                const std::vector<RaceField>* fields)>;

/// Checks the host file `hostPath`, whose name must be <meeting code>.CSV
/// (any case), by `read`. `checked` says what the races check ("horses").
DayFileCheck checkDayFile(const Drive& drive, const std::string& hostPath,
                          const DayFileReader& read, const std::string& checked = "horses");

}  // namespace tavi
