// A raced day's results read straight from the day's archive
// \JRA-VAN\<code>.LZH into memory, for the jobs that look at many days: the
// work directory and every other file stay as they are, and nothing is
// shown or thrown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "common/lha_archive.h"

namespace tavi {

struct DayResults {
  bool archiveFound = false;         // \JRA-VAN\<code>.LZH exists and reads as an LHA archive
  bool hasResults = false;           // it holds JRA#SEI1.DAT (name matched without case), decoded
                                     // with a good CRC
  std::vector<std::string> records;  // that member's records, each jvResult::kLength bytes
  bool cutShort = false;             // the member ends inside a record, which is left out
  int skipped = 0;                   // records left out because they name no race day
};

/// The results of the day `meetingCode` (as typed at the meeting-code
/// dialogue, e.g. "9505075"). A code that does not name one file inside
/// \JRA-VAN\ finds no archive. When the archive holds the results file more
/// than once, the last good copy counts, as it would after extraction.
DayResults readDayResults(const Drive& drive, std::string_view meetingCode);

/// The results of a day archive decoded into memory (readLhaArchive, a
/// DayReader's day), under the same rules.
DayResults dayResultsOf(const LhaArchiveData& archive);

}  // namespace tavi
