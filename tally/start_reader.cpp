/*
 * Walks the day archives of a range one at a time and joins, for each runner with a finishing
 * position, what the separate files say of it. The race card fixes which races and horse numbers
 * exist; results, payouts, ranks and marks are then looked up by race and horse number, and a
 * source without the runner leaves its field empty or zero. Jockey names are loaded once before
 * the loop, while the lookups of a day are rebuilt on each turn. Each finished start goes to the
 * callback, and the counters of what was found are returned at the end.
 */
#include "tally/start_reader.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "common/meeting_days.h"
#include "common/paths.h"
#include "common/text.h"
#include "evaluation/evaluate.h"
#include "evaluation/sheet_evaluation.h"
#include "import/class_table.h"
#include "import/work_records.h"
#include "marks/marks_file.h"
#include "model/probability_files.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"
#include "results/result_record.h"
#include "sheet/sheet_lines.h"
#include "speedindex/surface.h"

namespace tavi::tally {

namespace {

// The name of a work file in the day archive.
constexpr std::string_view memberName(std::string_view workPath) {
  // Cuts by length alone, so the path must lie under kWorkDirectory; any other path would lose its
  // first characters.
  return workPath.substr(kWorkDirectory.size());
}

// True for the empty text too, as there is no other character to find.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// -1 marks a field that is empty or not all digits. Callers accept race and horse numbers only
// above 0, so such a field drops its record or row instead of passing as number 0.
int digitsValue(std::string_view text) {
  return !text.empty() && isDigits(text) ? static_cast<int>(textValue(text)) : -1;
}

// A number field that may be padded with spaces on the left ("  5"); 0 for
// none.
int paddedValue(std::string_view text) {
  // Only the left padding is skipped. "  5" gives 5, but "5  " fails in digitsValue, and the -1 is
  // raised to 0.
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return 0;
  return std::max(0, digitsValue(text.substr(begin)));
}

// The records are views into `data`, which must outlive them. A tail shorter than `length` is
// dropped: 250 bytes at length 100 give two records. `length` must be above 0, or the loop would
// not end.
std::vector<std::string_view> recordsOf(std::string_view data, std::size_t length) {
  std::vector<std::string_view> records;
  for (; data.size() >= length; data.remove_prefix(length))
    records.push_back(data.substr(0, length));
  return records;
}

// The form in which payouts and marks are asked for a race: 7 gives "07". Only the last two digits
// survive, so 112 would give "12".
std::string twoDigitText(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

using JockeyNames = std::map<std::string, Text, std::less<>>;

// The first record of a code wins, as in the jockey merge.
JockeyNames jockeyNamesOf(const LhaArchiveData& archive) {
  JockeyNames names;
  const LhaMemberData* file = nullptr;
  // The last copy of the file, as an extraction would leave it.
  for (const LhaMemberData& m : archive.members)
    if (equalsIgnoringAsciiCase(m.name, memberName(jvJockey::kPath))) file = &m;
  // Without the file the map stays empty, and each start keeps an empty jockey name.
  if (file == nullptr) return names;
  for (std::string_view record : recordsOf(file->data, jvJockey::kLength)) {
    // The name as the sheet shows it in its jockey column, not the raw field.
    Text name = jockeyColumn(jvJockey::kJockeyName.in(record));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The code is kept as it stands in the record, untrimmed, because the race card's code is
    // looked up untrimmed as well.
    names.emplace(std::string(jvJockey::kJockeyCode.in(record)), name);
  }
  return names;
}

// The race of a day with its runners, as the race card gives them.
struct CardRace {
  int number = 0;
  Start common;                      // the race's fields
  std::vector<std::string> jockeys;  // of horse number k + 1
};

std::vector<CardRace> raceCardOf(const LhaMemberData* card, const MeetingCode& code) {
  std::vector<CardRace> races;
  if (card == nullptr) return races;
  const std::string course = code.courseCode();
  std::set<int> seen;
  for (std::string_view record : recordsOf(card->data, jvRace::kLength)) {
    const int number = digitsValue(jvRace::kRaceNumber.in(record));
    // The insert into `seen` must stay last in this chain. Placed earlier, a record of another
    // course or date would claim the race number, and the meeting's own record would then be
    // skipped as a repeat.
    if (jvRace::kCourseCode.in(record) != course || jvRace::kYear.in(record) != code.year() ||
        jvRace::kRaceDate.in(record) != code.monthDay() || number <= 0 ||
        !seen.insert(number).second)
      continue;
    CardRace race;
    race.number = number;
    Start& s = race.common;
    s.meetingCode = code.text();
    s.race = number;
    s.course = course;
    const std::string_view track = jvRace::kTrackCode.in(record);
    const Surface surface = classifySurface(course, track);
    if (surface.letter == "S") s.surface = "turf";
    if (surface.letter == "D") s.surface = "dirt";
    s.distance = paddedValue(jvRace::kDistance.in(record));
    s.classCode =
        raceClassCode(jvRace::kRaceTypeCode.in(record), jvRace::kConditionCode1.in(record),
                      jvRace::kConditionCode2.in(record), jvRace::kConditionCode3.in(record));
    // The first blank horse id ends the list, which keeps entry k at index k - 1. With entries 1
    // to 12 filled and 13 blank the field size is 12, whatever stands after 13.
    for (int k = 1; k <= jvRace::kRunnerCount; ++k) {
      std::string_view entry = jvRace::runner(k).in(record);
      if (isBlank(jvRunner::kHorseId.in(entry))) break;
      race.jockeys.emplace_back(jvRunner::kJockeyCode.in(entry));
    }
    s.fieldSize = static_cast<int>(race.jockeys.size());
    races.push_back(std::move(race));
  }
  return races;
}

// The results record of each race number of the day, the first one counting.
std::map<int, const std::string*> resultsByRace(const DayResults& results,
                                                const MeetingCode& code) {
  // Points into the strings of `results`, which must stay alive and unchanged while the map is
  // used.
  std::map<int, const std::string*> byRace;
  const std::string course = code.courseCode();
  for (const std::string& record : results.records) {
    if (jvResult::kCourseCode.in(record) != course || jvResult::kYear.in(record) != code.year() ||
        jvResult::kRaceDate.in(record) != code.monthDay())
      continue;
    const int number = digitsValue(jvResult::kRaceNumber.in(record));
    if (number > 0) byRace.emplace(number, &record);
  }
  return byRace;
}

// Race number to the horse numbers' ranks.
using Ranks = std::map<int, std::map<int, int>>;

Ranks sheetRanks(const Drive& drive, const std::string& sheetName, const DayResults& results) {
  Ranks ranks;
  const SheetEvaluation sheet = evaluateSheet(drive, sheetName, results);
  for (const RaceEvaluation& race : sheet.races) {
    const int number = digitsValue(race.raceNumber);
    if (number <= 0 || ranks.contains(number)) continue;
    // The entry is made before the ranking is tested, so a race without a ranking still takes its
    // number and a later race of the same number cannot fill it.
    std::map<int, int>& of = ranks[number];
    if (!rankedBySpeedIndex(race)) continue;  // no runner ranked
    for (std::size_t r = 0; r < race.ranking.size(); ++r) {
      // The rank is the position in the list, so an unreadable horse number leaves a gap: 7,
      // unreadable, 3 gives rank 1 to horse 7 and rank 3 to horse 3.
      const int horse = digitsValue(race.ranking[r].horseNumber);
      if (horse > 0) of.emplace(horse, static_cast<int>(r) + 1);
    }
  }
  return ranks;
}

// Gives nullopt both for an absent file and for one that does not parse, so that the caller counts
// neither as a day with a P file.
std::optional<Ranks> modelRanks(const Drive& drive, const std::string& code) {
  std::optional<std::string> text = drive.readFile(probabilitiesPath(code));
  if (!text) return std::nullopt;
  std::string error;
  std::optional<std::vector<ProbabilityRow>> rows = parseProbabilityFile(*text, &error, code);
  if (!rows) return std::nullopt;
  Ranks ranks;
  for (const ProbabilityRow& row : *rows) {
    const int race = digitsValue(row.race);
    const int horse = digitsValue(row.horseNumber);
    if (race > 0 && horse > 0) ranks[race].emplace(horse, row.modelRank);
  }
  return ranks;
}

// A race or a horse that is not in the map gives 0, the value Start uses for no rank.
int rankOf(const Ranks& ranks, int race, int horse) {
  auto r = ranks.find(race);
  if (r == ranks.end()) return 0;
  auto h = r->second.find(horse);
  return h == r->second.end() ? 0 : h->second;
}

}  // namespace

StartsRead readStarts(const Drive& drive, std::string_view from, std::string_view to,
                      const StartSources& sources, const StartCallback& each,
                      const ProgressCallback& progress, int workers) {
  std::vector<std::string> codes = daysBetween(listMeetingDays(drive), from, to);
  StartsRead read;
  read.days = static_cast<int>(codes.size());

  // Should two sheets carry the same meeting code, the first one listed is kept.
  std::map<std::string, std::string> sheets;  // meeting code to sheet name
  if (sources.sheets)
    for (const SheetFile& sheet : sheetFiles(drive)) sheets.emplace(sheet.meetingCode, sheet.name);

  DayReaderOptions options;
  options.workers = workers;
  options.members = {std::string(memberName(jvRace::kPath)), std::string(jvResult::kFileName)};
  DayReader days(drive, codes, options);
  JockeyNames jockeys;
  if (sources.jockeyNames) jockeys = jockeyNamesOf(days.jockeyArchive());
  const PayoutDirectory payoutFiles(drive);
  std::optional<DayFileDirectory> markFiles;
  if (sources.marks) markFiles.emplace(drive, kMarksDirectory);

  DecodedDay day;
  Start start;
  // `d` goes up on skipped days too, so the progress counts archives, not days with results.
  for (int d = 0; days.next(&day); ++d) {
    if (progress) progress(d, read.days, day.code);
    const std::optional<MeetingCode> code = MeetingCode::parse(day.code);
    const DayResults results = dayResultsOf(day.archive);
    // A damaged archive gives no races, as the database imports none of it.
    if (!code || !day.archive.readable || day.archive.failed > 0 || !results.hasResults) continue;
    ++read.daysWithResults;
    const std::vector<CardRace> card = raceCardOf(day.member(memberName(jvRace::kPath)), *code);
    const std::map<int, const std::string*> records = resultsByRace(results, *code);
    const DayPayouts payouts = payoutFiles.read(day.code, &results);
    if (payouts.found) ++read.daysWithPayouts;
    if (payouts.found && payouts.source == PayoutSource::kSample) ++read.daysWithSamplePayouts;
    Ranks bySheet;
    if (auto s = sheets.find(day.code); s != sheets.end()) {
      bySheet = sheetRanks(drive, s->second, results);
      // Counts a day whose sheet exists, even when none of its races could be ranked.
      ++read.daysWithSheet;
    }
    DayMarks marks;
    if (markFiles) {
      marks = readDayMarks(*markFiles, day.code, &results);
      if (marks.found) ++read.daysWithMarks;
      read.badMarkLines += static_cast<int>(marks.bad.size());
    }
    Ranks byModel;
    if (sources.probabilities) {
      if (std::optional<Ranks> ranks = modelRanks(drive, day.code)) {
        byModel = std::move(*ranks);
        ++read.daysWithPFile;
      }
    }

    for (const CardRace& race : card) {
      auto record = records.find(race.number);
      // A race on the card without a results record yields no starts.
      if (record == records.end()) continue;
      const std::string raceText = twoDigitText(race.number);
      const std::vector<const PayoutRow*> paid = payouts.ofRace(raceText);
      for (int k = 1; k <= race.common.fieldSize; ++k) {
        const real finish =
            textValue(jvResult::inRunner(k, jvResultRunner::kFinishPosition).in(*record->second));
        // Tested before the cast to int, so a fraction such as 0.5 is refused rather than cut to
        // 0. A runner dropped here still counts in the field size.
        if (!(finish >= 1 && finish <= jvResult::kRunnerCount)) continue;
        // Assigning the whole Start clears what the runner before left behind. The jockey name and
        // popularity below are set only when found, so without this they would carry over.
        start = race.common;
        start.horseNumber = k;
        start.finish = static_cast<int>(finish);
        start.jockeyCode = race.jockeys[static_cast<std::size_t>(k - 1)];
        if (auto j = jockeys.find(start.jockeyCode); j != jockeys.end())
          start.jockeyName = j->second;
        if (const PayoutRow* odds = oddsOf(paid, k)) start.popularity = odds->popularity;
        // Tells a losing runner, paid with 0 yen, from a race without payout rows, where 0 yen
        // means nothing is known.
        start.racePaid = !paid.empty();
        start.winYen = paid.empty() ? 0 : tavi::paid(paid, BetType::kWin, k);
        start.placeYen = paid.empty() ? 0 : tavi::paid(paid, BetType::kPlace, k);
        start.sheetRank = rankOf(bySheet, race.number, k);
        start.modelRank = rankOf(byModel, race.number, k);
        start.mark = marks.found ? std::string(marks.markOf(raceText, k)) : std::string();
        ++read.starts;
        if (start.racePaid) ++read.startsPaid;
        // `start` is reused for the next runner, so a callback that keeps the data must copy it.
        each(start);
      }
    }
  }
  // The closing call has done equal to total and an empty code, also when the range holds no day.
  if (progress) progress(read.days, read.days, {});
  read.payoutsProblem = payoutFiles.problem();
  return read;
}

}  // namespace tavi::tally
