/*
 * Turns one runner's card entry, race and horse record into the fixed array of numbers the model
 * works on. Each filled past-race block becomes a PastRun, newest first, and runnerFeatures then
 * folds the list into latest, best and mean values and adds those that compare the last run, the
 * weight and the jockey with today's race. What is unknown gets a neutral value instead of an
 * error, so the array is always complete and finite. The order of the blocks matters, because each
 * run's weight is compared with the weight of the run after it.
 */
#include "model/features.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/paths.h"
#include "import/class_table.h"
#include "import/work_records.h"
#include "speedindex/speed_index.h"
#include "speedindex/surface.h"

namespace tavi {

namespace {

constexpr double kBaseIndex = 80;          // the index of a run exactly at standard time
constexpr double kUnknownFinish = 8;       // about the middle of a field
constexpr double kLongestRest = 26;        // weeks; longer rests count as this
constexpr double kJockeyPriorStarts = 12;  // a new jockey counts as 1 win in 12 starts
constexpr double kWeightUnitsPerKg = 10;   // weights are stored in tenths of a kilogram

// hasTime and indexed differ: a run may have a time but no standard time to set it against, and
// then index and rescaled stay 0 and must not be read.
struct PastRun {
  bool hasTime = false;
  bool indexed = false;
  double index = 0;
  double rescaled = 0;
  int finish = 0;  // 0 when not known
  long day = 0;
  double distance = 0;
  std::string_view surfaceLetter;
};

// `classCode` is the class of today's race, not of the past one, so all of a horse's runs are
// measured against the standard of the class it now meets. `newerWeight` is the weight carried in
// the next later run, or today's for the newest.
PastRun pastRun(std::string_view block, std::string_view newerWeight, std::string_view classCode,
                const StandardTimeTable& standardTimes, const TrackVariantTable& variants) {
  PastRun run;
  const std::string_view course = jvPastRace::kCourseCode.in(block);
  const std::string_view distance = jvPastRace::kDistance.in(block);
  const Surface surface = classifySurface(course, jvPastRace::kTrackCode.in(block));
  run.surfaceLetter = surface.letter;
  run.distance = textValue(distance);
  run.day = dayNumber(jvPastRace::kYear.in(block), jvPastRace::kDate.in(block));
  const double finish = textValue(jvPastRace::kTag.in(block));
  // Anything outside 1 to 18, blanks included, becomes 0 and so stays out of the finish averages.
  run.finish = finish >= 1 && finish <= 18 ? static_cast<int>(finish) : 0;
  const real pastTime = timeTextTenths(jvPastRace::kTime.in(block));
  run.hasTime = pastTime > 0;
  const real standard =
      standardTimes.lookup(standardTimeKey(course, surface.tag, distance, classCode));
  // A lookup result of 0 means there is no standard time. The run is still returned, since its
  // day, distance, surface and finish are of use without an index.
  if (!run.hasTime || standard == 0) return run;
  const TrackVariant found = variants.lookup(
      trackVariantKey(course, jvPastRace::kYear.in(block), jvPastRace::kDate.in(block)),
      surface.letter);
  // Without a track variant for that day the weight correction is dropped too, and the index rests
  // on time and distance alone.
  const real variant =
      found.found
          ? found.value + weightCorrection(jvPastRace::kWeightCarried.in(block), newerWeight)
          : 0;
  const real factor = distanceFactor(distance);
  run.indexed = true;
  // With a factor of 0.5 and a variant of 4, the line for `rescaled` adds (0.5 - 1) x 4 = -2, so
  // the variant then counts for 2 and not 4. With no variant both figures are equal.
  run.index = speedIndex(standard, pastTime, factor, variant);
  // The variant is added unscaled to a difference the factor has scaled;
  // scaling it too puts the whole index on one footing.
  run.rescaled = run.index + (factor - 1) * variant;
  return run;
}

}  // namespace

// The names stand in the order of the Feature enum. The model file is written and checked by that
// position, so a new feature has to go into both at the same place.
const std::array<std::string_view, kFeatureCount>& featureNames() {
  static const std::array<std::string_view, kFeatureCount> names = {
      "latest_index",     "best_index",      "mean_index",     "latest_rescaled",
      "best_rescaled",    "mean_rescaled",   "indexed_races",  "no_index",
      "weeks_since_last", "distance_change", "surface_change", "weight_against_field",
      "jockey_win_rate",  "mean_finish",     "latest_finish",  "past_races",
  };
  return names;
}

long dayNumber(std::string_view year, std::string_view monthDay) {
  if (year.size() != 2 || monthDay.size() != 4) return 0;
  for (char c : std::string(year) + std::string(monthDay))
    if (c < '0' || c > '9') return 0;
  const int yy = (year[0] - '0') * 10 + (year[1] - '0');
  long y = calendarYearOf(yy);
  const unsigned m = unsigned((monthDay[0] - '0') * 10 + (monthDay[1] - '0'));
  const unsigned d = unsigned((monthDay[2] - '0') * 10 + (monthDay[3] - '0'));
  if (m < 1 || m > 12 || d < 1 || d > 31) return 0;
  // Days from civil (proleptic Gregorian).
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The year is counted from March, so that a leap day falls at its end and month lengths follow
  // one formula. For 7 May, m - 3 is 2 and (153 x 2 + 2) / 5 = 61, the days of March and April;
  // adding 7 - 1 gives 67.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

Features runnerFeatures(const RunnerInput& input, const StandardTimeTable& standardTimes,
                        const TrackVariantTable& variants, const JockeyRecords& jockeys) {
  const std::string_view race = input.race;
  const Text classCode =
      raceClassCode(jvRace::kRaceTypeCode.in(race), jvRace::kConditionCode1.in(race),
                    jvRace::kConditionCode2.in(race), jvRace::kConditionCode3.in(race));
  const std::string_view todayWeight = jvRunner::kWeightCarried.in(input.entry);
  const long today = dayNumber(jvRace::kYear.in(race), jvRace::kRaceDate.in(race));
  const Surface todaySurface =
      classifySurface(jvRace::kCourseCode.in(race), jvRace::kTrackCode.in(race));

  std::vector<PastRun> runs;
  // A record short of no more than its tail still holds all the past-race blocks. An empty view
  // fails the test and leaves `runs` empty.
  if (input.horse.size() >= jvHorse::kLength - jvHorse::kTail.width) {
    std::string_view newerWeight = todayWeight;
    for (int k = 1; k <= jvHorse::kPastRaceBlocks; ++k) {
      const std::string_view block = jvHorse::pastRace(k).in(input.horse);
      // Both time and date must be missing for a block to be skipped. A run with a date but no
      // time stays in the list, and can be the last run for rest, distance and finish.
      if (!timeTextTenths(jvPastRace::kTime.in(block)) &&
          jvPastRace::kDate.in(block).find_first_not_of(' ') == std::string_view::npos)
        continue;  // an empty block: the horse has run fewer races
      runs.push_back(pastRun(block, newerWeight, classCode, standardTimes, variants));
      newerWeight = jvPastRace::kWeightCarried.in(block);
    }
  }

  Features f{};
  int indexed = 0, withTime = 0, finishes = 0;
  double best = 0, indexSum = 0, rescaledSum = 0, bestRescaled = 0, finishSum = 0;
  double latest = 0, latestRescaled = 0;
  bool latestFound = false;
  for (const PastRun& run : runs) {
    withTime += run.hasTime;
    if (run.finish > 0) {
      ++finishes;
      finishSum += run.finish;
    }
    if (!run.indexed) continue;
    // The first indexed run sets the best outright; starting from 0 would hide a horse whose
    // indices are all negative.
    best = indexed == 0 ? run.index : std::max(best, run.index);
    bestRescaled = indexed == 0 ? run.rescaled : std::max(bestRescaled, run.rescaled);
    indexSum += run.index;
    rescaledSum += run.rescaled;
    ++indexed;
    // The latest index comes from the newest run that has one, which need not be runs[0].
    if (!latestFound) {
      latest = run.index;
      latestRescaled = run.rescaled;
      latestFound = true;
    }
  }
  if (indexed == 0) best = bestRescaled = latest = latestRescaled = kBaseIndex;
  f[kLatestIndex] = latest;
  f[kBestIndex] = best;
  f[kMeanIndex] = indexed > 0 ? indexSum / indexed : kBaseIndex;
  f[kLatestRescaled] = latestRescaled;
  f[kBestRescaled] = bestRescaled;
  f[kMeanRescaled] = indexed > 0 ? rescaledSum / indexed : kBaseIndex;
  f[kIndexedRaces] = indexed;
  f[kNoIndex] = indexed == 0 ? 1 : 0;
  f[kPastRaces] = withTime;
  f[kMeanFinish] = finishes > 0 ? finishSum / finishes : kUnknownFinish;
  // Only the newest run counts here: if its finish is unknown the value is 8, even when an older
  // run has one.
  f[kLatestFinish] = !runs.empty() && runs[0].finish > 0 ? runs[0].finish : kUnknownFinish;
  f[kWeeksSinceLastRace] = kLongestRest;
  // A last run dated after today clamps to 0 weeks, and an unreadable date on either side keeps
  // the 26 set above.
  if (!runs.empty() && runs[0].day > 0 && today > 0)
    f[kWeeksSinceLastRace] = std::clamp(double(today - runs[0].day) / 7.0, 0.0, kLongestRest);
  if (!runs.empty()) {
    // In hundreds of metres and without sign: 2400 after 2000 gives 4, and so does 2000 after
    // 2400. Without past runs this and the surface change stay 0.
    f[kDistanceChange] = std::abs(textValue(jvRace::kDistance.in(race)) - runs[0].distance) / 100;
    f[kSurfaceChange] = runs[0].surfaceLetter != todaySurface.letter ? 1 : 0;
  }
  f[kWeightAgainstField] = (textValue(todayWeight) - input.fieldMeanWeight) / kWeightUnitsPerKg;
  JockeyRecord jockey;
  auto found = jockeys.find(std::string(jvRunner::kJockeyCode.in(input.entry)));
  if (found != jockeys.end()) jockey = found->second;
  // The prior keeps short records from giving extreme rates: no starts gives 100 x 1 / 12 = 8.3,
  // and 1 win in 1 start gives 100 x 2 / 13 = 15.4, not 100.
  f[kJockeyWinRate] = 100.0 * (jockey.wins + 1) / (jockey.starts + kJockeyPriorStarts);
  // One NaN or infinity would spread into every sum the value enters, so it is replaced by 0.
  for (double& value : f)
    if (!std::isfinite(value)) value = 0;
  return f;
}

}  // namespace tavi
