// How the model's likeliest combinations fared: for each bet of the C files
// (place, wide, exacta, trio, trifecta), over the races the evaluation
// judges whose C file gives the bet, the likeliest combination's
// probability summed (what it predicts to hit) against how often the
// finish made it (calibration), and 100 yen on it in every race whose
// payouts file pays that bet, against what the payouts returned.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/bootstrap.h"
#include "common/csv.h"
#include "common/drive.h"
#include "common/json_writer.h"
#include "evaluation/sheet_evaluation.h"

namespace tavi {

struct BetTypeFigures {
  std::string bet;  // "place", "wide", "exacta", "trio", "trifecta"
  // model.combinations.<bet>
  int races = 0;         // judged races with a likeliest combination of the bet
  double predicted = 0;  // the sum of its probability over them
  int hits = 0;          // races whose finish made it
  // returns.by_bet_type.<bet>: 100 yen on it where the day's payouts pay the bet
  int tickets = 0;
  long long stake = 0;
  long long payout = 0;
  int paidHits = 0;                  // tickets that paid
  int returnRaces = 0;               // the judged races with a likeliest combination (as `races`)
  std::optional<Interval> returnCi;  // 95 % bootstrap interval of payout / stake
};

/// The likeliest combination of a bet in one judged race.
struct RaceCombination {
  std::string combination;  // as the C file writes it
  double probability = 0;
  bool hit = false;               // the finish made it
  std::optional<long long> paid;  // what 100 yen on it returned; none: the bet not paid
};

struct CombinationFigures {
  std::vector<BetTypeFigures> bets;  // in the order above; empty without a C file
  int daysWithCombinations = 0;
  /// By meeting code and race, by bet.
  std::map<std::pair<std::string, std::string>, std::map<std::string, RaceCombination>> races;
};

/// Whether the finish of `race` makes the combination of `bet` (the C
/// file's text, "07-03-11"): each horse in a place it can hold, a dead heat
/// holding every place it shares; place within the places paid of the field.
bool finishMakes(const RaceEvaluation& race, std::string_view bet, std::string_view combination);

/// Reads the C files and the payouts files of the sheets' days and judges
/// the likeliest combination of each bet in each judged race. A C file that
/// does not read, or names another day, is skipped as if it were not there.
CombinationFigures judgeCombinations(const Drive& drive,
                                     const std::vector<SheetEvaluation>& sheets);

/// The columns each CSV row of a race gains: for each bet,
/// <bet>_combination, <bet>_probability, <bet>_hit and <bet>_paid.
void writeCombinationsCsvHeader(CsvWriter& csv);
/// Their values for the race (empty where it has none).
void writeCombinationsCsvFields(CsvWriter& csv, const CombinationFigures& figures,
                                std::string_view meetingCode, std::string_view race);

/// The "combinations" section of the table; empty without races.
std::string combinationsTable(const CombinationFigures& figures, const std::string& payoutsWords);
/// The object of model.combinations: one object a bet.
void writeCombinationsJson(JsonWriter& json, const CombinationFigures& figures);
/// The object of returns.by_bet_type: one object a bet.
void writeBetTypeReturnsJson(JsonWriter& json, const CombinationFigures& figures);

}  // namespace tavi
