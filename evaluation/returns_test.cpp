#include "evaluation/returns.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/paths.h"
#include "common/sjis.h"
#include "evaluation/evaluation_fixtures.h"
#include "evaluation/returns_output.h"
#include "evaluation/tally.h"
#include "model/probability_files.h"

namespace tavi {
namespace {

using namespace evaluation_fixtures;

// The object of the returns as written on its own.
std::string returnsJson(const Returns& returns, const std::vector<DayReturns>& days) {
  std::string text;
  JsonWriter json(text);
  writeReturnsJson(json, returns, days);
  return text;
}

// The returns' CSV fields of a race as written.
std::string csvFieldsOf(const RaceReturns* race) {
  std::string text;
  CsvWriter csv(text);
  writeReturnsCsvFields(csv, race);
  return text;
}

// One race of five runners, ranked 01 to 05 by the index with a gap of 2
// points at the top: the six combinations are 01-02, 01-03, 02-03, 01-04,
// 02-04 and 01-05.
const std::vector<Text> kSheet =
    sheetLines({{"01", {{"01", 90}, {"02", 88}, {"03", 70}, {"04", 60}, {"05", 50}}}});

// Finishes go by horse number, and a horse left out of the map is one that did not run. No betting
// lines are passed, so the picks come from the index ranking.
SheetEvaluation judged(const std::map<std::string, int>& finishes) {
  return evaluateSheet(kSheetName, kSheet, std::nullopt,
                       dayResults({resultRecord("01", finishes)}));
}

RaceReturns returnsOf(const SheetEvaluation& sheet, const std::string& payoutLines,
                      const RaceProbabilities* probabilities = nullptr) {
  static DayPayouts day;  // the rows must outlive the returns' computation only
  // Replaces the rows of the call before. An earlier RaceReturns is not touched by that, as it
  // holds numbers and text but no pointers to rows.
  day = parsePayouts("race,bet,combination,yen,popularity\n" + payoutLines, nullptr);
  EXPECT_TRUE(day.bad.empty()) << day.bad.front().reason;
  return raceReturns(sheet.races.at(0), day.ofRace("01"), probabilities);
}

// Written in the tests as {tickets, payout, refunded}: {6, 800, 0} is six tickets staked, 800 yen
// paid and none refunded.
struct Expected {
  int tickets;
  long long payout;
  int refunded;
};

// The key of the bet goes into each failure message, because one test calls this for several bets.
void expectBet(const RaceReturns& r, ReturnBet bet, Expected e) {
  const BetOutcome& o = r.of(bet);
  EXPECT_EQ(o.tickets, e.tickets) << returnBetKey(bet);
  EXPECT_EQ(o.payout, e.payout) << returnBetKey(bet);
  EXPECT_EQ(o.refunded, e.refunded) << returnBetKey(bet);
}

TEST(RaceReturns, AWinByTheTopPick) {
  RaceProbabilities model = {{1, 0.45, 1}, {2, 0.2, 3}, {3, 0.25, 2}, {4, 0.1, 4}};
  RaceReturns r = returnsOf(judged({{"01", 1}, {"02", 2}, {"03", 3}, {"04", 4}, {"05", 5}}),
                            "01,win,01,350,2\n01,place,01,140,2\n01,place,02,120,1\n"
                            "01,quinella,01-02,800,1\n01,odds,01,350,2\n01,odds,02,200,1\n"
                            "01,odds,03,400,3\n01,odds,04,2000,4\n",
                            &model);
  EXPECT_EQ(r.status, PayoutStatus::kPaid);
  EXPECT_EQ(r.favourite, 2);
  expectBet(r, ReturnBet::kTopWin, {1, 350, 0});
  expectBet(r, ReturnBet::kTopPlace, {1, 140, 0});
  expectBet(r, ReturnBet::kQuinellaSix, {6, 800, 0});
  expectBet(r, ReturnBet::kFavouriteWin, {1, 0, 0});  // the favourite came second
  // 0.45 x 3.5 and 0.1 x 20 are above 1; 0.2 x 2 is not, nor 0.25 x 4, which
  // is even: it expects to pay back its stake, no more.
  expectBet(r, ReturnBet::kValueWin, {2, 350, 0});
  expectBet(r, ReturnBet::kModelTopWin, {1, 350, 0});
  expectBet(r, ReturnBet::kModelTopPlace, {1, 140, 0});
}

// The model's top pick is the P file's rank 1, whatever the sheet picks; a
// race without a P file has no ticket of it, and one on a horse that did
// not run is refunded.
TEST(RaceReturns, TheModelsTopPickIsItsRankOne) {
  const SheetEvaluation sheet = judged({{"01", 1}, {"02", 2}, {"03", 3}, {"04", 4}, {"05", 5}});
  const std::string rows =
      "01,win,01,350,2\n01,place,01,140,2\n01,place,02,120,1\n01,place,03,310,3\n"
      "01,odds,01,350,2\n01,odds,02,200,1\n01,odds,03,900,3\n01,odds,04,2000,4\n"
      "01,odds,05,0,\n";
  struct Case {
    RaceProbabilities model;
    Expected win, place;
  } cases[] = {
      {{{1, 0.3, 2}, {2, 0.4, 1}, {3, 0.3, 3}}, {1, 0, 0}, {1, 120, 0}},
      {{{3, 0.35, 1}, {2, 0.35, 2}, {1, 0.3, 3}}, {1, 0, 0}, {1, 310, 0}},
      {{{5, 0.9, 1}, {1, 0.1, 2}}, {0, 0, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    RaceReturns r = returnsOf(sheet, rows, &c.model);
    expectBet(r, ReturnBet::kModelTopWin, c.win);
    expectBet(r, ReturnBet::kModelTopPlace, c.place);
  }
  RaceReturns none = returnsOf(sheet, rows);
  expectBet(none, ReturnBet::kModelTopWin, {0, 0, 0});
  EXPECT_EQ(csvFieldsOf(&none), "paid,2,100,350,100,140,500,0,100,0,,,,,,,delivered");
}

// The odds rows (420 and 260) differ from the win rows (250 and 300), so the case tells a payout
// taken from the win row from one taken from the odds.
TEST(RaceReturns, ADeadHeatPaysEachWinnerItsOwnRow) {
  RaceReturns r = returnsOf(judged({{"01", 1}, {"02", 1}, {"03", 3}, {"04", 4}, {"05", 5}}),
                            "01,win,01,250,2\n01,win,02,300,1\n01,quinella,01-02,700,1\n"
                            "01,odds,01,420,2\n01,odds,02,260,1\n");
  expectBet(r, ReturnBet::kTopWin, {1, 250, 0});
  expectBet(r, ReturnBet::kFavouriteWin, {1, 300, 0});
  expectBet(r, ReturnBet::kQuinellaSix, {6, 700, 0});
  expectBet(r, ReturnBet::kTopPlace, {1, 0, 0});  // no place row: pays nothing
}

TEST(RaceReturns, ATopPickThatDidNotRunIsRefundedNotLost) {
  // Horse 01 has no place in the results and no row in the file.
  RaceReturns r = returnsOf(judged({{"02", 1}, {"03", 2}, {"04", 3}, {"05", 4}}),
                            "01,win,02,150,1\n01,quinella,02-03,500,1\n01,odds,02,150,1\n"
                            "01,odds,03,330,2\n01,odds,04,510,3\n");
  // The refunded ticket is not among the staked ones, so the stake is 0 and the race cannot lower
  // the return.
  expectBet(r, ReturnBet::kTopWin, {0, 0, 1});
  expectBet(r, ReturnBet::kTopPlace, {0, 0, 1});
  // Only 02-03 and 02-04 are without horse 01: they stake 200 yen, and 02-03 pays the 500.
  expectBet(r, ReturnBet::kQuinellaSix, {2, 500, 4});  // the four pairs with 01 refunded
  expectBet(r, ReturnBet::kFavouriteWin, {1, 150, 0});
}

// The same sheet and results are used twice, first with no payouts file on the drive and then with
// one that has no row of race 01.
TEST(DayReturns, AMissingFileOrRaceIsCountedNeverALoss) {
  testing::TestSystem sys;
  const DayResults results = dayResults({resultRecord("01", {{"01", 1}, {"02", 2}})});
  const std::vector<Text> sheet =
      sheetLines({{"01", {{"01", 90}, {"02", 80}}}, {"02", {{"01", 90}, {"02", 80}}}});
  const SheetEvaluation judgedSheet = evaluateSheet(kSheetName, sheet, std::nullopt, results);

  std::vector<DayReturns> days = {dayReturns(sys.drive, judgedSheet, results)};
  EXPECT_FALSE(days[0].payouts.found);
  Returns none = aggregateReturns({judgedSheet}, days);
  EXPECT_EQ(none.racesWithoutPayouts, 1);  // race 02 has no result: not judged
  EXPECT_EQ(none.all.races, 0);
  EXPECT_EQ(none.all.of(ReturnBet::kTopWin).stake(), 0);
  EXPECT_EQ(returnsTable(none, days), "");

  // A file without race 01's rows: listed by race, still no stake.
  sys.writeFile(payoutPath("9505075"), "race,bet,combination,yen,popularity\n02,win,01,300,1\n");
  days = {dayReturns(sys.drive, judgedSheet, results)};
  EXPECT_EQ(days[0].races[0].status, PayoutStatus::kRaceNotInFile);
  Returns missing = aggregateReturns({judgedSheet}, days);
  EXPECT_EQ(missing.racesWithoutPayouts, 1);
  // The file's only row is of race 02, which the results do not have, so one line carries both
  // notes.
  EXPECT_NE(
      returnsTable(missing, days).find("9505075: no payouts of 01R; races not in the results 02R"),
      std::string::npos)
      << returnsTable(missing, days);
  EXPECT_NE(returnsJson(missing, days)
                .find("{\"meeting_code\": \"9505075\", \"race\": \"01\", \"reason\": "
                      "\"race_not_in_file\"}"),
            std::string::npos);
  // No ticket staked: no return, rate or interval, rather than a loss of 0 %.
  const std::string table = returnsTable(missing, days);
  // The spaces follow the widths in returnsTable: 18 for the label, then 7, 9, 10, 10 and 8. A
  // change of width there has to be made here too.
  EXPECT_NE(table.find("top pick win            0        0         0         0       -"),
            std::string::npos)
      << table;
  EXPECT_NE(returnsJson(missing, days)
                .find("\"return\": null, \"hits\": 0, \"races\": 0, "
                      "\"hit_rate\": null, \"tickets\": 0, \"refunded\": "
                      "0, \"return_ci\": null}"),
            std::string::npos)
      << returnsJson(missing, days);
}

// A payouts file that cannot be read (a sparse file far larger than any
// day's) is named with the reason, not taken for a day without a file.
TEST(DayReturns, AFileTooLargeIsNamedNotTakenForNone) {
  testing::TestSystem sys;
  const DayResults results = dayResults({resultRecord("01", {{"01", 1}, {"02", 2}})});
  const SheetEvaluation judgedSheet = evaluateSheet(
      kSheetName, sheetLines({{"01", {{"01", 90}, {"02", 80}}}}), std::nullopt, results);
  sys.writeFile(payoutPath("9505075"), "race,bet,combination,yen,popularity\n01,win,01,300,1\n");
  std::filesystem::resize_file(sys.hostPath(payoutPath("9505075")), kMaxPayoutsFileBytes + 1);
  std::vector<DayReturns> days = {dayReturns(sys.drive, judgedSheet, results)};
  EXPECT_FALSE(days[0].payouts.found);
  EXPECT_EQ(days[0].payouts.fileName, "9505075.CSV");
  EXPECT_EQ(days[0].payouts.notRead, "larger than 16 MiB (a day's payouts are about 10 KB)");
  EXPECT_EQ(days[0].races[0].status, PayoutStatus::kFileNotRead);

  // Beside a day that has its payouts, the table names the file and why.
  std::string record = resultRecord("01", {{"01", 1}, {"02", 2}});
  jvResult::kRaceDate.put(record, "0610");
  const DayResults other = dayResults({record});
  const SheetEvaluation otherSheet = evaluateSheet(
      "H9506105", sheetLines({{"01", {{"01", 90}, {"02", 80}}}}), std::nullopt, other);
  sys.writeFile(payoutPath("9506105"), "race,bet,combination,yen,popularity\n01,win,01,300,1\n");
  days.push_back(dayReturns(sys.drive, otherSheet, other));
  const Returns r = aggregateReturns({judgedSheet, otherSheet}, days, 10);
  EXPECT_EQ(r.racesWithoutPayouts, 1);
  EXPECT_NE(returnsTable(r, days).find(
                "  9505075: 9505075.CSV not read: larger than 16 MiB (a day's payouts are about "
                "10 KB)\n"),
            std::string::npos)
      << returnsTable(r, days);
  EXPECT_NE(returnsJson(r, days).find("\"race\": \"01\", \"reason\": \"payouts_file_not_read\"}"),
            std::string::npos);
  EXPECT_EQ(csvFieldsOf(&days[0].races[0]).substr(0, 22), "payouts_file_not_read,");
}

// The largest payout a row may give keeps every column of both tables in
// its place, with a space before each.
TEST(Returns, TheLargestPayoutKeepsTheTablesAligned) {
  testing::TestSystem sys;
  std::vector<SheetEvaluation> sheets;
  std::vector<DayReturns> days;
  for (const auto& [code, yen] : {std::pair{"9505075", "999999999"}, std::pair{"9506105", "350"}}) {
    std::string record = resultRecord("01", {{"01", 1}, {"02", 2}});
    jvResult::kRaceDate.put(record, std::string(code).substr(2, 4));
    const DayResults results = dayResults({record});
    sheets.push_back(evaluateSheet(std::string("H") + code,
                                   sheetLines({{"01", {{"01", 90}, {"02", 80}}}}), std::nullopt,
                                   results));
    sys.writeFile(payoutPath(code), std::string("race,bet,combination,yen,popularity\n01,win,01,") +
                                        yen + ",1\n01,place,01," + yen + ",1\n01,odds,01," + yen +
                                        ",1\n01,odds,02,180,2\n");
    days.push_back(dayReturns(sys.drive, sheets.back(), results));
  }
  const std::string table = returnsTable(aggregateReturns(sheets, days, 50), days);
  std::vector<std::vector<std::string>> tables(1);
  std::size_t at = table.find("\n\n", table.find("returns of")) + 2;
  while (at < table.size()) {
    const std::size_t end = table.find('\n', at);
    const std::string row = table.substr(at, end - at);
    at = end + 1;
    if (row.empty()) {
      if (tables.back().empty()) continue;
      if (tables.size() == 2) break;
      tables.emplace_back();
      continue;
    }
    tables.back().push_back(toSjis(row));  // a byte a column
  }
  ASSERT_EQ(tables.size(), 2u) << table;
  for (const std::vector<std::string>& rows : tables) {
    ASSERT_GE(rows.size(), 3u) << table;
    for (const std::string& row : rows) EXPECT_EQ(row.size(), rows[0].size()) << toUtf8(row);
  }
  EXPECT_NE(table.find("\ntop pick win            2        2       200 1000000349 500000174.5% "
                       "350.0%-999999999.0%      2 100.0%\n"),
            std::string::npos)
      << table;
}

TEST(Returns, SumsGroupsAndAnIntervalAroundTheReturn) {
  testing::TestSystem sys;
  // Two days of one race each: the top pick wins the first (350) and loses
  // the second.
  std::vector<SheetEvaluation> sheets;
  std::vector<DayReturns> days;
  for (const auto& [code, winner] : {std::pair{"9505075", "01"}, std::pair{"9506105", "02"}}) {
    const std::string name = std::string("H") + code;
    std::string record = resultRecord("01", {{"01", winner == std::string("01") ? 1 : 2},
                                             {"02", winner == std::string("01") ? 2 : 1}});
    jvResult::kRaceDate.put(record, std::string(code).substr(2, 4));
    const DayResults results = dayResults({record});
    sheets.push_back(
        evaluateSheet(name, sheetLines({{"01", {{"01", 90}, {"02", 80}}}}), std::nullopt, results));
    sys.writeFile(payoutPath(code), std::string("race,bet,combination,yen,popularity\n01,win,") +
                                        winner + ",350,1\n01,odds,01,350,1\n01,odds,02,180,2\n");
    days.push_back(dayReturns(sys.drive, sheets.back(), results));
  }
  const Returns r = aggregateReturns(sheets, days, 200);
  const ReturnTally& top = r.all.of(ReturnBet::kTopWin);
  EXPECT_EQ(r.all.races, 2);
  EXPECT_EQ(top.stake(), 200);
  EXPECT_EQ(top.payout, 350);
  EXPECT_DOUBLE_EQ(top.returnRate(), 1.75);
  EXPECT_EQ(top.hits, 1);
  // Two races give the resampled returns 0, 1.75 and 3.5.
  EXPECT_DOUBLE_EQ(top.low, 0);
  EXPECT_DOUBLE_EQ(top.high, 3.5);
  ASSERT_EQ(r.byMonth.size(), 2u);
  EXPECT_EQ(r.byMonth[0].key, "1995-05");
  EXPECT_EQ(r.byMonth[1].key, "1995-06");
  EXPECT_DOUBLE_EQ(r.byMonth[0].of(ReturnBet::kTopWin).low, 3.5);
  EXPECT_EQ(csvFieldsOf(&days[0].races[0]), "paid,1,100,350,100,0,100,0,100,350,,,,,,,delivered");
  // Drawn on several threads, every group has the same intervals.
  TaskPool pool(3);
  EXPECT_EQ(returnsJson(aggregateReturns(sheets, days, 200, &pool), days), returnsJson(r, days));
}

// The blend's value bets: its probability x the odds before the start
// above 1, paid at the final payouts, by odds band, and the two bankrolls
// day by day. Two days of one race: horse 01 at 4.0 before the start
// (blend 0.5: a value bet), 02 at 1.5 (0.5 x 1.5 < 1); 01 wins the first
// day (paying 300), 02 the second.
TEST(Returns, TheBlendsValueBetsAndItsBankrolls) {
  testing::TestSystem sys;
  std::vector<SheetEvaluation> sheets;
  std::vector<DayReturns> days;
  for (const auto& [code, winner] : {std::pair{"9505075", 1}, std::pair{"9506105", 2}}) {
    std::string record =
        resultRecord("01", {{"01", winner == 1 ? 1 : 2}, {"02", winner == 1 ? 2 : 1}});
    jvResult::kRaceDate.put(record, std::string(code).substr(2, 4));
    const DayResults results = dayResults({record});
    sheets.push_back(evaluateSheet(std::string("H") + code,
                                   sheetLines({{"01", {{"01", 90}, {"02", 80}}}}), std::nullopt,
                                   results));
    sys.writeFile(payoutPath(code), "race,bet,combination,yen,popularity\n01,win,0" +
                                        std::to_string(winner) +
                                        ",300,1\n01,odds,01,300,1\n01,odds,02,160,2\n");
    sys.writeFile(oddsPath(code), "race,horse_number,yen,popularity\n01,01,400,2\n01,02,150,1\n");
    RaceChances race{"01", {{"01", "A", 0.5, 1}, {"02", "B", 0.5, 2}}};
    for (RunnerChance& r : race.runners) r.market = r.blend = 0.5;
    sys.writeFile(probabilitiesPath(code), probabilityFileText(code, {race}));
    days.push_back(dayReturns(sys.drive, sheets.back(), results));
  }
  const Returns r = aggregateReturns(sheets, days, 10);
  EXPECT_EQ(r.daysWithOdds, 2);
  const ReturnTally& value = r.all.of(ReturnBet::kBlendValueWin);
  EXPECT_EQ(value.tickets, 2);
  EXPECT_EQ(value.payout, 300);
  EXPECT_EQ(r.blendValueByOdds[0].tickets, 2);  // odds under 5
  EXPECT_EQ(r.blendValueByOdds[1].tickets, 0);
  EXPECT_EQ(r.flat.bankByDay, (std::vector<long long>{100200, 100100}));
  // A quarter of the Kelly share (0.5 x 4 - 1) / (4 - 1) = 1/3: 83 tickets
  // of 100,000 yen, then 97 of 116,600.
  EXPECT_EQ(r.quarterKelly.bankByDay, (std::vector<long long>{116600, 106900}));
  EXPECT_EQ(r.quarterKelly.tickets, 83 + 97);
  EXPECT_EQ(r.quarterKelly.largestDrawdown, 9700);
  EXPECT_DOUBLE_EQ(r.quarterKelly.largestDrawdownShare, 9700.0 / 116600);
  EXPECT_NE(returnsTable(r, days).find("bankroll quarter Kelly from 100000 yen: final 106900 yen"),
            std::string::npos);
}

// Every output of the returns says whose payouts they are: the table's
// heading, the JSON and each CSV row.
TEST(Returns, SayWhereTheirPayoutsCameFrom) {
  testing::TestSystem sys;
  std::vector<SheetEvaluation> sheets;
  std::vector<DayReturns> days;
  const DayResults results = dayResults({resultRecord("01", {{"01", 1}, {"02", 2}})});
  const std::string rows = "01,win,01,350,1\n01,odds,01,350,1\n01,odds,02,180,2\n";
  struct Case {
    std::vector<PayoutSource> days;
    std::string key, heading;
  } cases[] = {
      {{PayoutSource::kSample, PayoutSource::kSample},
       "\"sample\"",
       "returns of 100-yen tickets on the sample's payouts (its own market, written by the "
       "sample generator, not a race day's): 2 judged races"},
      {{PayoutSource::kDelivered},
       "\"delivered\"",
       "returns of 100-yen tickets on delivered payouts: 1 judged races"},
      {{PayoutSource::kDelivered, PayoutSource::kSample},
       "\"mixed\"",
       "returns of 100-yen tickets on mixed payouts (1 of 2 day(s) the sample's own market, the "
       "others delivered): 2 judged races"},
  };
  for (const Case& c : cases) {
    sheets.clear();
    days.clear();
    for (PayoutSource source : c.days) {
      sheets.push_back(evaluateSheet(kSheetName, sheetLines({{"01", {{"01", 90}, {"02", 80}}}}),
                                     std::nullopt, results));
      sys.writeFile(payoutPath("9505075"), payoutsText(parsePayouts("race,bet,combination,yen,"
                                                                    "popularity\n" +
                                                                        rows,
                                                                    nullptr)
                                                           .rows,
                                                       source));
      days.push_back(dayReturns(sys.drive, sheets.back(), results));
      EXPECT_TRUE(csvFieldsOf(&days.back().races[0])
                      .ends_with(source == PayoutSource::kSample ? ",sample" : ",delivered"));
    }
    const Returns r = aggregateReturns(sheets, days, 10);
    EXPECT_NE(returnsJson(r, days).find("\"payouts_source\": " + c.key), std::string::npos)
        << returnsJson(r, days);
    EXPECT_NE(returnsTable(r, days).find(c.heading), std::string::npos) << returnsTable(r, days);
  }
  EXPECT_NE(returnsJson(aggregateReturns({}, {}, 10), {}).find("\"payouts_source\": null"),
            std::string::npos);
}

TEST(Returns, TheSameRacesHaveTheSameIntervalInEveryGroup) {
  testing::TestSystem sys;
  // One day of eight races, one month, course, class and field size: every
  // group holds the races of the whole, and shows its interval.
  std::vector<std::pair<std::string, std::vector<Runner>>> races;
  std::vector<std::string> records;
  std::string payouts = "race,bet,combination,yen,popularity\n";
  for (int i = 1; i <= 8; ++i) {
    const std::string race = "0" + std::to_string(i);
    races.push_back({race, {{"01", 90}, {"02", 80}}});
    const bool topWins = i % 3 == 1;
    records.push_back(resultRecord(race, {{"01", topWins ? 1 : 2}, {"02", topWins ? 2 : 1}}));
    payouts += race + ",win," + (topWins ? "01," : "02,") + std::to_string(150 + 90 * i) + ",1\n";
    payouts += race + ",place,01," + std::to_string(100 + 20 * i) + ",1\n";
  }
  const DayResults results = dayResults(records);
  const SheetEvaluation sheet = evaluateSheet(kSheetName, sheetLines(races), std::nullopt, results);
  sys.writeFile(payoutPath("9505075"), payouts);
  const std::vector<DayReturns> days = {dayReturns(sys.drive, sheet, results)};
  const Returns r = aggregateReturns({sheet}, days);
  ASSERT_EQ(r.all.races, 8);
  // The groups have the labels of the evaluation's figures ("A4" and the
  // words of its condition).
  const Aggregates figures = aggregate({sheet});
  ASSERT_EQ(r.byClass.size(), 1u);
  EXPECT_EQ(r.byClass[0].label, figures.byClass.at(0).label);
  EXPECT_NE(r.byClass[0].label, "A4");
  EXPECT_EQ(r.byCourse.at(0).label, figures.byCourse.at(0).label);
  for (const std::vector<ReturnGroup>* groups :
       {&r.byMonth, &r.byCourse, &r.byClass, &r.byFieldSize}) {
    ASSERT_EQ(groups->size(), 1u);
    for (ReturnBet bet : {ReturnBet::kTopWin, ReturnBet::kTopPlace}) {
      const ReturnTally& whole = r.all.of(bet);
      const ReturnTally& group = groups->front().of(bet);
      EXPECT_LT(whole.low, whole.high) << returnBetKey(bet);
      EXPECT_EQ(group.low, whole.low) << groups->front().key << " " << returnBetKey(bet);
      EXPECT_EQ(group.high, whole.high) << groups->front().key << " " << returnBetKey(bet);
    }
  }
}

}  // namespace
}  // namespace tavi
