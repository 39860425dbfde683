// A race day as the model sees it: the races of its race card that the
// sheet shows, each runner with its features and, once the day is raced,
// its finishing position; and the jockeys' records that the day adds to.
// Read from the day's files in memory (a DecodedDay of common/day_reader.h);
// nothing on the drive is touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/day_reader.h"
#include "model/features.h"

namespace tavi {

/// The day's race card, horse file and results, each empty when the archive
/// lacks it.
struct DayFiles {
  std::string_view raceCard;
  std::string_view horses;
  std::string_view results;
};
/// REQUIRES: `day` outlives the result.
DayFiles dayFilesOf(const DecodedDay& day);

struct ModelRunner {
  std::string horseNumber;  // "01" to "18", its entry's place on the race card
  Features features{};
  int finish = 0;  // from the results; 0 when they give none
};

struct ModelRace {
  std::string raceNumber;            // "01"
  std::vector<ModelRunner> runners;  // in race card order
  /// The race counts for fitting and judging: the results give one of its
  /// runners the first place, and it has at least two runners.
  bool judged() const;
};

/// The races of the race card that get speed indices (getsSpeedIndices),
/// in race card order, with every runner entry: a runner whose horse is not
/// in the horse file gets the features of a horse without past races. The
/// finishing positions come from the results record of the same course,
/// year, date and race number (runner block k is the card's entry k).
std::vector<ModelRace> modelRaces(const DayFiles& day, const StandardTimeTable& standardTimes,
                                  const TrackVariantTable& variants, const JockeyRecords& jockeys);

/// Adds the starts and wins of the day's runners to `jockeys`: every entry
/// of every race of the card that has a results record and a finishing
/// position for it.
void addJockeyRecords(const DayFiles& day, JockeyRecords& jockeys);

}  // namespace tavi
