/*
 * Builds the report's picture of one race day from the lines of a sheet and its evaluation. Fields
 * are cut from the Shift-JIS bytes by position and converted to UTF-8 one by one. readRaceDay
 * reads the meeting header, pairs sheet blocks with evaluated races by their order, puts the
 * runners in ranking order and lists the races the sheet lacks. attachMarks and
 * attachProbabilities come afterwards: they look up the race and horse numbers stored by that
 * reading, and add to runners already there, never new ones.
 */
#include "report/race_day.h"

#include "model/probability_files.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <set>
#include <tuple>

#include "common/numbers.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_reader.h"
#include "sheet/sheet_texts.h"

namespace tavi::report {

namespace {

// The meeting header is the sheet's second line.
constexpr std::size_t kMeetingHeaderLine = 1;

std::string trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  // A text of spaces alone ends here; substr would throw on a start of npos.
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

// UTF-8 of a Shift-JIS field, without the padding of either width.
std::string textOf(std::string_view sjis) {
  std::string utf8 = toUtf8(sjis);
  // The comparison needs UTF-8: in Shift-JIS the bytes of this space, 81 40, can also be the tail
  // of one character followed by "@".
  const std::string fullWidthSpace = "\u3000";
  while (utf8.ends_with(fullWidthSpace)) utf8.resize(utf8.size() - fullWidthSpace.size());
  return trimmed(utf8);
}

// An empty text counts as blank too, which covers fields beyond the end of a short line.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// Keeps the leading zero that codes carry: 7 gives "07". Only the last two digits survive, so
// values should stay below 100.
std::string twoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The course name of a course code, or the code when it names none.
std::string courseName(std::string_view code) {
  std::string name = textOf(courseNameText(code));
  return name.empty() ? textOf(code) : name;
}

// Takes the code in from..to whose text `rest` starts with; 0 when none.
int takeCode(std::string_view& rest, const std::function<Text(std::string_view)>& textOfCode,
             int from, int to, bool twoDigitCodes) {
  for (int code = from; code <= to; ++code) {
    // With one-digit codes the leading zero is dropped again: 3 becomes "03", then "3".
    std::string digits = twoDigits(code);
    Text text =
        textOfCode(twoDigitCodes ? std::string_view(digits) : std::string_view(digits).substr(1));
    // Every text starts with an empty one, so a code without a text has to be ruled out first.
    if (!text.empty() && rest.starts_with(text)) {
      // Moves `rest` on to the next part of the header. When nothing matches it stays put, and the
      // next call tries at the same place.
      rest.remove_prefix(text.size());
      return code;
    }
  }
  return 0;
}

Meeting readMeeting(std::string_view sheetName, std::string_view header) {
  Meeting m;
  m.sheetName = std::string(sheetName);
  // The header's texts in the order the sheet writes them; a code that
  // matched none is missing from it.
  std::string_view rest = header;
  // These calls must keep the header's order, since each one matches at the very start of what the
  // one before left.
  int course = takeCode(rest, courseNameText, 1, 10, true);
  int year = takeCode(rest, yearText, 94, 99, true);
  m.meetingNumber = takeCode(rest, meetingNumberText, 1, 9, false);
  m.meetingDay = takeCode(rest, meetingDayText, 1, 8, false);
  m.month = takeCode(rest, monthText, 1, 12, true);
  m.day = takeCode(rest, dateText, 1, 31, true);
  if (course > 0) m.course = textOf(courseNameText(twoDigits(course)));
  if (year > 0) m.year = 1900 + year;
  // The header names only the years 94 to 99; the sheet's own name ("H" and
  // its meeting code) gives every other year, 2000 and later among them.
  if (year == 0 && m.month > 0 && m.day > 0)
    if (std::optional<SheetName> name = SheetName::parse(sheetName))
      m.year = name->meetingCode().calendarYear();
  if (m.year > 0 && m.month > 0 && m.day > 0) {
    using namespace std::chrono;
    year_month_day date{std::chrono::year(m.year),
                        std::chrono::month(static_cast<unsigned>(m.month)),
                        std::chrono::day(static_cast<unsigned>(m.day))};
    // Month and day are read separately and can form a date such as 31 February; the weekday then
    // stays empty.
    if (date.ok()) {
      static const char* const kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
      // c_encoding counts from Sunday as 0, as the table does: 5 January 2005 is a Wednesday, 3,
      // "水".
      m.weekday = kWeekdays[weekday(sys_days(date)).c_encoding()];
    }
  }
  return m;
}

std::string trackName(std::string_view surfaceTag) {
  // Has to come before the test of the first letter, which "SO" would pass as well.
  if (surfaceTag == "SO") return "芝外";
  if (!surfaceTag.empty() && surfaceTag[0] == 'S') return "芝";
  if (!surfaceTag.empty() && surfaceTag[0] == 'D') return "ダ";
  return textOf(surfaceTag);
}

// "2378" as 2:37.8.
std::string timeText(std::string_view time) {
  // Anything but four characters is shown as it stands, and a blank time becomes empty text.
  if (time.size() != 4 || isBlank(time)) return textOf(time);
  return toUtf8(std::string(time.substr(0, 1)) + ":" + std::string(time.substr(1, 2)) + "." +
                std::string(time.substr(3, 1)));
}

// The number a field of the sheet shows; none without a digit, or when a
// hand-edited field holds a value no int can take ("6e9").
std::optional<int> numberIn(std::string_view text) {
  if (text.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
  const double value = textValue(text);
  // The minus sign is applied after the conversion to double, because negating the smallest int
  // would overflow.
  const double bound = -static_cast<double>(std::numeric_limits<int>::min());  // 2^31
  // Converting a double outside the range of int is undefined behaviour, so the range is checked
  // first. Written as a negation, the test turns away NaN too.
  if (!(value >= -bound && value < bound)) return std::nullopt;
  return static_cast<int>(value);
}

PastRace readPastBlock(std::string_view line) {
  std::string_view block = kSheetPastBlockField.in(line);
  PastRace p;
  std::string_view summary = sheetPastBlockLayout::kPastRaceSummary.in(block);
  std::string_view indexText = sheetPastBlockLayout::kSpeedIndexText.in(block);
  p.tag = textOf(sheetPastBlockLayout::kPastTag.in(block));
  std::string mark = textOf(indexText);
  // Either word stands in place of an index. Otherwise the first byte gives the surface and the
  // rest the number: "S85" is 芝 with 85.
  if (mark == "未" || mark == "休") {
    p.indexMark = mark;
  } else if (!indexText.empty()) {
    p.surface = indexText[0] == 'S' ? "芝" : indexText[0] == 'D' ? "ダ" : "";
    p.index = numberIn(indexText.substr(1));
  }
  p.figure = textOf(sheetPastBlockLayout::kPastFigure.in(block));
  p.variant = numberIn(sheetPastBlockLayout::kTrackVariantText.in(block));
  std::string_view date = pastRaceSummaryLayout::kPastDate.in(summary);
  // A line cut short by hand can end inside the date: only a whole date
  // gives a month and day.
  if (date.size() == pastRaceSummaryLayout::kPastDate.width && numberIn(date)) {
    // "0105" is month 1, day 5.
    p.month = static_cast<int>(textValue(date.substr(0, 2)));
    p.day = static_cast<int>(textValue(date.substr(2)));
  }
  std::string_view course = pastRaceSummaryLayout::kCourseCode.in(summary);
  // A horse with fewer past races has blocks without date and course.
  p.shown = !isBlank(date) || !isBlank(course);
  if (!isBlank(course)) p.course = courseName(course);
  p.track = trackName(pastRaceSummaryLayout::kSurfaceTag.in(summary));
  p.distance = textOf(pastRaceSummaryLayout::kDistance.in(summary));
  p.time = timeText(pastRaceSummaryLayout::kPastTime.in(summary));
  return p;
}

Race readRaceHeader(std::string_view line) {
  Race race;
  // Kept untrimmed by textOf, because payouts, marks and probabilities are matched to the race by
  // this text.
  race.raceNumber = toUtf8(raceHeaderLayout::kRaceNumber.in(line));
  race.surface = textOf(raceHeaderLayout::kSurfaceMark.in(line));
  race.distance = textOf(raceHeaderLayout::kDistance.in(line));
  race.classCode = textOf(raceHeaderLayout::kClassCode.in(line));
  race.name = textOf(raceHeaderLayout::kRaceName.in(line));
  std::string grade = textOf(raceHeaderLayout::kGradeText.in(line));
  // Full-width digits and letters become plain ones for these three grades; any other text passes
  // through unchanged.
  if (grade == "Ｇ１") grade = "G1";
  if (grade == "Ｇ２") grade = "G2";
  if (grade == "Ｇ３") grade = "G3";
  race.grade = grade;
  std::string_view hours = raceHeaderLayout::kPostHours.in(line);
  std::string_view minutes = raceHeaderLayout::kPostMinutes.in(line);
  if (!isBlank(hours)) race.postTime = toUtf8(std::string(hours) + ":" + std::string(minutes));
  return race;
}

// `lines` must hold at least one line. The first carries the runner's own fields, and each of the
// first three ends up as one past race.
Runner runnerOf(const std::vector<Text>& lines) {
  Runner runner;
  std::string_view line = lines[0];
  runner.bracket = textOf(runnerLineLayout::kBracketNumber.in(line));
  // The number is kept in two forms: the text is compared with the probability rows, the int with
  // marks and payouts.
  runner.horseNumber = std::string(runnerLineLayout::kHorseNumber.in(line));
  // 0 stands for a number that cannot be read.
  runner.number = numberIn(runner.horseNumber).value_or(0);
  runner.name = textOf(runnerLineLayout::kHorseName.in(line));
  runner.jockey = textOf(runnerLineLayout::kJockey.in(line));
  for (std::size_t k = 0; k < 3 && k < lines.size(); ++k) runner.past[k] = readPastBlock(lines[k]);
  if (lines.size() > 1) runner.classCode = textOf(secondLineLayout::kClassCode.in(lines[1]));
  return runner;
}

// The block's runners in the order of the evaluation's ranking, with the
// picks and finishing positions.
Race rankedRace(const SheetBlock& block, const RaceEvaluation& e) {
  Race race = readRaceHeader(block.headerLine);
  for (const RunnerResult& row : e.ranking) {
    // `place` is the runner's index in the sheet's block, not a finishing position.
    Runner runner = runnerOf(block.runners[static_cast<std::size_t>(row.place)].lines);
    // Taken before the push, so the first runner of the ranking gets rank 1.
    runner.rank = static_cast<int>(race.runners.size()) + 1;
    if (row.finish > 0) runner.finish = row.finish;
    race.hasIndices = race.hasIndices || runner.past[0].index.has_value();
    race.runners.push_back(runner);
  }
  // topRank is an index into the ranking, and it fits race.runners because the loop above filled
  // that in the same order. A negative value means no top pick.
  if (e.topRank >= 0) race.runners[static_cast<std::size_t>(e.topRank)].top = true;
  for (std::size_t k = 0; k < race.combinations.size(); ++k) {
    Pair& pair = race.combinations[k];
    // Both numbers are ranking indices as well, negative where a combination has no such runner.
    std::tie(pair.first, pair.second) = e.combinationRanks[k];
    for (int i : {pair.first, pair.second})
      if (i >= 0) race.runners[static_cast<std::size_t>(i)].inCombination = true;
  }
  // Wider than `evaluated`: a single known finishing position is enough, even when the outcome is
  // neither of these two.
  race.hasResult = e.outcome == RaceOutcome::kEvaluated || e.outcome == RaceOutcome::kNoWinner ||
                   std::any_of(race.runners.begin(), race.runners.end(),
                               [](const Runner& r) { return r.finish.has_value(); });
  race.evaluated = e.outcome == RaceOutcome::kEvaluated;
  race.noWinner = e.outcome == RaceOutcome::kNoWinner;
  race.topWon = e.outcome == RaceOutcome::kEvaluated && e.topPickFinish == 1;
  race.pairHit = e.outcome == RaceOutcome::kEvaluated && e.pairHit;
  if (race.pairHit) {
    auto finishOf = [&](int i) {
      // 0 covers both a missing runner and an unknown finish, and can never pass the test below.
      return i < 0 ? 0 : race.runners[static_cast<std::size_t>(i)].finish.value_or(0);
    };
    // The combination of the first two home: a winner with a second, or two
    // winners of a dead heat.
    for (Pair& p : race.combinations) {
      int a = finishOf(p.first), b = finishOf(p.second);
      // 1 and 2 hit, and so do 1 and 1. 2 and 2 fail on the minimum, 1 and 3 on the maximum, 0 and
      // 1 on the minimum.
      p.hit = std::min(a, b) == 1 && std::max(a, b) <= 2;
    }
  }
  return race;
}

}  // namespace

RaceDay readRaceDay(std::string_view sheetName, const std::vector<std::string>& sheetLines,
                    const SheetEvaluation& evaluation) {
  RaceDay day;
  // A sheet without a second line is read with an empty header, which leaves the meeting to what
  // its name can tell.
  day.meeting = readMeeting(
      sheetName, sheetLines.size() > kMeetingHeaderLine ? sheetLines[kMeetingHeaderLine] : "");
  day.bettingFileUsed = evaluation.bettingFileUsed;
  day.bettingFileIgnored = evaluation.bettingFileIgnored;
  day.resultsFound = evaluation.day == DayStatus::kResults;

  // The k-th block of the sheet is the evaluation's k-th race.
  const std::vector<SheetBlock> blocks = readSheetBlocks(sheetLines);
  // A block without runners is skipped, but `i` still moves on, so later blocks keep their own
  // evaluation.
  for (std::size_t i = 0; i < blocks.size() && i < evaluation.races.size(); ++i)
    if (!blocks[i].runners.empty()) day.races.push_back(rankedRace(blocks[i], evaluation.races[i]));

  std::set<std::string> onSheet;
  for (const Race& race : day.races) onSheet.insert(race.raceNumber);
  // The races of the day that the sheet leaves out: those of the results
  // when the day has any, else only the gaps before the sheet's last race.
  const std::optional<MeetingCode> code = MeetingCode::parse(evaluation.meetingCode);
  // A meeting code that does not parse leaves course and date empty.
  const Text course = code ? code->courseCode() : "";
  const Text date = code ? Text(code->monthDay()) : "";
  bool dayInResults =
      std::any_of(day.races.begin(), day.races.end(), [](const Race& r) { return r.hasResult; });
  std::set<std::string> missing;
  for (const UnmatchedRecord& u : evaluation.unmatched) {
    if (u.courseCode != course || u.raceDate != date || isBlank(u.raceNumber)) continue;
    // Set even for a race that is on the sheet: one record of this day shows that the results
    // cover it, and the guess from gaps is then not needed.
    dayInResults = true;
    std::string number = toUtf8(u.raceNumber);
    // The set lets a race in once, though it may have a record for each of its runners.
    if (!onSheet.contains(number) && missing.insert(number).second)
      day.missing.push_back(MissingRace{number, u.isJumpRace()});
  }
  if (!dayInResults) {
    // With races 1, 2 and 5 on the sheet, 3 and 4 are listed. Nothing is assumed about races after
    // 5.
    std::set<int> numbers;
    for (const Race& race : day.races)
      if (auto n = numberIn(race.raceNumber)) numbers.insert(*n);
    // An empty set has no last element to read.
    if (!numbers.empty())
      for (int n = 1; n < *numbers.rbegin(); ++n)
        if (!numbers.contains(n)) day.missing.push_back(MissingRace{twoDigits(n), false});
  }
  // Numbers from the results arrive in the order of their records. The comparison is by text,
  // which suits two-digit numbers: "09" comes before "10".
  std::sort(day.missing.begin(), day.missing.end(),
            [](const MissingRace& a, const MissingRace& b) { return a.raceNumber < b.raceNumber; });
  return day;
}

// Evaluates the sheet first, then leaves the rest to the overload above.
RaceDay readRaceDay(std::string_view sheetName, const std::vector<std::string>& sheetLines,
                    const std::optional<std::vector<std::string>>& bettingLines,
                    const DayResults& results) {
  return readRaceDay(sheetName, sheetLines,
                     evaluateSheet(sheetName, sheetLines, bettingLines, results));
}

void attachMarks(RaceDay& day, const DayMarks& marks) {
  // Without marks the day stays untouched. Otherwise every runner's mark is overwritten.
  if (!marks.found) return;
  day.marksFound = true;
  for (Race& race : day.races)
    for (Runner& runner : race.runners)
      runner.userMark = std::string(marks.markOf(race.raceNumber, runner.number));
}

void attachProbabilities(RaceDay& day, std::string_view probabilityFile) {
  std::string error;
  const std::string& name = day.meeting.sheetName;
  // The code from the sheet's name goes to the parser along with the text, tying the file to this
  // meeting.
  const std::string code = meetingCodeOfSheet(name);
  std::optional<std::vector<ProbabilityRow>> rows =
      parseProbabilityFile(probabilityFile, &error, code);
  if (!rows) return;
  for (Race& race : day.races)
    for (Runner& runner : race.runners)
      for (const ProbabilityRow& row : *rows) {
        // Both are compared as text, so "07" does not match "7". Runners without a row keep their
        // fields unset.
        if (row.race != race.raceNumber || row.horseNumber != runner.horseNumber) continue;
        runner.probability = row.probability;
        runner.fairOdds = row.fairOdds;
        runner.modelTop = row.modelRank == 1;
        runner.market = row.marketProbability;
        runner.blend = row.blendProbability;
        runner.expectedValue = row.expectedValue;
        // Set on a match, not on a successful parse: a file that names none of these runners
        // leaves it as it was.
        day.hasProbabilities = true;
        // One matched row with a market probability is enough for the whole day.
        day.hasMarket = day.hasMarket || row.marketProbability.has_value();
      }
}

}  // namespace tavi::report
