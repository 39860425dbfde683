// Who ran in each race of a day, as its results record says, and the
// brackets (枠) the horse numbers of a field fall into. The payouts of a day
// are checked against these: a paid horse or bracket must be in the race.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/day_file_directory.h"
#include "results/day_results.h"

namespace tavi {

/// One race of the day's results.
struct RaceField {
  std::string race;            // the record's race number, two digits ("03")
  std::vector<int> runners;    // horse numbers whose runner block is not blank, ascending
  std::vector<int> placed;     // of those, the horses the record gives a finishing position
  std::vector<int> positions;  // the finishing position of each of `runners`, 0 for none
  int fieldSize() const { return static_cast<int>(runners.size()); }
  bool hasRunner(int horse) const;
  /// The finishing position of horse `horse`; 0 when it has none or did not run.
  int positionOf(int horse) const;
  /// The horses that finished in position `position` (several in a dead heat).
  int finishedIn(int position) const;
};

/// The races of `results` that belong to the day `meetingCode`: the records
/// of its course, year and date, in file order, each race number once (the
/// first record counts, as the evaluation takes it). Runner block k of a
/// record is horse number k.
std::vector<RaceField> raceFieldsOf(const DayResults& results, std::string_view meetingCode);

/// The race of `fields` with the race number `race` ("03"); nullptr when
/// there is none.
const RaceField* findRace(const std::vector<RaceField>& fields, std::string_view race);

/// The note of a day file's check on the races its good rows name, in
/// order, that `fields` (the day's results) lacks: "races the results of
/// the day do not have: 13R"; empty when there is none or no `fields`.
std::string racesNotInResultsNote(const std::vector<std::string>& races,
                                  const std::vector<RaceField>* fields);

/// The bracket (1 to 8) of horse number `horse` in a field of `fieldSize`
/// runners: one horse a bracket up to 8 runners; in a larger field every
/// bracket holds fieldSize / 8 horses and the last fieldSize % 8 brackets
/// one more, numbered in order. 0 for a horse outside 1..fieldSize.
int bracketOf(int horse, int fieldSize);

/// The day `meetingCode` of a format's files as `directory` listed it, its
/// text read by `parse(text, fields)` with the races of `results` when
/// given (else nullptr). No file (or one that cannot be read): found is
/// false. `Day` has the members meetingCode, found, fileName and duplicates.
template <class Day, class Parse>
Day readListedDay(const DayFileDirectory& directory, std::string_view meetingCode,
                  const DayResults* results, const Parse& parse) {
  Day day;
  if (std::optional<DayFile> file = directory.read(meetingCode)) {
    std::vector<RaceField> fields;
    if (results != nullptr) fields = raceFieldsOf(*results, meetingCode);
    day = parse(file->text, results != nullptr ? &fields : nullptr);
    day.found = true;
    day.fileName = std::move(file->fileName);
    day.duplicates = std::move(file->duplicates);
  }
  day.meetingCode = std::string(meetingCode);
  return day;
}

}  // namespace tavi
