/*
 * Picks the rank 1 rows out of a combinations file and later words them as one line of text.
 * attachCombinations stores them on the races; combinationsLine reads them back and looks each up
 * among the race's payouts, so payouts must be attached before the line is built.
 */
#include "report/race_combinations.h"

#include <cstdio>

#include "common/paths.h"
#include "model/combinations.h"
#include "payouts/payouts_file.h"
#include "report/page_text.h"

namespace tavi::report {

namespace {

const char* betName(std::string_view bet) {
  if (bet == "place") return "複勝";
  if (bet == "wide") return "ワイド";
  if (bet == "exacta") return "馬単";
  if (bet == "trio") return "三連複";
  return "三連単";
}

}  // namespace

void attachCombinations(RaceDay& day, std::string_view combinationFile) {
  std::string error;
  const std::optional<std::vector<CombinationRow>> rows =
      parseCombinationFile(combinationFile, &error, meetingCodeOfSheet(day.meeting.sheetName));
  // Leaves the day as it was, with what an earlier call attached.
  if (!rows) return;
  for (Race& race : day.races)
    for (const CombinationRow& row : *rows)
      if (row.race == race.raceNumber && row.rank == 1)
        race.likeliest.push_back({row.bet, row.combination, row.probability});
}

std::string combinationsLine(const Race& race) {
  if (race.likeliest.empty()) return "";
  std::string line = "モデルの最有力:";
  std::vector<const PayoutRow*> paidRows;
  for (const PayoutRow& row : race.payouts) paidRows.push_back(&row);
  for (const LikeliestCombination& c : race.likeliest) {
    const std::optional<BetType> bet = betOfKey(c.bet);
    PayoutRow horses;
    // A non-empty return is an error text, so an unreadable combination is skipped and the others
    // still show.
    if (!bet || !readCombination(c.combination, *bet, &horses).empty()) continue;
    horses.bet = *bet;
    const char* join = isOrdered(*bet) ? "→" : "-";
    std::string text = std::to_string(horses.first);
    // 0 marks an unused place: a place bet prints "7", a trifecta "7→3→11".
    if (horses.second != 0) text += join + std::to_string(horses.second);
    if (horses.third != 0) text += join + std::to_string(horses.third);
    char chance[32];
    std::snprintf(chance, sizeof chance, "（%.1f%%）", 100 * c.probability);
    line += std::string(line.back() == ':' ? " " : "　") + betName(c.bet) + " " + text + chance;
    const long long yen = paid(paidRows, *bet, horses.first, horses.second, horses.third);
    // No amount is shown when nothing was paid.
    if (yen > 0) line += yenText(yen) + "円";
  }
  return line;
}

}  // namespace tavi::report
