/*
 * Turns the files of one race day into database rows: races, runners, past races, results,
 * predictions, bets, payouts, marks and tickets. readDayRows reads the race card first, since its
 * races and runners, gathered into a RunnerIndex, decide which lines of the later files are kept.
 * The readers append to one shared DayRows and tie the files together by the race id that raceId
 * builds from date, course and race number. A record that fits no race or runner does not stop the
 * reading: it is skipped and counted by reason under the name of its source.
 */
#include "database/day_rows.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <tuple>

#include "common/numbers.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text.h"
#include "evaluation/sheet_evaluation.h"
#include "import/class_table.h"
#include "import/work_records.h"
#include "marks/marks_file.h"
#include "model/combinations.h"
#include "model/probability_files.h"
#include "payouts/payouts_file.h"
#include "payouts/race_fields.h"
#include "results/day_results.h"
#include "results/result_record.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_lines.h"
#include "sheet/sheet_reader.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/surface.h"
#include "tickets/tickets_file.h"

namespace tavi::db {

namespace {

// Reasons a record is left out, as the imports table names them.
constexpr const char* kCutShort = "cut_short";
constexpr const char* kNoRaceDay = "names_no_race_day";
// Also given to a row of a probability or pair file whose meeting code is not the day's.
constexpr const char* kOtherDay = "race_of_another_day";
constexpr const char* kDuplicate = "duplicate";
constexpr const char* kRaceNotOnCard = "race_not_on_race_card";
// Also given to a horse that the sheet's ranking names a second time.
constexpr const char* kRunnerNotOnCard = "runner_not_on_race_card";
// Counted once for the whole file, however many lines it has.
constexpr const char* kUnreadableFile = "unreadable_file";
constexpr const char* kBadLine = "bad_line";

// True for an empty text too. A full-width space does not count as blank here.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// The digit check comes first, so a blank or a mark in a number field becomes no value and does
// not reach textValue.
std::optional<int> digitsValue(std::string_view text) {
  if (!isDigits(text)) return std::nullopt;
  return static_cast<int>(textValue(text));
}

// A number field that may be padded with spaces on the left ("  5").
std::optional<int> paddedValue(std::string_view text) {
  // A field of spaces alone gives no value, which keeps it apart from a field that says 0.
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  return digitsValue(text.substr(begin));
}

// A time is exactly four digits; a text that is shorter, longer or padded counts as no time.
std::optional<int> tenthsOf(std::string_view timeText) {
  if (timeText.size() != 4 || !isDigits(timeText)) return std::nullopt;
  return static_cast<int>(timeTextTenths(timeText));
}

std::string trimmedTag(std::string_view tag) {
  std::string t(tag);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// A surface letter other than these two leaves the column empty; the race itself is still kept.
std::optional<std::string> surfaceName(const Surface& surface) {
  if (surface.letter == "S") return "turf";
  if (surface.letter == "D") return "dirt";
  return std::nullopt;
}

std::optional<std::string> gradeOf(std::string_view code) {
  if (code == "A") return "G1";
  if (code == "B") return "G2";
  if (code == "C") return "G3";
  return std::nullopt;
}

// The records of a file of fixed-length records; a tail too short for one
// is counted as cut short.
std::vector<std::string_view> recordsOf(std::string_view data, std::size_t length,
                                        std::map<std::string, int>& refused) {
  // The views point into data and copy nothing, so the file's text must outlive them. With a
  // length of 100 and 250 bytes of data, two records come out and the 50 bytes left over add one
  // to the count.
  std::vector<std::string_view> records;
  for (; data.size() >= length; data.remove_prefix(length))
    records.push_back(data.substr(0, length));
  if (!data.empty()) ++refused[kCutShort];
  return records;
}

// Gives 7 as "07" and 12 as "12". Higher digits drop out, so 112 would also give "12"; values must
// lie in 0 to 99 for ids and pair texts to stay distinct.
std::string twoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The record is a view into the horse file, kept so that the past-race blocks can be cut from it
// when a runner of the card turns up. The name is already converted by fieldText.
struct Horse {
  std::string_view record;
  std::string name;
};

// More than the races a day's card can give (two-digit race numbers).
constexpr long long kRacesOfADay = 128;

// Goes through the horse file first, so that a runner of the card can find its name and past races
// by horse id. Without a race card the horses are still kept but no race is, and the later files
// then find nothing to attach to.
void readRaceCard(const DayFiles& files, const JockeyNames& jockeys, DayRows& day) {
  auto& refused = day.refused[files.archiveName];
  std::map<std::string_view, Horse, std::less<>> horses;
  if (files.horseFile) {
    for (std::string_view record : recordsOf(*files.horseFile, jvHorse::kLength, refused)) {
      std::string_view id = jvHorse::kHorseId.in(record);
      if (horses.count(id) > 0) continue;  // the first record of a horse is the one read
      std::string name = fieldText(jvHorse::kHorseName.in(record));
      horses.emplace(id, Horse{record, name});
      day.horses.push_back({day.meetingCode, std::string(id), name});
    }
  }
  if (!files.raceCard) return;
  std::set<std::string> raceIds;
  for (std::string_view record : recordsOf(*files.raceCard, jvRace::kLength, refused)) {
    std::optional<std::string> date =
        isoDate(jvRace::kYear.in(record), jvRace::kRaceDate.in(record));
    std::string course(jvRace::kCourseCode.in(record));
    std::optional<int> number = digitsValue(jvRace::kRaceNumber.in(record));
    // The course is compared as text, which orders two-digit codes like numbers: "01" and "10"
    // pass, "00" and "11" do not. The digit check beside it keeps out a text such as "0A", which
    // would sort between the two limits.
    if (!date || !digitsValue(course) || course < "01" || course > "10" || !number ||
        *number == 0) {
      ++refused[kNoRaceDay];
      continue;
    }
    // Races kept past this point share the day's date and course, which is what lets the later
    // readers build matching ids from day.date and day.course.
    if (*date != day.date || course != day.course) {
      ++refused[kOtherDay];
      continue;
    }
    RaceRow race;
    race.raceId = raceId(*date, course, *number);
    // The first record of a race wins; a later one with the same id is counted and its runners are
    // not read.
    if (!raceIds.insert(race.raceId).second) {
      ++refused[kDuplicate];
      continue;
    }
    race.meetingCode = day.meetingCode;
    // A day gets a block of 128 order numbers, filled by the count of races kept so far. If
    // raceDayOrder gives 10, the first race gets 11 * 128 + 0 = 1408 and the third 1410, while a
    // day with order 11 starts at 1536.
    race.order = (raceDayOrder(day.meetingCode) + 1) * kRacesOfADay +
                 static_cast<long long>(day.races.size());
    race.date = *date;
    race.course = course;
    race.raceNumber = *number;
    race.meetingNumber = digitsValue(jvRace::kMeetingNumber.in(record));
    race.meetingDay = digitsValue(jvRace::kMeetingDay.in(record));
    std::string_view post = jvRace::kPostTime.in(record);
    // "1540" becomes "15:40"; a text that is not four digits leaves the post time empty.
    if (isDigits(post) && post.size() == 4)
      race.postTime = std::string(post.substr(0, 2)) + ":" + std::string(post.substr(2));
    race.name = fieldText(jvRace::kRaceName.in(record));
    race.raceTypeCode = std::string(jvRace::kRaceTypeCode.in(record));
    race.distance = paddedValue(jvRace::kDistance.in(record));
    race.trackCode = std::string(jvRace::kTrackCode.in(record));
    Surface surface = classifySurface(course, race.trackCode);
    race.surface = surfaceName(surface);
    if (!isUnknownSurface(surface)) race.surfaceTag = trimmedTag(surface.tag);
    Text classCode =
        raceClassCode(race.raceTypeCode, jvRace::kConditionCode1.in(record),
                      jvRace::kConditionCode2.in(record), jvRace::kConditionCode3.in(record));
    if (!isBlank(classCode)) race.classCode = std::string(classCode);
    race.grade = gradeOf(jvRace::kGradeCode.in(record));

    // The place in the record is the horse number: the entry at k = 5 is stored as horse 5.
    for (int k = 1; k <= jvRace::kRunnerCount; ++k) {
      std::string_view entry = jvRace::runner(k).in(record);
      std::string_view horseId = jvRunner::kHorseId.in(entry);
      if (isBlank(horseId)) break;  // a race's runners end at the first empty entry
      RunnerRow runner;
      runner.raceId = race.raceId;
      runner.horseNumber = k;
      runner.bracketNumber = digitsValue(jvRunner::kBracketNumber.in(entry));
      runner.horseId = std::string(horseId);
      runner.jockeyCode = std::string(jvRunner::kJockeyCode.in(entry));
      runner.weightCarried = paddedValue(jvRunner::kWeightCarried.in(entry));
      // A code missing from the jockey names leaves jockeyName unset; the runner is kept with its
      // code.
      if (auto j = jockeys.find(runner.jockeyCode); j != jockeys.end())
        runner.jockeyName = j->second.shown;
      auto h = horses.find(horseId);
      // A runner whose horse is not in the horse file is still kept, without a name or past races.
      if (h != horses.end()) {
        runner.horseName = h->second.name;
        for (int p = 1; p <= kPastRaceCount; ++p) {
          std::string_view block = jvHorse::pastRace(p).in(h->second.record);
          std::string_view pastCourse = jvPastRace::kCourseCode.in(block);
          std::string_view pastDate = jvPastRace::kDate.in(block);
          // Skips the block instead of ending the loop, so a later block keeps its own number p.
          // readSheet matches the sheet's lines to past races by that number.
          if (isBlank(pastCourse) && isBlank(pastDate)) continue;  // fewer past races
          PastRaceRow past;
          past.raceId = race.raceId;
          past.horseNumber = k;
          past.past = p;
          // A past race stays in the rows even if its date is no calendar day; the date alone is
          // then empty.
          past.date = isoDate(jvPastRace::kYear.in(block), pastDate);
          past.course = std::string(pastCourse);
          past.distance = paddedValue(jvPastRace::kDistance.in(block));
          past.trackCode = std::string(jvPastRace::kTrackCode.in(block));
          past.surface = surfaceName(classifySurface(pastCourse, past.trackCode));
          past.time = tenthsOf(jvPastRace::kTime.in(block));
          past.finish = paddedValue(jvPastRace::kTag.in(block));
          day.pastRaces.push_back(std::move(past));
        }
      }
      day.runners.push_back(std::move(runner));
    }
    day.races.push_back(std::move(race));
  }
}

// The runner rows of the day by race and horse number, for the files that
// refer to them.
struct RunnerIndex {
  std::set<std::string> races;
  std::set<std::pair<std::string, int>> runners;
  // Copies the ids once, so races or runners added to the day afterwards would not be found.
  explicit RunnerIndex(const DayRows& day) {
    for (const RaceRow& r : day.races) races.insert(r.raceId);
    for (const RunnerRow& r : day.runners) runners.emplace(r.raceId, r.horseNumber);
  }
  // False for an empty race id, since raceId never builds one. Readers rely on this to refuse a
  // line whose race number cannot be read.
  bool has(const std::string& race, int horse) const { return runners.count({race, horse}) > 0; }
};

// Copies the result records out of the file into the form that evaluateSheet and raceFieldsOf
// take. hasResults tells a day with a results file from one without, even when the file holds no
// complete record.
DayResults dayResultsOf(const DayFiles& files, DayRows& day) {
  DayResults results;
  results.archiveFound = true;
  if (!files.resultsFile) return results;
  results.hasResults = true;
  auto& refused = day.refused[files.archiveName];
  for (std::string_view record : recordsOf(*files.resultsFile, jvResult::kLength, refused))
    results.records.emplace_back(record);
  return results;
}

// A runner on the card gets a row for its race's result record even if its finish and time are
// blank, so a row alone does not mean that the horse finished.
void readResults(const DayFiles& files, const DayResults& results, const RunnerIndex& index,
                 DayRows& day) {
  auto& refused = day.refused[files.archiveName];
  std::set<std::string> seen;
  for (const std::string& record : results.records) {
    std::optional<std::string> date =
        isoDate(jvResult::kYear.in(record), jvResult::kRaceDate.in(record));
    std::optional<int> number = digitsValue(jvResult::kRaceNumber.in(record));
    if (!date || !number) {
      ++refused[kNoRaceDay];
      continue;
    }
    std::string id = raceId(*date, jvResult::kCourseCode.in(record), *number);
    // The index holds races of this day alone, so this also refuses a result of another date or
    // course.
    if (index.races.count(id) == 0) {
      ++refused[kRaceNotOnCard];
      continue;
    }
    if (!seen.insert(id).second) {
      ++refused[kDuplicate];
      continue;
    }
    for (int k = 1; k <= jvResult::kRunnerCount; ++k) {
      std::string_view finishText =
          jvResult::inRunner(k, jvResultRunner::kFinishPosition).in(record);
      std::string_view timeText = jvResult::inRunner(k, jvResultRunner::kRaceTime).in(record);
      if (!index.has(id, k)) {
        // A race with fewer runners than the record has room for leaves blank slots, which are no
        // loss. A slot is counted as refused when it carries a finish or a time.
        if (!isBlank(finishText) || !isBlank(timeText)) ++refused[kRunnerNotOnCard];
        continue;
      }
      ResultRow row;
      row.raceId = id;
      row.horseNumber = k;
      // As the evaluation reads it: the value of the text, a place of the field.
      real finish = textValue(finishText);
      // The range is checked on the real value before the cast. A value outside it, such as 0,
      // leaves the finish empty while the row is kept.
      if (finish >= 1 && finish <= jvResult::kRunnerCount) row.finish = static_cast<int>(finish);
      row.time = tenthsOf(timeText);
      day.results.push_back(std::move(row));
    }
  }
}

// The speed index a line of a runner shows for its past race (the line's
// past-race block); none for a mark (未, 休) or a blank.
std::optional<int> shownSpeedIndex(std::string_view line) {
  std::string_view number = runnerLineLayout::kSpeedIndexNumber.in(line);
  if (number.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
  const real value = textValue(number);
  // Written as a negated range so that NaN is refused too, since its comparisons are false. Inside
  // these limits the cast is well defined, and it drops any fraction.
  if (!(value > -100000 && value < 100000)) return std::nullopt;
  return static_cast<int>(value);
}

// The sheet's ranking, picks and speed indices, read and ranked as the
// evaluation reads and ranks them.
void readSheet(const DayFiles& files, const DayResults& results, const RunnerIndex& index,
               DayRows& day) {
  if (!files.sheetLines) return;
  auto& refused = day.refused[files.sheetName];
  const SheetEvaluation sheet = evaluateSheet(sheetNameFor(files.meetingCode), *files.sheetLines,
                                              files.bettingLines, results);
  // The ranking comes from evaluateSheet, but the text lines that show the speed indices come from
  // here, so the same sheet is read twice and matched race by race.
  const std::vector<SheetBlock> blocks = readSheetBlocks(*files.sheetLines);
  // The pointers aim into day.pastRaces, so nothing may be added to that vector while this map is
  // in use.
  std::map<std::tuple<std::string, int, int>, PastRaceRow*> past;
  for (PastRaceRow& p : day.pastRaces) past[{p.raceId, p.horseNumber, p.past}] = &p;
  std::set<std::string> seen;
  // Race b of the evaluation is taken to be block b of the sheet. The loop stops at the shorter of
  // the two lists.
  for (std::size_t b = 0; b < sheet.races.size() && b < blocks.size(); ++b) {
    const RaceEvaluation& race = sheet.races[b];
    std::optional<int> number = digitsValue(race.raceNumber);
    // A race number that is not digits gives an empty id, which no race has, so the test below
    // refuses it. The later readers use the same step.
    std::string id = number ? raceId(day.date, day.course, *number) : std::string();
    if (index.races.count(id) == 0) {
      ++refused[kRaceNotOnCard];
      continue;
    }
    if (!seen.insert(id).second) {
      ++refused[kDuplicate];
      continue;
    }
    // A race ranked by no speed index (every runner 未) has no ranks and no
    // picks, as the evaluation and the betting calculator take it.
    const bool ranked = rankedBySpeedIndex(race);
    // The horse number of each place of the ranking; 0 for one of no runner.
    std::vector<int> horseAt(race.ranking.size(), 0);
    std::set<int> horses;
    // Ranks follow r, which also counts refused rows, so a refused row leaves a gap: if the second
    // of three is not on the card, the other two get ranks 1 and 3.
    for (std::size_t r = 0; r < race.ranking.size(); ++r) {
      const RunnerResult& row = race.ranking[r];
      std::optional<int> horse = digitsValue(row.horseNumber);
      // The insert comes last, so a number enters the set after it is known to be on the card. A
      // repeated horse fails there and its second row is dropped.
      if (!horse || !index.has(id, *horse) || !horses.insert(*horse).second) {
        ++refused[kRunnerNotOnCard];
        continue;
      }
      horseAt[r] = *horse;
      day.predictions.push_back(
          {id, *horse, ranked ? std::optional<int>(static_cast<int>(r) + 1) : std::nullopt,
           std::nullopt, std::nullopt});
      // row.place is the runner's index within its sheet block, unlike r, its place in the
      // ranking.
      const SheetRunner& runner = blocks[b].runners[static_cast<std::size_t>(row.place)];
      // Line p of a runner, at index p - 1, belongs to its past race p. Lines for a past race that
      // has no row are passed over.
      for (int p = 1; p <= kPastRaceCount && p <= static_cast<int>(runner.lines.size()); ++p) {
        auto at = past.find({id, *horse, p});
        if (at != past.end())
          at->second->speedIndex = shownSpeedIndex(runner.lines[static_cast<std::size_t>(p - 1)]);
      }
    }
    // The order of the tests matters: topRank is used as an index after it is known not to be
    // negative. Without a top pick on the card the race gets no bets, while its predictions stay.
    if (!ranked || race.topRank < 0 || horseAt[static_cast<std::size_t>(race.topRank)] == 0)
      continue;
    const int top = horseAt[static_cast<std::size_t>(race.topRank)];
    // Turns a place in the ranking, counted from 0, into a horse number; 0 means no place or a
    // refused horse.
    auto horseOf = [&](int rank) { return rank < 0 ? 0 : horseAt[static_cast<std::size_t>(rank)]; };
    // A pick with a missing horse still gives a row, with its position but no pair, so the
    // positions stay in step with the evaluation's list.
    for (std::size_t k = 0; k < race.combinationRanks.size(); ++k) {
      BetRow bet;
      bet.raceId = id;
      bet.position = static_cast<int>(k) + 1;
      bet.topPick = top;
      bet.fromBettingFile = sheet.bettingFileUsed;
      int a = horseOf(race.combinationRanks[k].first);
      int c = horseOf(race.combinationRanks[k].second);
      if (a > 0 && c > 0) {
        // Puts the smaller number first, so 7 and 3 become "03-07", the same form that
        // readModelPairs writes.
        if (a > c) std::swap(a, c);
        bet.firstHorse = a;
        bet.secondHorse = c;
        bet.combination = twoDigits(a) + "-" + twoDigits(c);
      }
      day.bets.push_back(std::move(bet));
    }
  }
}

// The model's probabilities and ranks beside the sheet's ranks; a runner
// the sheet left out gets a row of its own.
void readProbabilities(const DayFiles& files, const RunnerIndex& index, DayRows& day) {
  if (!files.probabilityFile) return;
  auto& refused = day.refused[files.probabilityName];
  std::string error;
  std::optional<std::vector<ProbabilityRow>> rows =
      parseProbabilityFile(*files.probabilityFile, &error);
  if (!rows) {
    ++refused[kUnreadableFile];
    return;
  }
  // Holds positions, not pointers, because the loop below appends to day.predictions and that may
  // move its rows.
  std::map<std::pair<std::string, int>, std::size_t> at;
  for (std::size_t i = 0; i < day.predictions.size(); ++i)
    at[{day.predictions[i].raceId, day.predictions[i].horseNumber}] = i;
  std::set<std::pair<std::string, int>> seen;
  for (const ProbabilityRow& row : *rows) {
    // Tested before the id is built: raceId is given the day's date and course, not the row's, so
    // a row of another meeting would otherwise land on this day's race of the same number.
    if (row.meetingCode != files.meetingCode) {
      ++refused[kOtherDay];
      continue;
    }
    std::optional<int> race = digitsValue(row.race);
    std::optional<int> horse = digitsValue(row.horseNumber);
    std::string id = race ? raceId(day.date, day.course, *race) : std::string();
    if (!horse || !index.has(id, *horse)) {
      ++refused[kRunnerNotOnCard];
      continue;
    }
    if (!seen.insert({id, *horse}).second) {
      ++refused[kDuplicate];
      continue;
    }
    auto it = at.find({id, *horse});
    // The new row has no sheet rank. Its position, size - 1, is read after the append, so the two
    // lines below fill in the right row.
    if (it == at.end()) {
      day.predictions.push_back({id, *horse, std::nullopt, std::nullopt, std::nullopt});
      it = at.emplace(std::pair{id, *horse}, day.predictions.size() - 1).first;
    }
    day.predictions[it->second].probability = row.probability;
    day.predictions[it->second].modelRank = row.modelRank;
  }
}

// The model's six most likely pairs of each race; a pair of a horse not on
// the race card is left out.
void readModelPairs(const DayFiles& files, const RunnerIndex& index, DayRows& day) {
  if (!files.pairFile) return;
  auto& refused = day.refused[files.pairName];
  std::string error;
  std::optional<std::vector<PairRow>> rows = parsePairFile(*files.pairFile, &error);
  if (!rows) {
    ++refused[kUnreadableFile];
    return;
  }
  std::set<std::pair<std::string, int>> seen;
  for (const PairRow& row : *rows) {
    if (row.meetingCode != files.meetingCode) {
      ++refused[kOtherDay];
      continue;
    }
    std::optional<int> race = digitsValue(row.race);
    std::string id = race ? raceId(day.date, day.course, *race) : std::string();
    if (index.races.count(id) == 0) {
      ++refused[kRaceNotOnCard];
      continue;
    }
    // The text has the form "03-07", with two digits at 0 and two at 3. A pair that names one
    // horse twice is refused together with pairs not on the card.
    std::optional<int> a = digitsValue(std::string_view(row.combination).substr(0, 2));
    std::optional<int> b = digitsValue(std::string_view(row.combination).substr(3, 2));
    if (!a || !b || *a == *b || !index.has(id, *a) || !index.has(id, *b)) {
      ++refused[kRunnerNotOnCard];
      continue;
    }
    // The key is race and position, not the pair, so the first pair given for a position is the
    // one kept.
    if (!seen.insert({id, row.position}).second) {
      ++refused[kDuplicate];
      continue;
    }
    day.modelPairs.push_back({id, row.position,
                              twoDigits(std::min(*a, *b)) + "-" + twoDigits(std::max(*a, *b)),
                              row.probability});
  }
}

// The model's combinations of each race; one of a horse not on the race
// card is left out.
void readCombinations(const DayFiles& files, const RunnerIndex& index, DayRows& day) {
  if (!files.combinationFile) return;
  auto& refused = day.refused[files.combinationName];
  std::string error;
  // The meeting code goes to the parser here, so the loop below does not compare it row by row as
  // the other model readers do.
  std::optional<std::vector<CombinationRow>> rows =
      parseCombinationFile(*files.combinationFile, &error, files.meetingCode);
  if (!rows) {
    ++refused[kUnreadableFile];
    return;
  }
  std::set<std::tuple<std::string, std::string, int>> seen;
  for (const CombinationRow& row : *rows) {
    std::optional<int> race = digitsValue(row.race);
    std::string id = race ? raceId(day.date, day.course, *race) : std::string();
    if (index.races.count(id) == 0) {
      ++refused[kRaceNotOnCard];
      continue;
    }
    bool onCard = true;
    // Horse numbers start three characters apart, so "03-07-11" is read at 0, 3 and 6. One horse
    // off the card refuses the whole combination.
    for (std::size_t at = 0; at < row.combination.size(); at += 3) {
      std::optional<int> horse = digitsValue(std::string_view(row.combination).substr(at, 2));
      onCard = onCard && horse && index.has(id, *horse);
    }
    if (!onCard) {
      ++refused[kRunnerNotOnCard];
      continue;
    }
    // The bet is part of the key, so rank 1 of two different bets in one race is no duplicate.
    if (!seen.insert({id, row.bet, row.rank}).second) {
      ++refused[kDuplicate];
      continue;
    }
    day.combinations.push_back({id, row.bet, row.rank, row.combination, row.probability});
  }
}

// The day's payouts as their reader keeps them, checked against the day's
// results; the lines it leaves out are counted together.
void readPayouts(const DayFiles& files, const DayResults& results, const RunnerIndex& index,
                 DayRows& day) {
  if (!files.payoutsFile) return;
  auto& refused = day.refused[files.payoutsName];
  // These fields come from the results, not the race card. The parser checks lines against them,
  // and the loop below checks the races it returns against the card.
  const std::vector<RaceField> fields = raceFieldsOf(results, files.meetingCode);
  const DayPayouts payouts = parsePayouts(*files.payoutsFile, &fields, [](const BadPayoutLine&) {});
  // Guarded because adding even 0 would create an entry for this reason, and readDayRows would
  // then keep a source that left nothing out. The marks and tickets readers do the same.
  if (payouts.badLines > 0) refused[kBadLine] += payouts.badLines;
  for (const PayoutRow& row : payouts.rows) {
    std::optional<int> race = digitsValue(row.race);
    std::string id = race ? raceId(day.date, day.course, *race) : std::string();
    if (index.races.count(id) == 0) {
      ++refused[kRaceNotOnCard];
      continue;
    }
    PayoutRowOfRace out;
    out.raceId = id;
    out.bet = std::string(betKey(row.bet));
    out.combination = combinationText(row);
    out.yen = row.yen;
    // A popularity of 0 or less is stored as none.
    if (row.popularity > 0) out.popularity = row.popularity;
    day.payouts.push_back(std::move(out));
  }
}

// The user's marks and tickets as their readers keep them, checked against
// the day's results; the lines they leave out are counted together.
void readMarks(const DayFiles& files, const DayResults& results, const RunnerIndex& index,
               DayRows& day) {
  if (!files.marksFile) return;
  auto& refused = day.refused[files.marksName];
  const std::vector<RaceField> fields = raceFieldsOf(results, files.meetingCode);
  const DayMarks marks = parseMarks(*files.marksFile, &fields);
  if (!marks.bad.empty()) refused[kBadLine] += static_cast<int>(marks.bad.size());
  for (const MarkRow& row : marks.rows) {
    std::optional<int> race = digitsValue(row.race);
    std::string id = race ? raceId(day.date, day.course, *race) : std::string();
    // Tests race and horse at once, so a mark for an unknown race is also counted as a runner not
    // on the card.
    if (!index.has(id, row.horse)) {
      ++refused[kRunnerNotOnCard];
      continue;
    }
    day.marks.push_back({id, row.horse, row.mark});
  }
}

// Here the race alone is looked up on the card, not the horses of the combination. There is no
// duplicate test, so equal tickets stay separate rows.
void readTickets(const DayFiles& files, const DayResults& results, const RunnerIndex& index,
                 DayRows& day) {
  if (!files.ticketsFile) return;
  auto& refused = day.refused[files.ticketsName];
  const std::vector<RaceField> fields = raceFieldsOf(results, files.meetingCode);
  const DayTickets tickets = parseTickets(*files.ticketsFile, &fields);
  if (!tickets.bad.empty()) refused[kBadLine] += static_cast<int>(tickets.bad.size());
  for (const Ticket& t : tickets.tickets) {
    std::optional<int> race = digitsValue(t.combination.race);
    std::string id = race ? raceId(day.date, day.course, *race) : std::string();
    if (index.races.count(id) == 0) {
      ++refused[kRaceNotOnCard];
      continue;
    }
    day.tickets.push_back({id, t.line, std::string(betKey(t.combination.bet)),
                           combinationText(t.combination), t.stake});
  }
}

}  // namespace

// Strips plain and full-width spaces from the end, in any mix. A full-width space is three bytes
// in UTF-8 and must go as a whole, or a broken character would stay behind. Spaces at the start or
// inside are kept, and a text of spaces alone becomes empty.
std::string fieldText(std::string_view sjis) {
  std::string utf8 = toUtf8(sjis);
  const std::string fullWidthSpace = "\u3000";
  for (;;) {
    if (!utf8.empty() && utf8.back() == ' ') {
      utf8.pop_back();
    } else if (utf8.ends_with(fullWidthSpace)) {
      utf8.resize(utf8.size() - fullWidthSpace.size());
    } else {
      return utf8;
    }
  }
}

// The sizes are tested before the text is cut up. The result reuses the month and day text, so
// leading zeros stay: if calendarYearOf(24) is 2024, "24" and "0506" give "2024-05-06".
std::optional<std::string> isoDate(std::string_view year, std::string_view monthDay) {
  if (year.size() != 2 || monthDay.size() != 4 || !isDigits(year) || !isDigits(monthDay))
    return std::nullopt;
  const int fullYear = calendarYearOf(static_cast<int>(textValue(year)));
  const auto month = static_cast<unsigned>(textValue(monthDay.substr(0, 2)));
  const auto dayOfMonth = static_cast<unsigned>(textValue(monthDay.substr(2)));
  std::chrono::year_month_day ymd{std::chrono::year(fullYear), std::chrono::month(month),
                                  std::chrono::day(dayOfMonth)};
  // Refuses days the calendar lacks, such as month 13 or 30 February; 29 February passes in leap
  // years.
  if (!ymd.ok()) return std::nullopt;
  return std::to_string(fullYear) + "-" + std::string(monthDay.substr(0, 2)) + "-" +
         std::string(monthDay.substr(2));
}

// Drops the dashes and joins the parts: "2024-05-06", course "05" and race 11 give "202405060511".
// Race numbers must stay below 100, since twoDigits keeps two digits.
std::string raceId(std::string_view isoDate, std::string_view course, int raceNumber) {
  std::string id;
  for (char c : isoDate)
    if (c != '-') id += c;
  return id + std::string(course) + twoDigits(raceNumber);
}

// Stores two texts for a jockey from the same name field, one passed through jockeyColumn and one
// whole. cutShort may be null; otherwise it receives 0 or 1, as a file has at most one short tail.
JockeyNames readJockeyNames(std::string_view jockeyFile, int* cutShort) {
  std::map<std::string, int> refused;
  JockeyNames names;
  for (std::string_view record : recordsOf(jockeyFile, jvJockey::kLength, refused))
    names.emplace(std::string(jvJockey::kJockeyCode.in(record)),
                  JockeyName{fieldText(jockeyColumn(jvJockey::kJockeyName.in(record))),
                             fieldText(jvJockey::kJockeyName.in(record))});
  // Looking up a reason that was never counted creates it with 0, which is the wanted answer.
  if (cutShort != nullptr) *cutShort = refused[kCutShort];
  return names;
}

// The order of the calls matters. The card comes first because the index is built from it, and the
// results come before the sheet, payouts, marks and tickets, which are read against them.
DayRows readDayRows(const DayFiles& files, const JockeyNames& jockeys) {
  DayRows day;
  day.meetingCode = files.meetingCode;
  // A code of no calendar day keeps no race: none can be of its day.
  const std::optional<MeetingCode> code = MeetingCode::parse(files.meetingCode);
  day.date = code ? isoDate(code->year(), code->monthDay()).value_or("") : "";
  day.course = code ? code->courseCode() : "";
  readRaceCard(files, jockeys, day);
  // Built once the card is read; the readers below add no races or runners, so it stays valid for
  // them.
  RunnerIndex index(day);
  DayResults results = dayResultsOf(files, day);
  readResults(files, results, index, day);
  // Must run before readProbabilities, which fills in the predictions made here and adds rows for
  // runners it does not find among them.
  readSheet(files, results, index, day);
  readProbabilities(files, index, day);
  readModelPairs(files, index, day);
  readCombinations(files, index, day);
  readPayouts(files, results, index, day);
  readMarks(files, results, index, day);
  readTickets(files, results, index, day);
  // Only sources that left something out are named.
  for (auto it = day.refused.begin(); it != day.refused.end();)
    it = it->second.empty() ? day.refused.erase(it) : std::next(it);
  return day;
}

}  // namespace tavi::db
