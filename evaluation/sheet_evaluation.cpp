/*
 * Turns a sheet's lines, optional betting lines and a day's results into one evaluation per race
 * block. The line-based evaluateSheet splits the sheet into blocks, decides once for the whole
 * sheet whether the betting lines are usable, and gives each results record to at most one race.
 * evaluateRace then ranks a block, reads the picks and scores them. Picks, winners and pairs are
 * compared as indices into the ranking, so the ranking must stand before picks or finishes are
 * looked up. The overloads that take a drive load the input and pass it on.
 */
#include "evaluation/sheet_evaluation.h"

#include <algorithm>

#include "betting/race_line.h"
#include "betting/race_ranking.h"
#include "common/file_table.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text.h"
#include "results/result_record.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_reader.h"

namespace tavi {

namespace {

// Each readLines call builds its own FileTable, so the sheet and the betting file can share this
// file number.
constexpr int kReadFile = 1;

// The mark is compared as bytes, so both characters go through sj first; being static, they are
// built once. Any other mark gives kUnknown, not an error.
RaceSurface surfaceOfMark(std::string_view mark) {
  static const Text turf = sj("芝");
  static const Text dirt = sj("ダ");
  if (mark == turf) return RaceSurface::kTurf;
  if (mark == dirt) return RaceSurface::kDirt;
  return RaceSurface::kUnknown;
}

// Tells a printed index from a mark. A byte test is enough on Shift-JIS text, because the second
// byte of a two-byte character is 0x40 or higher and cannot look like an ASCII digit.
bool hasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The horse number as a number, the index of its runner block; 0 for none.
int horseNumberValue(std::string_view horseNumber) {
  real value = textValue(horseNumber);
  // The result is used as a block index into the record, so a number beyond kRunnerCount counts as
  // none instead of reaching past the last block.
  if (!(value >= 1 && value <= jvResult::kRunnerCount)) return 0;
  return static_cast<int>(value);
}

// Reads the finishing position from the runner block the horse number selects: "07" reads block 7.
// A blank number, an empty record or a position outside 1 to kRunnerCount all give 0, which
// callers take as no finish.
int finishOf(std::string_view record, std::string_view horseNumber) {
  int k = horseNumberValue(horseNumber);
  if (k == 0 || record.empty()) return 0;
  real finish = textValue(jvResult::inRunner(k, jvResultRunner::kFinishPosition).in(record));
  if (!(finish >= 1 && finish <= jvResult::kRunnerCount)) return 0;
  return static_cast<int>(finish);
}

// The ranking as rows, each with the runner line of its place.
std::vector<RunnerResult> rankingRows(const SheetBlock& block, const RunnerTable& ranked) {
  std::vector<RunnerResult> rows;
  for (std::size_t i = 0; i < block.runners.size(); ++i) {
    // `ranked` runs in rank order while block.runners keeps sheet order, and entry.place links the
    // two: if ranked[0].place is 4, the first row takes its name and index text from runners[4].
    // The table must therefore come from this same block.
    const RankedRunner& entry = ranked[i];
    const Text& line = block.runners[static_cast<std::size_t>(entry.place)].line();
    RunnerResult row;
    row.place = entry.place;
    row.horseNumber = entry.horseNumber;
    row.latestIndex = entry.latestIndex;
    row.tieValue = entry.tieValue;
    row.horseName = Text(runnerLineLayout::kHorseName.in(line));
    row.hasIndex = hasDigit(runnerLineLayout::kSpeedIndexNumber.in(line));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The index in `rows` of the first runner the race line's number names; -1
// for none.
int rankShown(const std::vector<RunnerResult>& rows, std::string_view shown) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (showsHorseNumber(shown, rows[i].horseNumber)) return static_cast<int>(i);
  return -1;
}

// The pairs of the first two home among the sheet's runners (indices into
// `rows`): every pair of a dead heat for first, else the winner with each
// runner of the next place.
std::vector<std::pair<std::size_t, std::size_t>> firstTwoHome(
    const std::vector<RunnerResult>& rows) {
  std::vector<std::size_t> winners;
  int nextPlace = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].finish == 1) winners.push_back(i);
    // Keeps the smallest finish above 1, not 2 itself. If the second horse home is not in the
    // block, the third takes its role; after finishes 1, 2, 2 both seconds are paired with the
    // winner.
    if (rows[i].finish > 1 && (nextPlace == 0 || rows[i].finish < nextPlace))
      nextPlace = rows[i].finish;
  }
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  // With a dead heat for first the next place no longer matters: two winners give one pair, three
  // give three. A lone winner with no other finisher gives no pair.
  if (winners.size() >= 2) {
    for (std::size_t a = 0; a < winners.size(); ++a)
      for (std::size_t b = a + 1; b < winners.size(); ++b)
        pairs.emplace_back(winners[a], winners[b]);
  } else if (winners.size() == 1 && nextPlace != 0) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].finish == nextPlace) pairs.emplace_back(winners[0], i);
  }
  return pairs;
}

// Example: 10 runners, one winner, three placed and one pair give win 0.1, firstThree 0.3, pair
// 6/45 = 0.133 and winnerRank 5.5.
RandomRates randomRates(const std::vector<RunnerResult>& rows, std::size_t pairs) {
  RandomRates rates;
  const double n = static_cast<double>(rows.size());
  // An empty field leaves all rates at 0 and avoids the divisions by n below.
  if (rows.empty()) return rates;
  int winners = 0;
  int placed = 0;
  for (const RunnerResult& row : rows) {
    winners += row.finish == 1;
    placed += row.finish >= 1 && row.finish <= 3;
  }
  rates.win = std::min(1.0, winners / n);
  rates.firstThree = std::min(1.0, placed / n);
  const double allPairs = n * (n - 1) / 2;
  // The 6 is the number of combinations on a race line. Small fields need the cap: three runners
  // have only 3 pairs, and 6/3 would exceed 1. A single runner has no pairs, so the rate is 0.
  rates.pair = allPairs > 0 ? std::min(1.0, 6.0 * static_cast<double>(pairs) / allPairs) : 0;
  rates.winnerRank = (n + 1) / 2;
  return rates;
}

// `bettingLine` is the betting file's line of the race, nullptr for none.
RaceEvaluation evaluateRace(const SheetBlock& block, const Text* bettingLine,
                            const std::string* record) {
  RaceEvaluation e;
  e.raceNumber = Text(raceHeaderLayout::kRaceNumber.in(block.headerLine));
  e.surface = surfaceOfMark(raceHeaderLayout::kSurfaceMark.in(block.headerLine));
  e.classCode = Text(raceHeaderLayout::kClassCode.in(block.headerLine));
  e.fieldSize = static_cast<int>(block.runners.size());

  RunnerTable ranked = runnerTableOf(block);
  rankRunners(ranked, e.fieldSize);
  e.ranking = rankingRows(block, ranked);
  e.margin = ranked[0].latestIndex - ranked[1].latestIndex;
  // Both sources pass through readRaceLine below, so picks are parsed alike whether the line was
  // read or made here.
  e.bettingLine = bettingLine ? *bettingLine : raceLine(block.raceNumberText, ranked, e.fieldSize);
  const RaceLinePicks picks = readRaceLine(e.bettingLine, e.fieldSize);
  // A top pick the block does not hold keeps the number as the line shows it.
  e.topPick = picks.topHorseNumber;
  // A number that is blank or out of range is not looked up, so topRank keeps its -1.
  if (horseNumberValue(e.topPick) != 0) e.topRank = rankShown(e.ranking, e.topPick);
  // Takes over the sheet's own spelling of the number, so topPick is written like the ranking's
  // horse numbers.
  if (e.topRank >= 0) e.topPick = e.ranking[static_cast<std::size_t>(e.topRank)].horseNumber;
  for (std::size_t k = 0; k < picks.cells.size(); ++k)
    e.combinationRanks[k] = {rankShown(e.ranking, picks.cells[k].first),
                             rankShown(e.ranking, picks.cells[k].second)};

  // Decided before the record is looked at: a race without any index is kUnranked even when its
  // result is missing or names no winner.
  const bool anyIndex = rankedBySpeedIndex(e);
  if (record == nullptr) {
    e.outcome = anyIndex ? RaceOutcome::kNoResult : RaceOutcome::kUnranked;
    return e;
  }
  for (RunnerResult& row : e.ranking) row.finish = finishOf(*record, row.horseNumber);
  // The ranking is best first, so the first row with finish 1 is the best-ranked winner: dead-heat
  // winners at ranks 2 and 5 give 2.
  for (std::size_t i = 0; i < e.ranking.size(); ++i) {
    if (e.ranking[i].finish == 1) {
      e.winnerRank = static_cast<int>(i) + 1;
      break;
    }
  }
  if (!anyIndex) {
    e.outcome = RaceOutcome::kUnranked;
    return e;
  }
  if (e.winnerRank == 0) {
    e.outcome = RaceOutcome::kNoWinner;
    return e;
  }
  e.outcome = RaceOutcome::kEvaluated;
  // Looked up by number in the record, not through topRank, so it also works for a pick the block
  // does not hold.
  e.topPickFinish = finishOf(*record, e.topPick);

  const auto pairs = firstTwoHome(e.ranking);
  for (const auto& [a, b] : pairs) {
    const int first = static_cast<int>(a), second = static_cast<int>(b);
    // Order within a combination does not count: first two home at indices 2 and 0 are hit by (0,
    // 2) and by (2, 0). A -1 for a missing runner matches nothing, since the indices in `pairs`
    // start at 0.
    for (const auto& [x, y] : e.combinationRanks)
      e.pairHit = e.pairHit || (x == first && y == second) || (x == second && y == first);
  }
  e.random = randomRates(e.ranking, pairs.size());
  return e;
}

// The betting file's race lines when they are the sheet's races, one for one
// and with the same race numbers; else nothing.
std::optional<std::vector<Text>> matchingRaceLines(const std::vector<Text>& bettingLines,
                                                   const std::vector<SheetBlock>& races) {
  // Opening separator, meeting header, separator; a closing separator.
  constexpr std::size_t kOpening = 3;
  // The count is checked first because the iterators below rely on it: 12 races need exactly 16
  // lines. Past this point lines[i] belongs to races[i].
  if (bettingLines.size() != kOpening + races.size() + 1) return std::nullopt;
  std::vector<Text> lines(bettingLines.begin() + kOpening, bettingLines.end() - 1);
  for (std::size_t i = 0; i < races.size(); ++i) {
    // One differing number rejects the whole file, so picks from the betting file and computed
    // picks are never mixed within a sheet.
    if (bettingRaceLineLayout::kRaceNumberText.in(lines[i]) !=
        withoutLeadingZero(races[i].raceNumberText))
      return std::nullopt;
  }
  return lines;
}

std::vector<Text> readLines(const Drive& drive, const std::string& path) {
  FileTable files(drive);
  return files.readLines(kReadFile, path);
}

}  // namespace

bool rankedBySpeedIndex(const RaceEvaluation& race) {
  return std::any_of(race.ranking.begin(), race.ranking.end(),
                     [](const RunnerResult& r) { return r.hasIndex; });
}

SheetEvaluation evaluateSheet(std::string_view sheetName, const std::vector<Text>& sheetLines,
                              const std::optional<std::vector<Text>>& bettingLines,
                              const DayResults& results) {
  SheetEvaluation sheet;
  sheet.sheetName = Text(sheetName);
  sheet.meetingCode = meetingCodeOfSheet(sheetName);
  sheet.day = !results.archiveFound ? DayStatus::kNoArchive
              : !results.hasResults ? DayStatus::kNoResultsFile
                                    : DayStatus::kResults;
  sheet.resultsCutShort = results.cutShort;

  const std::vector<SheetBlock> races = readSheetBlocks(sheetLines);

  std::optional<std::vector<Text>> raceLines;
  if (bettingLines) {
    raceLines = matchingRaceLines(*bettingLines, races);
    sheet.bettingFileUsed = raceLines.has_value();
    sheet.bettingFileIgnored = !raceLines.has_value();
  }

  // A record belongs to the first race of the sheet with its course, year,
  // date and race number; every record is used once. A sheet whose name
  // gives no meeting code has no race of any record.
  const std::optional<MeetingCode> code = MeetingCode::parse(sheet.meetingCode);
  const Text course = code ? code->courseCode() : "";
  const Text year = code ? Text(code->year()) : "";
  const Text raceDate = code ? Text(code->monthDay()) : "";
  // Points into results.records, parallel to `races`; nullptr marks a race still without a record.
  std::vector<const std::string*> recordOf(races.size(), nullptr);
  for (const std::string& record : results.records) {
    std::string_view number = jvResult::kRaceNumber.in(record);
    bool sameDay = code && jvResult::kCourseCode.in(record) == course &&
                   jvResult::kYear.in(record) == year && jvResult::kRaceDate.in(record) == raceDate;
    bool matched = false;
    for (std::size_t i = 0; sameDay && i < races.size() && !matched; ++i) {
      // A race that already has its record is passed over, so a second record with the same number
      // goes to a later race of that number or ends up in `unmatched`.
      if (recordOf[i] != nullptr || number != raceHeaderLayout::kRaceNumber.in(races[i].headerLine))
        continue;
      recordOf[i] = &record;
      matched = true;
    }
    if (!matched) {
      sheet.unmatched.push_back({Text(jvResult::kCourseCode.in(record)),
                                 Text(jvResult::kRaceDate.in(record)), Text(number),
                                 Text(jvResult::kRaceTypeCode.in(record))});
    }
  }

  for (std::size_t i = 0; i < races.size(); ++i) {
    RaceEvaluation race =
        evaluateRace(races[i], raceLines ? &(*raceLines)[i] : nullptr, recordOf[i]);
    // evaluateRace sees only the block, so the fields that come from the sheet's name are filled
    // in here.
    race.meetingCode = sheet.meetingCode;
    race.date = code ? Text(code->date()) : "";
    race.courseCode = course;
    sheet.races.push_back(std::move(race));
  }
  return sheet;
}

SheetEvaluation evaluateSheet(const Drive& drive, std::string_view sheetName) {
  std::vector<Text> sheetLines = readLines(drive, sheetPath(sheetName));
  std::optional<std::vector<Text>> bettingLines;
  const std::string betting = bettingPath(sheetName);
  // Existence is tested first so that an absent file stays nullopt; an existing file that does not
  // match sets bettingFileIgnored instead.
  if (drive.hasFile(betting)) bettingLines = readLines(drive, betting);
  DayResults results = readDayResults(drive, meetingCodeOfSheet(sheetName));
  return evaluateSheet(sheetName, sheetLines, bettingLines, results);
}

// `results` should be those of the sheet's own day: records of another day match no race and are
// listed as unmatched.
SheetEvaluation evaluateSheet(const Drive& drive, std::string_view sheetName,
                              const DayResults& results) {
  std::vector<Text> sheetLines = readLines(drive, sheetPath(sheetName));
  std::optional<std::vector<Text>> bettingLines;
  const std::string betting = bettingPath(sheetName);
  if (drive.hasFile(betting)) bettingLines = readLines(drive, betting);
  return evaluateSheet(sheetName, sheetLines, bettingLines, results);
}

}  // namespace tavi
