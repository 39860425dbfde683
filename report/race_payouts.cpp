/*
 * Spreads the rows of a day's payouts file over the RaceDay and writes a race's paid bets as one
 * line of text. Rows of kind kOdds go to the runner with their horse number; the others are kept
 * on the race in file order, which payoutsLine relies on to group them by bet.
 */
#include "report/race_payouts.h"

#include "report/page_text.h"

namespace tavi::report {

namespace {

const char* betName(BetType bet) {
  switch (bet) {
    case BetType::kWin:
      return "単勝";
    case BetType::kPlace:
      return "複勝";
    case BetType::kBracketQuinella:
      return "枠連";
    case BetType::kQuinella:
      return "馬連";
    case BetType::kWide:
      return "ワイド";
    case BetType::kExacta:
      return "馬単";
    case BetType::kTrio:
      return "三連複";
    case BetType::kTrifecta:
      return "三連単";
    case BetType::kOdds:
      return "";
  }
  return "";
}

}  // namespace

void attachPayouts(RaceDay& day, const DayPayouts& payouts) {
  if (!payouts.found) return;
  day.payoutsFound = true;
  day.samplePayouts = payouts.source == PayoutSource::kSample;
  for (Race& race : day.races) {
    for (const PayoutRow* row : payouts.ofRace(race.raceNumber)) {
      if (row->bet != BetType::kOdds) {
        // Rows are appended to what the race already holds, so attaching payouts to the same day
        // twice would list each bet twice.
        race.payouts.push_back(*row);
        continue;
      }
      for (Runner& runner : race.runners) {
        if (runner.number != row->first) continue;
        runner.oddsYen = row->yen;
        runner.popularity = row->popularity;
      }
    }
  }
}

std::string payoutsLine(const Race& race) {
  std::string line;
  // Paid rows are never kOdds, so the first row always differs from this and prints its bet's
  // name.
  BetType previous = BetType::kOdds;
  for (const PayoutRow& row : race.payouts) {
    // A full-width space parts different bets, a plain one parts rows of the same bet, as in "複勝 7
    // 140円 2 1,230円".
    line += line.empty() ? "" : row.bet == previous ? " " : "　";
    if (row.bet != previous) line += std::string(betName(row.bet)) + " ";
    previous = row.bet;
    // Exacta and trifecta in finishing order, as the tickets write them.
    const char* join = isOrdered(row.bet) ? "→" : "-";
    line += std::to_string(row.first);
    if (row.second != 0) line += join + std::to_string(row.second);
    if (row.third != 0) line += join + std::to_string(row.third);
    line += " " + yenText(row.yen) + "円";
    if (row.popularity > 0) line += "（" + std::to_string(row.popularity) + "番人気）";
  }
  return line;
}

}  // namespace tavi::report
