// The two files of a day's win probabilities, beside its sheet in
// \TAVI\DATA\, and their one reader and one writer (the format is written
// down in docs/model.md):
//
//   P<meeting code>.CSV  one row per runner of every race of the sheet, in
//                        sheet order: meeting_code,race,horse_number,
//                        horse_name,probability,fair_odds,model_rank,sheet_rank,
//                        market_probability,blend_probability,expected_value
//                        (the last three empty where the race has no odds
//                        before the start or no blend is fitted yet)
//   Q<meeting code>.CSV  every race's six most likely pairs of the first two
//                        home in either order (Harville's formula):
//                        meeting_code,race,position,combination,probability
//
// UTF-8, a header line, LF line ends; a field holding a comma, a quote or a
// line end is quoted, quotes doubled. A race's written probabilities add up
// to exactly 1.000000 and none is below 0.000001, so the fair odds
// (1 / probability, one decimal) are at most 1000000.0: no NaN or infinity
// is ever written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi {

/// One runner as the model sees it before writing.
struct RunnerChance {
  std::string horseNumber;  // as on the sheet ("07")
  std::string horseName;    // UTF-8, without trailing spaces
  double probability = 0;   // > 0; a race's add up to 1
  int sheetRank = 0;        // 1-based position in the sheet's ranking
  // With the odds before the start (and a fitted blend): the market's
  // probability (1 / odds renormalised), the blend's, and the yen of those
  // odds. Negative probabilities: none.
  double market = -1;
  double blend = -1;
  long long yen = 0;
};

/// One race of the sheet, its runners in sheet order.
struct RaceChances {
  std::string race;  // as on the sheet ("01")
  std::vector<RunnerChance> runners;
};

/// A row of a P file.
struct ProbabilityRow {
  std::string meetingCode;
  std::string race;
  std::string horseNumber;
  std::string horseName;
  double probability = 0;
  double fairOdds = 0;
  int modelRank = 0;
  int sheetRank = 0;
  // Empty in the file (or a file of the eight columns before them): nullopt.
  std::optional<double> marketProbability;
  std::optional<double> blendProbability;
  std::optional<double> expectedValue;  // blend probability x yen / 100
};

/// A row of a Q file.
struct PairRow {
  std::string meetingCode;
  std::string race;
  int position = 0;         // 1 to 6
  std::string combination;  // "03-11", the smaller number first
  double probability = 0;
};

/// The probabilities of a race as written: micro-units (millionths) that add
/// up to 1,000,000, each at least 1, closest to `probabilities` (largest
/// remainders). REQUIRES: every probability is finite and not negative.
std::vector<long> writtenMicros(const std::vector<double>& probabilities);

/// The probability that runners a and b are the first two home, in either
/// order, by Harville's formula from the win probabilities.
double harvillePair(double a, double b);

std::string probabilityFileText(std::string_view meetingCode,
                                const std::vector<RaceChances>& races);
std::string pairFileText(std::string_view meetingCode, const std::vector<RaceChances>& races);

/// The rows of a P or Q file's text. A file that is not one (a wrong header,
/// a row of the wrong number of fields, a number that does not read or is
/// out of range) gives nullopt and `*error` names the line ("line 7: ...").
/// Given `meetingCode`, a row of another day's code makes the file not read
/// either (a P file copied under another day's name).
std::optional<std::vector<ProbabilityRow>> parseProbabilityFile(std::string_view text,
                                                                std::string* error,
                                                                std::string_view meetingCode = {});
std::optional<std::vector<PairRow>> parsePairFile(std::string_view text, std::string* error);

}  // namespace tavi
