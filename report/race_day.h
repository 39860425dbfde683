// A prediction sheet read back for its report page: the meeting, each race
// block with all its runners' lines, put in the order, picks and results of
// the sheet's evaluation (evaluation/sheet_evaluation.h): ranked as the
// betting calculator ranks, the top runner and six combinations of the
// betting file when it matches the sheet (else the race line the calculator
// would write), and the finishing positions of the day's results. Texts are
// UTF-8 (a byte that is no Shift-JIS becomes U+FFFD), trimmed of the
// sheet's padding; nothing here is HTML.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/sheet_evaluation.h"
#include "marks/marks_file.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"

namespace tavi::report {

/// A past race as the sheet shows it in a past-race block.
struct PastRace {
  bool shown = false;          // the block names a race (its summary is not blank)
  std::string tag;             // "[09]": the finishing position the data gives
  std::optional<int> index;    // the speed index; none for the marks
  std::string indexMark;       // "未" (no standard time) or "休" (no time), else empty
  std::string surface;         // 芝 or ダ, from the index's surface letter
  std::string figure;          // "(428)": the body weight the data gives
  std::optional<int> variant;  // "<  14>": the track variant in tenths
  int month = 0, day = 0;      // of the race
  std::string course;          // course name, or the code when it names none
  std::string track;           // 芝, 芝外 or ダ from the surface tag
  std::string distance;        // metres
  std::string time;            // "2:37.8", empty when blank
};

struct Runner {
  std::string bracket;      // 枠
  std::string horseNumber;  // the sheet's bytes ("01"), for matching; shown as `number`
  int number = 0;           // its value
  std::string name;
  std::string jockey;
  std::string classCode;  // of today's race, from the second runner line
  std::array<PastRace, 3> past;
  int rank = 0;      // 1-based position in the betting order
  bool top = false;  // the betting file's top runner
  bool inCombination = false;
  std::optional<int> finish;  // finishing position when the results have one
  // The model's, when the day has a P file.
  std::optional<double> probability;
  double fairOdds = 0;
  bool modelTop = false;  // model_rank 1
  // With the day's odds before the start: the market's and the blend's
  // probability and the blend's expected value of 100 yen to win.
  std::optional<double> market, blend, expectedValue;
  long long oddsYen = -1;  // final win odds as the yen of 100 (payouts file); -1 for none
  int popularity = 0;      // 0 for none
  std::string userMark;    // the user's mark of the marks file ("◎"), empty for none
};

/// A combination as runner indices into Race::runners; -1 for a position
/// beyond the race's runners (a race of fewer than six).
struct Pair {
  int first = -1, second = -1;
  bool hit = false;  // the first two home, in either order
};

/// The model's likeliest combination of a bet (rank 1 of the C file).
struct LikeliestCombination {
  std::string bet;          // "place", "wide", "exacta", "trio", "trifecta"
  std::string combination;  // as the file writes it: "07-03-11"
  double probability = 0;
};

struct Race {
  std::string raceNumber;  // "01"
  std::string surface;     // 芝 or ダ
  std::string distance;
  std::string classCode;
  std::string name;
  std::string grade;            // "G1", "G2", "G3" or empty
  std::string postTime;         // "10:00"
  std::vector<Runner> runners;  // in the betting order
  std::array<Pair, 6> combinations;
  bool hasIndices = false;  // some runner has an index for its latest race
  // Results of the race, when the day's results hold it.
  bool hasResult = false;
  bool evaluated = false;  // counted in the evaluation's figures (a winner, indices)
  bool noWinner = false;   // the results name no winner among the runners
  bool topWon = false;
  bool pairHit = false;
  std::vector<PayoutRow> payouts;  // the paid rows of the day's payouts file, in file order
  std::vector<LikeliestCombination> likeliest;  // of the day's C file, in its order of bets
};

/// A race of the day that has no block on the sheet.
struct MissingRace {
  std::string raceNumber;
  bool jump = false;  // known from the results to be a jump race
};

struct Meeting {
  std::string sheetName;  // "H9505075"
  std::string course;     // "東京", empty when the header names none
  int year = 0;           // 1995; 0 when the header gives none
  int month = 0, day = 0;
  int meetingNumber = 0;  // 1回
  int meetingDay = 0;     // 2日目
  std::string weekday;    // 日 to 土, empty without a full date
};

struct RaceDay {
  Meeting meeting;
  std::vector<Race> races;
  std::vector<MissingRace> missing;
  bool bettingFileUsed = false;     // the picks come from the betting file
  bool bettingFileIgnored = false;  // there is one, but its races are not the sheet's
  bool resultsFound = false;        // the day's archive holds its results
  bool hasProbabilities = false;    // a P file gave some runner a probability
  bool hasMarket = false;           // and a market probability
  bool payoutsFound = false;        // the day has a payouts file (race_payouts.h)
  bool samplePayouts = false;       // that file is the sample's market's
  bool marksFound = false;          // the day has a marks file (marks/marks_file.h)
};

/// Gives the runners of `day` the user's marks of the day's marks file.
void attachMarks(RaceDay& day, const DayMarks& marks);

/// Gives the runners of `day` the probabilities of the P file's text (the
/// rows of the same race and horse number); a text that does not read as a
/// P file gives none.
void attachProbabilities(RaceDay& day, std::string_view probabilityFile);

/// The sheet's lines (Shift-JIS, without line ends) with its evaluation,
/// made from the same lines.
RaceDay readRaceDay(std::string_view sheetName, const std::vector<std::string>& sheetLines,
                    const SheetEvaluation& evaluation);

/// The same, evaluating the lines against the betting file's lines
/// (nullopt for none) and the day's results.
RaceDay readRaceDay(std::string_view sheetName, const std::vector<std::string>& sheetLines,
                    const std::optional<std::vector<std::string>>& bettingLines,
                    const DayResults& results);

}  // namespace tavi::report
