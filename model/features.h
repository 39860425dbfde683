// What the model knows of a runner before its race: a fixed list of
// features computed from the day's horse record (its five past races), its
// race card entry and race, the two tables, and the jockey's record on the
// earlier race dates. model/README.md says what each feature is, its unit
// and why it is there.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi {

enum Feature : int {
  kLatestIndex,
  kBestIndex,
  kMeanIndex,
  kLatestRescaled,
  kBestRescaled,
  kMeanRescaled,
  kIndexedRaces,
  kNoIndex,
  kWeeksSinceLastRace,
  kDistanceChange,
  kSurfaceChange,
  kWeightAgainstField,
  kJockeyWinRate,
  kMeanFinish,
  kLatestFinish,
  kPastRaces,
  kFeatureCount
};

/// The names the model file gives the features, in their order.
const std::array<std::string_view, kFeatureCount>& featureNames();

using Features = std::array<double, kFeatureCount>;

/// A jockey's starts and wins on the race dates before the one predicted.
struct JockeyRecord {
  int starts = 0;
  int wins = 0;
  bool operator==(const JockeyRecord&) const = default;
};
/// By jockey code (4 bytes, as on the race card).
using JockeyRecords = std::map<std::string, JockeyRecord>;

/// Everything the features of one runner are computed from.
struct RunnerInput {
  std::string_view race;       // the race card record (jvRace)
  std::string_view entry;      // the runner's entry of it (jvRunner)
  std::string_view horse;      // its horse record (jvHorse); empty when the horse file lacks it
  double fieldMeanWeight = 0;  // the mean weight carried of the race's runners, as stored
};

/// The features of one runner. A runner without a horse record has no past
/// race: its index features take the base 80 and kNoIndex is 1, as for a
/// newcomer. REQUIRES: the tables outlive the call.
Features runnerFeatures(const RunnerInput& input, const StandardTimeTable& standardTimes,
                        const TrackVariantTable& variants, const JockeyRecords& jockeys);

/// Days from 1 January 1970 of a two-digit year and MMDD (years from 86 are
/// 19xx); 0 for a date that does not read.
long dayNumber(std::string_view year, std::string_view monthDay);

}  // namespace tavi
