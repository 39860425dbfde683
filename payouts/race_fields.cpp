/*
 * Turns a day's results records into RaceFields, which payout checks look up by race number
 * through findRace. raceFieldsOf walks the runner blocks in ascending order, which keeps `runners`
 * sorted for the binary searches of hasRunner and positionOf. It fills `positions` in step, so one
 * index serves both vectors.
 */
#include "payouts/race_fields.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "results/result_record.h"

namespace tavi {

namespace {

constexpr int kBrackets = 8;

// A meeting code: year (bytes 1-2), month and day (3-6), course digit (7).
constexpr std::size_t kYearStart = 1;
constexpr std::size_t kRaceDateStart = 3;
constexpr std::size_t kRaceDateLength = 4;
constexpr std::size_t kCourseDigit = 7;

bool isBlank(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
}

}  // namespace

bool RaceField::hasRunner(int horse) const {
  return std::binary_search(runners.begin(), runners.end(), horse);
}

int RaceField::positionOf(int horse) const {
  auto at = std::lower_bound(runners.begin(), runners.end(), horse);
  // The search stops at the first runner not below `horse`, which may be another one: with runners
  // 1 and 3, asking for 2 lands on 3.
  if (at == runners.end() || *at != horse) return 0;
  const auto index = static_cast<std::size_t>(at - runners.begin());
  return index < positions.size() ? positions[index] : 0;
}

int RaceField::finishedIn(int position) const {
  return static_cast<int>(std::count(positions.begin(), positions.end(), position));
}

std::vector<RaceField> raceFieldsOf(const DayResults& results, std::string_view meetingCode) {
  const Text digit = slice(meetingCode, kCourseDigit, 1);
  // The meeting code has one digit for the course, so 0 means course 10 and 5 means "05".
  const Text course = digit == "0" ? "10" : "0" + digit;
  const Text year = slice(meetingCode, kYearStart, 2);
  const Text date = slice(meetingCode, kRaceDateStart, kRaceDateLength);
  std::vector<RaceField> fields;
  for (const std::string& record : results.records) {
    if (jvResult::kCourseCode.in(record) != course || jvResult::kYear.in(record) != year ||
        jvResult::kRaceDate.in(record) != date)
      continue;
    const std::string race(jvResult::kRaceNumber.in(record));
    if (findRace(fields, race) != nullptr) continue;
    RaceField field;
    field.race = race;
    for (int k = 1; k <= jvResult::kRunnerCount; ++k) {
      if (isBlank(jvResult::runner(k).in(record))) continue;
      field.runners.push_back(k);
      std::string_view finish = jvResult::inRunner(k, jvResultRunner::kFinishPosition).in(record);
      // A finish of 00 or one that is not digits leaves the horse a runner with position 0, but
      // keeps it out of `placed`.
      const bool hasPosition = isDigits(finish) && finish != "00";
      if (hasPosition) field.placed.push_back(k);
      field.positions.push_back(hasPosition ? std::stoi(std::string(finish)) : 0);
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

std::string racesNotInResultsNote(const std::vector<std::string>& races,
                                  const std::vector<RaceField>* fields) {
  if (fields == nullptr) return "";
  std::string note;
  std::vector<std::string> named;
  for (const std::string& race : races) {
    if (findRace(*fields, race) != nullptr ||
        std::find(named.begin(), named.end(), race) != named.end())
      continue;
    named.push_back(race);
    note += " " + race + "R";
  }
  return note.empty() ? note : "races the results of the day do not have:" + note;
}

const RaceField* findRace(const std::vector<RaceField>& fields, std::string_view race) {
  for (const RaceField& field : fields)
    if (field.race == race) return &field;
  return nullptr;
}

int bracketOf(int horse, int fieldSize) {
  if (horse < 1 || horse > fieldSize) return 0;
  if (fieldSize <= kBrackets) return horse;
  // The first brackets hold `base` horses, the last `fieldSize % 8` one more.
  const int base = fieldSize / kBrackets;
  // With 18 runners `base` is 2 and `smaller` is 6: horses 1 to 12 fill brackets 1 to 6 in pairs.
  // Horse 15 then gets 6 + 2 / 3 + 1 = 7 and horse 16 gets 6 + 3 / 3 + 1 = 8.
  const int smaller = kBrackets - fieldSize % kBrackets;
  if (horse <= smaller * base) return (horse - 1) / base + 1;
  return smaller + (horse - smaller * base - 1) / (base + 1) + 1;
}

}  // namespace tavi
