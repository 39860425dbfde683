#include "report/race_combinations.h"

#include <gtest/gtest.h>

#include "model/combinations.h"

namespace tavi::report {
namespace {

// The likeliest combinations of the C file's race (three runners sure of
// the first three places, ties to the smaller number), the ordered bets
// with arrows, and what the payouts paid beside those that hit.
TEST(RaceCombinations, TheLikeliestOfEachBetWithWhatTheyPaid) {
  RaceDay day;
  day.meeting.sheetName = "H0505075";
  Race race;
  race.raceNumber = "01";
  RaceChances chances{"01", {{"07", "A", 0.5, 1}, {"03", "B", 0.3, 2}, {"11", "C", 0.2, 3}}};
  for (const char* horse : {"01", "02", "04", "05", "06"})
    chances.runners.push_back({horse, "D", 0, 4});
  PayoutRow trifecta;
  trifecta.race = "01";
  trifecta.bet = BetType::kTrifecta;
  trifecta.first = 7;
  trifecta.second = 3;
  trifecta.third = 11;
  trifecta.yen = 48230;
  race.payouts.push_back(trifecta);
  day.races.push_back(race);
  attachCombinations(day, combinationFileText("0505075", {chances}, {}));
  ASSERT_EQ(day.races[0].likeliest.size(), 5u);
  EXPECT_EQ(combinationsLine(day.races[0]),
            "モデルの最有力: 複勝 3（100.0%）　ワイド 3-7（100.0%）　馬単 7→3（30.0%）　三連複 "
            "3-7-11（100.0%）　三連単 7→3→11（30.0%）48,230円");
  attachCombinations(day, "not a C file");
  EXPECT_EQ(day.races[0].likeliest.size(), 5u);
  EXPECT_EQ(combinationsLine(Race{}), "");
}

}  // namespace
}  // namespace tavi::report
