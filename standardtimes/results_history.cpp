/*
 * Turns the results records of the given days into a list of winners' times, with counts of what
 * was passed over. DayReader hands over one decoded day at a time, dayResultsOf gives its records,
 * and flatRaceWinner picks a record's winner or none. A winner then passes the distance check and
 * the time check, or is counted as bad once, by the first check it fails.
 */
#include "standardtimes/results_history.h"

#include <algorithm>
#include <optional>

#include "common/text.h"
#include "results/day_results.h"
#include "results/race_winner.h"
#include "results/result_record.h"
#include "speedindex/standard_time_table.h"

namespace tavi {

ResultsHistory readResultsHistory(const Drive& drive, const std::vector<std::string>& codes,
                                  const ProgressCallback& progress, int workers) {
  ResultsHistory history;
  const int total = static_cast<int>(codes.size());
  DayReaderOptions options;
  options.workers = workers;
  options.members = {std::string(jvResult::kFileName)};
  DayReader days(drive, codes, options);
  DecodedDay decoded;
  while (days.next(&decoded)) {
    const std::string& code = decoded.code;
    // Told before the day is counted, so the first call reports 0 of total; the call after the
    // loop reports total of total with no code.
    if (progress) progress(history.days, total, code);
    ++history.days;
    DayResults day = dayResultsOf(decoded.archive);
    if (day.hasResults) ++history.daysWithResults;
    if (day.cutShort) ++history.cutShort;
    for (const std::string& stored : day.records) {
      ++history.races;
      Text record = lineSafe(stored);
      std::optional<RaceWinner> race = flatRaceWinner(record);
      if (!race) continue;
      if (!isDigits(race->distance)) {
        ++history.badDistance;
        continue;
      }
      // A time text holds digits (or blanks, which count as 0); anything
      // else, such as an exponent, could give any value at all.
      const bool readable = std::all_of(race->time.begin(), race->time.end(),
                                        [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
      // An unreadable time becomes 0 and so shares the count of blank and zero times.
      const int tenths = readable ? static_cast<int>(timeTextTenths(race->time)) : 0;
      if (tenths <= 0) {
        ++history.badTime;
        continue;
      }
      history.winners.push_back(WinnerTime{race->key, code, race->surface, tenths});
    }
  }
  if (progress) progress(total, total, {});
  return history;
}

}  // namespace tavi
