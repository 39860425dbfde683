// The model's combinations of every race of a sheet: \TAVI\DATA\C<meeting
// code>.CSV beside the day's P and Q files, its one writer and one reader
// (the format is in docs/model.md):
//
//   meeting_code,race,bet,rank,combination,probability
//   9505075,01,place,1,07,0.712345        every runner, likeliest first
//   9505075,01,wide,1,03-07,0.301234      the ten likeliest of each bet
//   9505075,01,exacta,1,07-03,0.081234    in finishing order
//   9505075,01,trio,1,03-07-11,0.041234   smaller numbers first
//   9505075,01,trifecta,1,07-03-11,0.011234
//
// The chances of the places come from the win probabilities by a
// place-discounted Harville model (a power per place): the winner by the
// win probabilities p, the second among the runners left by p to the power
// of the second place's discount, the third by p to the third's. Discounts
// of 1 are Harville's formula, which rates the favourites too highly for
// the places behind the winner; the fitted discounts are below 1.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/probability_files.h"

namespace tavi {

/// The powers of the win probabilities for the second and the third place.
struct PlaceDiscounts {
  double second = 1;
  double third = 1;
};

/// The most combinations of a bet written for a race (place: every runner).
inline constexpr int kCombinationsPerBet = 10;

/// A row of a C file.
struct CombinationRow {
  std::string meetingCode;
  std::string race;         // "01"
  std::string bet;          // "place", "wide", "exacta", "trio", "trifecta"
  int rank = 0;             // 1 the likeliest
  std::string combination;  // "07", "03-07", "07-03", "03-07-11", "07-03-11"
  double probability = 0;
};

/// The places paid by the place bet in a field of `runners`: 3 from 8
/// runners, 2 from 5 to 7, none below.
int placesPaid(int runners);

/// The chance of each runner (in the order of `p`, the race's win
/// probabilities) to finish in the first `places` (0 to 3).
std::vector<double> placeChances(const std::vector<double>& p, int places,
                                 const PlaceDiscounts& discounts);

/// The rows of one race, from its runners' win probabilities (the blend's
/// where the race has them, else the model's): every
/// runner's chance of the places paid (none in a field below 5), and the
/// kCombinationsPerBet likeliest wide pairs (any two of the first three),
/// exactas, trios and trifectas (from three runners; exacta from two).
/// Ties go to the smaller combination text.
std::vector<CombinationRow> raceCombinations(std::string_view meetingCode, const RaceChances& race,
                                             const PlaceDiscounts& discounts);

/// The text of a day's C file.
std::string combinationFileText(std::string_view meetingCode, const std::vector<RaceChances>& races,
                                const PlaceDiscounts& discounts);

/// The rows of a C file's text. A file that is not one (a wrong header, a
/// row of the wrong number of fields, an unknown bet, a rank below 1, a
/// combination that is not one of its bet, a probability that does not read
/// or is outside 0 to 1, a row of another day's code when `meetingCode` is
/// given) gives nullopt and `*error` names the line ("line 7: ...").
std::optional<std::vector<CombinationRow>> parseCombinationFile(std::string_view text,
                                                                std::string* error,
                                                                std::string_view meetingCode = {});

/// A race as it was predicted and as it finished: each runner's win
/// probability before the start and its finishing position (0: none).
struct FinishedRace {
  std::vector<double> probabilities;
  std::vector<int> positions;
};

/// The discounts of largest likelihood of the second and third places of
/// `races` (each place's runner among those left, by their probabilities
/// to the discount's power), each within 0.2 to 2; a race counts for a
/// place when one runner holds it alone and the places before it are
/// held. With no race for a place its discount is 1 (Harville's).
PlaceDiscounts fitPlaceDiscounts(const std::vector<FinishedRace>& races);

}  // namespace tavi
