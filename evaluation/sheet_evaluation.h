// How one prediction sheet fared against its own day's results. The races
// are read and ranked exactly as the betting calculator reads and ranks them
// (sheet/sheet_reader.h, betting/race_ranking.h); the top pick and the six
// combinations come from the betting file when it matches the sheet's races,
// else from the race line the betting calculator would write, and are read
// back through the race line's own reader (betting/race_line.h). The results
// are the day's JRA#SEI1.DAT records: runner block k of a record is horse
// number k, and a record belongs to a race of the sheet by its course, year,
// date and race number (key bytes 7 and 8). Nothing is written anywhere.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/drive.h"
#include "common/numbers.h"
#include "results/day_results.h"

namespace tavi {

enum class RaceSurface { kTurf, kDirt, kUnknown };

/// What became of a race block of the sheet. Only kEvaluated races enter the
/// figures; the others are counted and listed, never taken as misses.
enum class RaceOutcome {
  kEvaluated,
  kNoResult,  // no results record of the day has the race's number
  kNoWinner,  // the record gives none of the sheet's runners the first place
  kUnranked,  // no runner line, or no runner with a speed index to rank by
};

/// One runner of a race, in the order of the ranking.
struct RunnerResult {
  int place = 0;     // the runner's place in the sheet block (SheetBlock::runners)
  Text horseNumber;  // as on the sheet ("07")
  Text horseName;    // Shift-JIS, as on the sheet (18 bytes)
  real latestIndex = 0;
  real tieValue = 0;      // the figure the ranking breaks ties by (999 for none)
  bool hasIndex = false;  // the sheet shows a speed index, not a mark, for it
  int finish = 0;         // finishing position; 0 when the results give none
};

/// What a random pick would have hit in the same race.
struct RandomRates {
  double win = 0;         // winners / field (1/n without a dead heat)
  double firstThree = 0;  // runners placed first to third / field (3/n), at most 1
  double pair = 0;        // 6 x pairs of the first two home / (n(n-1)/2), at most 1
  double winnerRank = 0;  // (n + 1) / 2
};

struct RaceEvaluation {
  Text meetingCode;  // "9505075", from the sheet's name
  Text date;         // "950507": year, month and day of the meeting code
  Text courseCode;   // "05"
  Text raceNumber;   // "01", from the race header line
  RaceSurface surface = RaceSurface::kUnknown;
  Text classCode;     // "A4", or two spaces
  int fieldSize = 0;  // the runners of the block the ranking ranks
  RaceOutcome outcome = RaceOutcome::kNoResult;
  std::vector<RunnerResult> ranking;  // best first
  /// The race line the picks are read from: the betting file's, else the one
  /// the betting calculator writes for this ranking.
  Text bettingLine;
  Text topPick;  // horse number of the top pick as on the sheet ("07")
  /// The top pick and the two runners of each combination as indices into
  /// `ranking`: the first runner the race line's number names, -1 for none
  /// (a blank number, a race of fewer runners, a number not in the block).
  int topRank = -1;
  std::array<std::pair<int, int>, 6> combinationRanks{
      {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
  int topPickFinish = 0;  // 0 when the results give none
  bool pairHit = false;   // the first two home are one of the six combinations
  int winnerRank = 0;     // 1-based rank of the best-ranked winner; 0 when none
  real margin = 0;        // index of the top runner minus that of the second
  RandomRates random;
};

/// True when the sheet ranks the race by speed index: a runner shows one.
/// A race whose every runner shows a mark (未) has no ranks and no picks,
/// for the evaluation, the database and the tallies alike.
bool rankedBySpeedIndex(const RaceEvaluation& race);

/// A results record of the day that belongs to no race of the sheet: a race
/// the sheet leaves out (jump races among them), a blank race number, or a
/// record of another course or date.
struct UnmatchedRecord {
  Text courseCode;
  Text raceDate;  // MMDD
  Text raceNumber;
  Text raceTypeCode;  // "18" and up is a jump race
  bool isJumpRace() const { return raceTypeCode >= "18"; }
};

enum class DayStatus {
  kResults,        // the day's archive holds a good results file
  kNoArchive,      // \JRA-VAN\<code>.LZH is missing or no LHA archive
  kNoResultsFile,  // the archive has no good JRA#SEI1.DAT
};

struct SheetEvaluation {
  Text sheetName;    // "H9505075"
  Text meetingCode;  // "9505075"
  DayStatus day = DayStatus::kNoArchive;
  bool resultsCutShort = false;            // the results file ends inside a record
  bool bettingFileUsed = false;            // the picks come from the betting file
  bool bettingFileIgnored = false;         // it exists but its races are not the sheet's
  std::vector<RaceEvaluation> races;       // every race block, in sheet order
  std::vector<UnmatchedRecord> unmatched;  // in file order
};

/// Evaluates the sheet `sheetName` (its lines as read, CR LF removed) with
/// its betting file's lines (nullopt when there is none) against the day's
/// results. The meeting code is bytes 2 to 8 of the name.
SheetEvaluation evaluateSheet(std::string_view sheetName, const std::vector<Text>& sheetLines,
                              const std::optional<std::vector<Text>>& bettingLines,
                              const DayResults& results);

/// Reads \TAVI\DATA\<sheetName>.DAT, its betting file when it exists and the
/// results of its day from the day's archive (the work directory stays as it
/// is). Throws RunError 53 when the sheet does not exist.
SheetEvaluation evaluateSheet(const Drive& drive, std::string_view sheetName);
/// As above, with the day's results read already.
SheetEvaluation evaluateSheet(const Drive& drive, std::string_view sheetName,
                              const DayResults& results);

}  // namespace tavi
