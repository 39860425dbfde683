/*
 * Renders races, runners, horses and jockeys as fixed-position text records and packs the finished
 * files into archives. Each record builder starts from a string of spaces as long as its layout
 * and puts values at the layout's fields, so a field that is not set stays blank. Numbers pass
 * through one zero-padding helper, and values that could outgrow their field, times and margins,
 * are clamped first. The card and the results walk a race's runners in the same order, which ties
 * their entries together. The builders keep no state; the caller joins day records into DayFiles
 * before the archive is written.
 */
#include "sample/records.h"

#include <algorithm>
#include <cstdio>

#include "common/paths.h"
#include "sample/calendar.h"
#include "sample/jv_layout.h"

namespace tavi::sample {

namespace {

// Gives one digit of minutes and three of seconds and tenths: 952 tenths is 952 / 600 = 1 and 952
// % 600 = 352, so "1352" for 1:35.2. The clamp to 0..5999 holds the result at four characters,
// "9599" at most.
std::string timeText(int tenths) {
  if (tenths < 0) tenths = 0;
  if (tenths > 5999) tenths = 5999;
  return digits(tenths / 600, 1) + digits(tenths % 600, 3);
}

std::string courseCode(int course) { return digits(course, 2); }

// Every member of an archive takes its time from the race day and not from the clock, so the
// stamps are the same on each run.
DosTime eveningOf(int dayNumber) {
  const CivilDate date = civilDate(dayNumber);
  return DosTime{date.year, date.month, date.day, 18, 0};
}

}  // namespace

// The width is a minimum: 5 in width 3 gives "005", but 1234 in width 3 stays "1234", so callers
// must keep values within their field. A minus sign takes up one of the places.
std::string digits(long long value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
  return buffer;
}

// The block describes the race from one runner's side: place, date and conditions come from `day`
// and `race`, the rest from `runner` and the two ids. The caller chooses `otherHorse`, since
// nothing here looks up who won.
std::string pastBlock(const RaceDay& day, const Race& race, const Runner& runner,
                      const std::string& jockeyCode, const std::string& otherHorse) {
  const CivilDate date = civilDate(day.dayNumber);
  std::string block(pastLayout::kLength, ' ');
  pastLayout::kCourseCode.put(block, courseCode(day.course));
  pastLayout::kYear.put(block, digits(date.year % 100, 2));
  pastLayout::kMeetingNumber.put(block, digits(day.meetingNumber, 1));
  pastLayout::kMeetingDay.put(block, digits(day.meetingDay, 1));
  pastLayout::kRaceNumber.put(block, digits(race.number, 2));
  pastLayout::kDate.put(block, digits(date.month, 2) + digits(date.day, 2));
  pastLayout::kDistance.put(block, digits(race.distance, 4));
  pastLayout::kTrackCode.put(block, digits(race.trackCode, 2));
  pastLayout::kRaceTypeCode.put(block, digits(race.type, 2));
  pastLayout::kConditionCode.put(block, digits(race.condition, 3));
  pastLayout::kFieldSize.put(block, digits(static_cast<long long>(race.runners.size()), 2));
  pastLayout::kJockeyCode.put(block, jockeyCode);
  // This field holds the finishing position.
  pastLayout::kTag.put(block, digits(runner.position, 2));
  pastLayout::kTime.put(block, timeText(runner.tenths));
  pastLayout::kWeightCarried.put(block, digits(runner.weight, 3));
  pastLayout::kOtherHorseId.put(block, otherHorse);
  // A margin above 999 is written as 999, because digits would otherwise return four characters
  // for a three-digit field.
  pastLayout::kMargin.put(block, digits(std::min(runner.margin, 999), 3));
  return block;
}

std::string horseRecord(const Horse& horse) {
  std::string record(horseLayout::kLength, ' ');
  horseLayout::kHorseId.put(record, horse.id);
  horseLayout::kSex.put(record, horse.filly ? "2" : "1");
  horseLayout::kHorseName.put(record, horse.name);
  // Blocks are numbered from 1 in the layout and from 0 in the vector. A horse with fewer past
  // races than the layout has room for leaves the remaining blocks as spaces.
  for (std::size_t k = 0; k < horse.past.size(); ++k)
    (horseLayout::past(static_cast<int>(k) + 1)).put(record, horse.past[k]);
  horseLayout::kLineEnd.put(record, "\r\n");
  return record;
}

// Each runner's `horse` and `jockey` must be valid indexes into the two vectors; they are not
// checked here.
std::string raceRecord(const RaceDay& day, const Race& race, const std::vector<Horse>& horses,
                       const std::vector<Jockey>& jockeys) {
  const CivilDate date = civilDate(day.dayNumber);
  std::string record(raceLayout::kLength, ' ');
  raceLayout::kCourseCode.put(record, courseCode(day.course));
  raceLayout::kYear.put(record, digits(date.year % 100, 2));
  raceLayout::kMeetingNumber.put(record, digits(day.meetingNumber, 1));
  raceLayout::kMeetingDay.put(record, digits(day.meetingDay, 1));
  raceLayout::kRaceNumber.put(record, digits(race.number, 2));
  raceLayout::kDate.put(record, digits(date.month, 2) + digits(date.day, 2));
  raceLayout::kWeekday.put(record, digits(weekday(day.dayNumber), 1));
  raceLayout::kPostTime.put(record, digits(race.postTime, 4));
  raceLayout::kRaceName.put(record, race.name);
  raceLayout::kRaceTypeCode.put(record, digits(race.type, 2));
  raceLayout::kWeightType.put(record, digits(race.weightType, 1));
  // Each age group's condition: race type 11 uses the first, 12 and 13 the
  // second, 14 the third; the older groups of a race carry it on.
  const int first = race.type == 11 ? 1 : race.type <= 13 ? 2 : race.type == 14 ? 3 : 2;
  // Race type 13 with condition 5 has first = 2 and gives "000", "005", "005", "005"; type 14
  // gives "000", "000", "005", "005".
  for (int k = 1; k <= 4; ++k)
    raceLayout::conditionCode(k).put(record, k >= first ? digits(race.condition, 3) : "000");
  raceLayout::kDistance.put(record, digits(race.distance, 4));
  raceLayout::kTrackCode.put(record, digits(race.trackCode, 2));
  raceLayout::kGradeCode.put(record, std::string(1, race.grade));
  raceLayout::kRunnerCount.put(record, digits(static_cast<long long>(race.runners.size()), 2));
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    const Runner& runner = race.runners[i];
    const Horse& horse = horses[static_cast<std::size_t>(runner.horse)];
    // Entry slots count from 1, so runner 0 goes to slot 1. Reordering `race.runners` between the
    // card and the results would break the match between their slots.
    const Field base = raceLayout::entry(static_cast<int>(i) + 1);
    inGroup(base, entryLayout::kBracketNumber).put(record, digits(runner.bracket, 1));
    inGroup(base, entryLayout::kHorseId).put(record, horse.id);
    // The age written is one above the group's name: kTwoYearOld gives 3, kThreeYearOld 4, and any
    // other group 5.
    const int age = horse.group == kTwoYearOld ? 3 : horse.group == kThreeYearOld ? 4 : 5;
    // Sex and age share one field: a filly of the kThreeYearOld group is "24".
    inGroup(base, entryLayout::kSexAge)
        .put(record, std::string(horse.filly ? "2" : "1") + digits(age, 1));
    inGroup(base, entryLayout::kWeightCarried).put(record, digits(runner.weight, 3));
    inGroup(base, entryLayout::kJockeyCode)
        .put(record, jockeys[static_cast<std::size_t>(runner.jockey)].code);
  }
  raceLayout::kLineEnd.put(record, "\r\n");
  return record;
}

// Needs the same valid indexes as raceRecord, and the runners' positions, times and margins must
// already be set. The race's condition is written once here, not per age group.
std::string resultRecord(const RaceDay& day, const Race& race, const std::vector<Horse>& horses,
                         const std::vector<Jockey>& jockeys) {
  const CivilDate date = civilDate(day.dayNumber);
  std::string record(resultLayout::kLength, ' ');
  resultLayout::kCourseCode.put(record, courseCode(day.course));
  resultLayout::kYear.put(record, digits(date.year % 100, 2));
  resultLayout::kMeetingNumber.put(record, digits(day.meetingNumber, 1));
  resultLayout::kMeetingDay.put(record, digits(day.meetingDay, 1));
  resultLayout::kRaceNumber.put(record, digits(race.number, 2));
  resultLayout::kDate.put(record, digits(date.month, 2) + digits(date.day, 2));
  resultLayout::kRaceTypeCode.put(record, digits(race.type, 2));
  resultLayout::kConditionCode.put(record, digits(race.condition, 3));
  resultLayout::kDistance.put(record, digits(race.distance, 4));
  resultLayout::kTrackCode.put(record, digits(race.trackCode, 2));
  resultLayout::kRaceName.put(record, race.name);
  resultLayout::kGradeCode.put(record, std::string(1, race.grade));
  resultLayout::kRunnerCount.put(record, digits(static_cast<long long>(race.runners.size()), 2));
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    const Runner& runner = race.runners[i];
    const Horse& horse = horses[static_cast<std::size_t>(runner.horse)];
    const Field base = resultLayout::runner(static_cast<int>(i) + 1);
    inGroup(base, resultRunnerLayout::kBracketNumber).put(record, digits(runner.bracket, 1));
    inGroup(base, resultRunnerLayout::kFinishPosition).put(record, digits(runner.position, 2));
    // The horse number is the runner's place in the vector, not the finishing order: index 0 is
    // horse "01" even if it finished tenth.
    inGroup(base, resultRunnerLayout::kHorseNumber)
        .put(record, digits(static_cast<long long>(i) + 1, 2));
    inGroup(base, resultRunnerLayout::kRaceTime).put(record, timeText(runner.tenths));
    inGroup(base, resultRunnerLayout::kHorseId).put(record, horse.id);
    inGroup(base, resultRunnerLayout::kJockeyCode)
        .put(record, jockeys[static_cast<std::size_t>(runner.jockey)].code);
    inGroup(base, resultRunnerLayout::kWeightCarried).put(record, digits(runner.weight, 3));
    inGroup(base, resultRunnerLayout::kMargin).put(record, digits(std::min(runner.margin, 999), 3));
    inGroup(base, resultRunnerLayout::kBodyWeight).put(record, digits(horse.bodyWeight, 3));
  }
  resultLayout::kLineEnd.put(record, "\r\n");
  return record;
}

std::string jockeyRecord(const Jockey& jockey) {
  std::string record(jockeyLayout::kLength, ' ');
  jockeyLayout::kJockeyCode.put(record, jockey.code);
  jockeyLayout::kBirthDate.put(record, jockey.birth);
  jockeyLayout::kJockeyName.put(record, jockey.name);
  jockeyLayout::kLineEnd.put(record, "\r\n");
  return record;
}

void writeDayArchive(const std::string& directory, const RaceDay& day, const DayFiles& files,
                     LzhMethod method) {
  const DosTime stamp = eveningOf(day.dayNumber);
  writeLzhArchive(directory + "/" + meetingArchiveName(meetingCode(day)),
                  {{"JRA#UMAJ.DAT", files.horses, stamp},
                   {"JRA#DEN1.DAT", files.races, stamp},
                   {"JRA#SEI1.DAT", files.results, stamp}},
                  method);
}

void writeJockeyArchive(const std::string& directory, const std::vector<Jockey>& jockeys,
                        const RaceDay& last, LzhMethod method) {
  std::string file;
  // Records are joined with nothing between them, as each ends in its own line break.
  for (const Jockey& jockey : jockeys) file += jockeyRecord(jockey);
  writeLzhArchive(directory + "/" + std::string(kJockeyArchiveName),
                  {{"JRA#KISI.DAT", file, eveningOf(last.dayNumber)}}, method);
}

}  // namespace tavi::sample
