// How the model's likeliest combinations fared: for each bet of the C files
// (place, wide, exacta, trio, trifecta), over the races the evaluation
// judges whose C file gives the bet, the likeliest combination's
// probability summed (what it predicts to hit) against how often the
// finish made it (calibration), and 100 yen on it in every race whose
// payouts file pays that bet, against what the payouts returned.
#pragma once

#include <string>
#include <vector>

#include "common/bootstrap.h"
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

struct CombinationFigures {
  std::vector<BetTypeFigures> bets;  // in the order above; empty without a C file
  int daysWithCombinations = 0;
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

/// The "combinations" section of the table; empty without races.
std::string combinationsTable(const CombinationFigures& figures);
/// The object of model.combinations: one object a bet.
void writeCombinationsJson(JsonWriter& json, const CombinationFigures& figures);
/// The object of returns.by_bet_type: one object a bet.
void writeBetTypeReturnsJson(JsonWriter& json, const CombinationFigures& figures);

}  // namespace tavi
