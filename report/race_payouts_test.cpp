/*
 * Attaches a small payouts file to a hand-made day of one race, then checks the runners' odds, the
 * text of payoutsLine and the page with and without payouts. The payouts are parsed from text in
 * memory, so no drive is needed.
 */
#include "report/race_payouts.h"

#include <gtest/gtest.h>

#include "report/sheet_page.h"

namespace tavi::report {
namespace {

RaceDay dayOfOneRace() {
  RaceDay day;
  day.meeting.sheetName = "H9505075";
  day.resultsFound = true;
  Race race;
  race.raceNumber = "01";
  race.hasResult = true;
  // The order is that of the runners, not of their numbers: runners[0] is horse 7 and runners[2]
  // is horse 5.
  for (int n : {7, 2, 5}) {
    Runner runner;
    runner.number = n;
    runner.horseNumber = (n < 10 ? "0" : "") + std::to_string(n);
    runner.name = "テスト" + std::to_string(n);
    runner.finish = n == 7 ? 1 : n == 2 ? 2 : 3;
    race.runners.push_back(runner);
  }
  day.races.push_back(race);
  return day;
}

TEST(RacePayouts, OddsGoToTheirRunnersAndTheBetsIntoOneLine) {
  RaceDay day = dayOfOneRace();
  const std::string page = sheetPage(day);
  EXPECT_EQ(page.find("単勝オッズ"), std::string::npos);  // no payouts file: no columns

  DayPayouts payouts = parsePayouts(
      "race,bet,combination,yen,popularity\n"
      "01,win,07,350,2\n01,place,07,140,2\n01,place,02,1230,\n"
      "01,quinella,02-07,12340,15\n01,odds,07,350,2\n01,odds,02,80,1\n"
      "02,win,01,500,3\n",
      nullptr);
  payouts.found = true;  // as read from \TAVI\PAYOUT\ by readDayPayouts
  attachPayouts(day, payouts);
  EXPECT_TRUE(day.payoutsFound);
  const Race& race = day.races[0];
  EXPECT_EQ(race.runners[0].oddsYen, 350);
  EXPECT_EQ(race.runners[0].popularity, 2);
  EXPECT_EQ(race.runners[2].oddsYen, -1);  // horse 5 has no odds row
  // Horse 2's place row has a blank popularity and so gets no bracket. The win row of race 02 has
  // no race in this day and appears nowhere.
  EXPECT_EQ(
      payoutsLine(race),
      "単勝 7 350円（2番人気）　複勝 7 140円（2番人気） 2 1,230円　馬連 2-7 12,340円（15番人気）");
  const std::string withPayouts = sheetPage(day);
  EXPECT_NE(withPayouts.find("単勝オッズ"), std::string::npos);
  // Odds are shown per yen staked: 350 yen for 100 gives 3.5, and 80 gives 0.8.
  EXPECT_NE(withPayouts.find(">3.5<"), std::string::npos);
  EXPECT_NE(withPayouts.find(">0.8<"), std::string::npos);
  EXPECT_NE(withPayouts.find("払戻: 単勝 7 350円"), std::string::npos);

  // The sample's payouts say so on the line.
  RaceDay sample = dayOfOneRace();
  // The same rows are used again on a fresh day, with only their source changed.
  payouts.source = PayoutSource::kSample;
  attachPayouts(sample, payouts);
  EXPECT_NE(sheetPage(sample).find("払戻（サンプル世界の市場、実際の払戻ではありません）: 単勝 7"),
            std::string::npos);
}

}  // namespace
}  // namespace tavi::report
