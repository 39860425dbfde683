/*
 * Cuts the results member of a day archive into fixed-length records, keeping those that name a
 * race day and counting the others. readDayResults refuses an unsafe code before it builds a path,
 * then passes the archive to dayResultsOf.
 */
#include "results/day_results.h"

#include "common/lha_archive.h"
#include "common/paths.h"
#include "common/text.h"
#include "results/race_winner.h"
#include "results/result_record.h"

namespace tavi {

DayResults readDayResults(const Drive& drive, std::string_view meetingCode) {
  if (!isSafeMeetingCode(meetingCode)) return {};
  return dayResultsOf(readLhaArchive(drive, meetingArchivePath(meetingCode)));
}

DayResults dayResultsOf(const LhaArchiveData& archive) {
  DayResults day;
  day.archiveFound = archive.found && archive.readable;
  const LhaMemberData* results = nullptr;
  for (const LhaMemberData& member : archive.members) {
    if (equalsIgnoringAsciiCase(member.name, jvResult::kFileName)) results = &member;
  }
  if (results == nullptr) return day;
  day.hasResults = true;
  std::string_view data = results->data;
  for (; data.size() >= jvResult::kLength; data.remove_prefix(jvResult::kLength)) {
    std::string_view record = data.substr(0, jvResult::kLength);
    if (namesARaceDay(record))
      day.records.emplace_back(record);
    else
      ++day.skipped;
  }
  // Less than one record is left here: 1400 bytes give one record and 77 over.
  day.cutShort = !data.empty();
  return day;
}

}  // namespace tavi
