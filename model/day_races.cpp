/*
 * Turns one day's decoded files into races of runners with model features and finishing positions,
 * and adds a day's results to running totals per jockey. Both jobs walk the race card and find a
 * race's result through a key built from four fields. Text is passed around as views into the
 * day's data, so the DecodedDay must outlive the DayFiles taken from it. Modelling reads the
 * jockey totals that the other job changes, so a day's own results stay out of its features only
 * if modelRaces runs before addJockeyRecords for that day.
 */
#include "model/day_races.h"

#include <map>
#include <unordered_map>

#include "common/numbers.h"
#include "common/paths.h"
#include "import/class_table.h"
#include "import/work_records.h"
#include "results/result_record.h"
#include "speedindex/speed_index.h"

namespace tavi {

namespace {

std::string_view memberData(const DecodedDay& day, std::string_view path) {
  // The member is looked up without the directory prefix, which is cut by length alone, so the
  // path must begin with it. A member that is not found reads as empty data, which later yields no
  // records.
  const LhaMemberData* member = day.member(path.substr(kWorkDirectory.size()));
  return member != nullptr ? std::string_view(member->data) : std::string_view();
}

// Fixed-length records back to back; a last one cut short is left out.
std::vector<std::string_view> records(std::string_view data, std::size_t length) {
  std::vector<std::string_view> out;
  // `length` must be above zero, or the loop would never end. With a length of 100, 250 bytes give
  // two records and drop the last 50.
  for (; data.size() >= length; data.remove_prefix(length)) out.push_back(data.substr(0, length));
  return out;
}

std::string raceKey(std::string_view course, std::string_view year, std::string_view date,
                    std::string_view race) {
  // There are no separators, so keys stay distinct only while each field has a fixed width: "1" +
  // "23" and "12" + "3" would collide.
  return std::string(course) + std::string(year) + std::string(date) + std::string(race);
}

// The results records by race key; a later record of the same race wins.
std::map<std::string, std::string_view> resultsByRace(std::string_view results) {
  std::map<std::string, std::string_view> byRace;
  for (std::string_view r : records(results, jvResult::kLength))
    byRace[raceKey(jvResult::kCourseCode.in(r), jvResult::kYear.in(r), jvResult::kRaceDate.in(r),
                   jvResult::kRaceNumber.in(r))] = r;
  return byRace;
}

std::string_view resultsOf(const std::map<std::string, std::string_view>& byRace,
                           std::string_view race) {
  auto found = byRace.find(raceKey(jvRace::kCourseCode.in(race), jvRace::kYear.in(race),
                                   jvRace::kRaceDate.in(race), jvRace::kRaceNumber.in(race)));
  return found != byRace.end() ? found->second : std::string_view();
}

// `k` counts from 1. Returns 0 for a missing result or a position outside 1 to kRunnerCount, so
// callers need one test for "no finish".
int finishOf(std::string_view result, int k) {
  if (result.empty()) return 0;
  const real finish = textValue(jvResult::inRunner(k, jvResultRunner::kFinishPosition).in(result));
  return finish >= 1 && finish <= jvResult::kRunnerCount ? static_cast<int>(finish) : 0;
}

bool isEmptyEntry(std::string_view entry) {
  return jvRunner::kHorseId.in(entry).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

DayFiles dayFilesOf(const DecodedDay& day) {
  return {memberData(day, jvRace::kPath), memberData(day, jvHorse::kPath),
          memberData(day, jvResult::kPath)};
}

// One winner among at least two runners is enough; the conditional logit fit requires a winner in
// every race.
bool ModelRace::judged() const {
  if (runners.size() < 2) return false;
  for (const ModelRunner& r : runners)
    if (r.finish == 1) return true;
  return false;
}

std::vector<ModelRace> modelRaces(const DayFiles& day, const StandardTimeTable& standardTimes,
                                  const TrackVariantTable& variants, const JockeyRecords& jockeys) {
  // The first horse record of an identifier wins, as the race card
  // conversion finds it.
  std::unordered_map<std::string_view, std::string_view> horses;
  for (std::string_view h : records(day.horses, jvHorse::kLength))
    horses.emplace(jvHorse::kHorseId.in(h), h);
  const std::map<std::string, std::string_view> results = resultsByRace(day.results);

  std::vector<ModelRace> races;
  for (std::string_view race : records(day.raceCard, jvRace::kLength)) {
    const Text classCode =
        raceClassCode(jvRace::kRaceTypeCode.in(race), jvRace::kConditionCode1.in(race),
                      jvRace::kConditionCode2.in(race), jvRace::kConditionCode3.in(race));
    if (!getsSpeedIndices(jvRace::kRaceTypeCode.in(race), classCode)) continue;
    std::vector<std::string_view> entries;
    double weightSum = 0;
    // The weights are summed over the whole field first, because every runner's input needs the
    // mean: 55, 57 and 53 give 165 / 3 = 55.
    for (int k = 1; k <= jvRace::kRunnerCount; ++k) {
      std::string_view entry = jvRace::runner(k).in(race);
      if (isEmptyEntry(entry)) break;  // the card's list ends here
      entries.push_back(entry);
      weightSum += textValue(jvRunner::kWeightCarried.in(entry));
    }
    ModelRace modelRace;
    modelRace.raceNumber = std::string(jvRace::kRaceNumber.in(race));
    const std::string_view result = resultsOf(results, race);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      RunnerInput input;
      input.race = race;
      input.entry = entries[i];
      auto horse = horses.find(jvRunner::kHorseId.in(entries[i]));
      if (horse != horses.end()) input.horse = horse->second;
      input.fieldMeanWeight = weightSum / double(entries.size());
      ModelRunner runner;
      char number[8];
      // The number comes from the place on the card: i = 0 gives "01", i = 9 gives "10". The
      // remainder keeps it to two digits.
      std::snprintf(number, sizeof number, "%02d", static_cast<int>(i + 1) % 100);
      runner.horseNumber = number;
      runner.features = runnerFeatures(input, standardTimes, variants, jockeys);
      // Result slots are matched to entries by the same 1-based place, so an entry must never be
      // skipped above.
      runner.finish = finishOf(result, static_cast<int>(i + 1));
      modelRace.runners.push_back(std::move(runner));
    }
    races.push_back(std::move(modelRace));
  }
  return races;
}

// Adds to what `jockeys` already holds, so passing the same day twice counts it twice. Unlike
// modelRaces, it takes races of every class.
void addJockeyRecords(const DayFiles& day, JockeyRecords& jockeys) {
  const std::map<std::string, std::string_view> results = resultsByRace(day.results);
  for (std::string_view race : records(day.raceCard, jvRace::kLength)) {
    const std::string_view result = resultsOf(results, race);
    if (result.empty()) continue;
    for (int k = 1; k <= jvRace::kRunnerCount; ++k) {
      std::string_view entry = jvRace::runner(k).in(race);
      if (isEmptyEntry(entry)) break;
      const int finish = finishOf(result, k);
      // Tested before the lookup below, which would otherwise create a record for a jockey with no
      // counted start. Finishes of 1, 4 and 0 make two starts and one win.
      if (finish == 0) continue;
      JockeyRecord& record = jockeys[std::string(jvRunner::kJockeyCode.in(entry))];
      ++record.starts;
      record.wins += finish == 1;
    }
  }
}

}  // namespace tavi
