/*
 * Follows a sheet from its Shift-JIS lines through readRaceDay or loadRaceDay to the HTML of
 * sheetPage. Sheets and result records are built in memory; the first test alone goes through the
 * drive, where it runs the betting calculator to get a real betting file. Several tests share the
 * day of exampleRaces, in which races[0] is race 05 and races[1] is race 12, and rely on the
 * ranking that the first test pins down, with horse 07 leading race 05. A change to that example
 * day therefore moves expected values in several tests.
 */
#include "report/race_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "betting/calculate_bets.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "report/report_files.h"
#include "report/sheet_page.h"
#include "report/test_sheets.h"

namespace tavi::report {
namespace {

using testing::rep;
using testing::TestSystem;
using namespace testsheets;

// Wraps the records as a day whose archive was found and holds results, in contrast to the default
// DayResults{} that tests pass for a day without any.
DayResults dayResults(std::vector<std::string> records) {
  DayResults results;
  results.archiveFound = results.hasResults = true;
  results.records = std::move(records);
  return results;
}

std::vector<std::string> numbersInOrder(const Race& race) {
  std::vector<std::string> numbers;
  for (const Runner& r : race.runners) numbers.push_back(r.horseNumber);
  return numbers;
}

// Turns runner indices into horse numbers and keeps the order of Race::combinations, so element k
// here belongs to combinations[k]. An index of -1 becomes 0, so horse 1 paired with a position
// that has no runner gives {0, 1}.
std::vector<std::pair<int, int>> pairsOf(const Race& race) {
  std::vector<std::pair<int, int>> pairs;
  for (const Pair& p : race.combinations) {
    auto number = [&](int i) {
      return i < 0 ? 0 : race.runners[static_cast<std::size_t>(i)].number;
    };
    // Unordered: the betting file writes the lower number first.
    pairs.emplace_back(std::min(number(p.first), number(p.second)),
                       std::max(number(p.first), number(p.second)));
  }
  return pairs;
}

// Reads the same sheet twice, once with the file the calculator has just written and once without.
// Order, top runner and pairs must agree, which ties the ranking made from the sheet alone to the
// calculator's: changing one without the other fails here.
TEST(RaceDayTest, RankingAndMarksAreThoseOfTheBettingFile) {
  TestSystem sys;
  std::vector<std::string> lines = sheetLines(exampleRaces());
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", fileOf(lines));
  // The sheet name is typed ahead, because calculateBets takes it from the keyboard once it runs.
  sys.keyboard.type(std::string(kSheetName) + "\r");
  calculateBets(sys.runtime());
  ASSERT_TRUE(sys.exists("\\TAVI\\DATA\\K9505075.DAT"));

  RaceDay withFile = loadRaceDay(sys.drive, kSheetName);
  EXPECT_TRUE(withFile.bettingFileUsed);
  RaceDay fromSheet = readRaceDay(kSheetName, lines, std::nullopt, DayResults{});
  EXPECT_FALSE(fromSheet.bettingFileUsed);
  ASSERT_EQ(withFile.races.size(), 2u);
  ASSERT_EQ(fromSheet.races.size(), 2u);

  // Horses 08 and 10 are not among the runners of race 05, so it has ten runners although its
  // numbers go up to 12.
  const std::vector<std::string> order05 = {"07", "03", "09", "12", "01",
                                            "05", "11", "02", "04", "06"};
  const std::vector<std::string> order12 = {"01", "03", "04", "02"};
  for (const RaceDay* day : {&withFile, &fromSheet}) {
    EXPECT_EQ(numbersInOrder(day->races[0]), order05);
    EXPECT_EQ(numbersInOrder(day->races[1]), order12);
  }
  // " 5R   7  3- 7  7- 9  3- 9  7-12  1- 7  3-12": gap 8.
  const std::vector<std::pair<int, int>> pairs05 = {{3, 7},  {7, 9}, {3, 9},
                                                    {7, 12}, {1, 7}, {3, 12}};
  // A race of four (gap 10): positions 5 and 6 are no runner.
  const std::vector<std::pair<int, int>> pairs12 = {{1, 3}, {1, 4}, {3, 4}, {1, 2}, {0, 1}, {0, 1}};
  // By rank, the pairs of race 05 are 1-2, 1-3, 2-3, 1-4, 1-5 and 2-4. Those of race 12 begin with
  // the same five but end with 1-6, so the sixth pair depends on the race and not only on the
  // number of runners.
  for (const RaceDay* day : {&withFile, &fromSheet}) {
    EXPECT_EQ(pairsOf(day->races[0]), pairs05);
    EXPECT_EQ(pairsOf(day->races[1]), pairs12);
    EXPECT_TRUE(day->races[0].runners[0].top);
    EXPECT_FALSE(day->races[0].runners[9].inCombination);  // 06
  }
  // A sheet without a betting file gives the same page but for the source.
  std::string withPage = sheetPage(withFile), sheetOnly = sheetPage(fromSheet);
  EXPECT_NE(withPage.find("買い目ファイルより"), std::string::npos);
  EXPECT_NE(sheetOnly.find("予想紙から順位付け"), std::string::npos);
  EXPECT_EQ(sheetOnly.find("買い目ファイルより"), std::string::npos);
}

// The betting file carries the sheet's own header line, so the header cannot give the mismatch
// away. The file must be reported as ignored, not merely as unused, and the ranking must come from
// the sheet.
TEST(RaceDayTest, ABettingFileOfOtherRacesIsNotUsed) {
  std::vector<std::string> lines = sheetLines(exampleRaces());
  // The race numbers of the betting file's lines are not the sheet's.
  std::vector<std::string> betting = {rep('-', 76),
                                      lines[1],
                                      rep('-', 76),
                                      " 4R   9  1- 9  3- 9  1- 3  4- 9  2- 9  6- 9",
                                      "11R   1    12    13    23    14    15    24",
                                      rep('-', 76)};
  RaceDay day = readRaceDay(kSheetName, lines, betting, DayResults{});
  EXPECT_FALSE(day.bettingFileUsed);
  EXPECT_TRUE(day.bettingFileIgnored);
  // Horse 07 still leads race 05, where the ignored file's first line would have put horse 9 on
  // top.
  EXPECT_EQ(numbersInOrder(day.races[0])[0], "07");
}

// None of the runners has a speed index, so the order rests on the figures alone: 440 for horse
// 03, 450 for 01, and 000 read as 999 for 02.
TEST(RaceDayTest, ARaceWithoutIndicesIsShownAsSuch) {
  std::vector<std::string> lines = sheetLines(
      {{"03", {{"01", "未   ", "450"}, {"02", "休   ", "000"}, {"03", "未   ", "440"}}}});
  RaceDay day = readRaceDay(kSheetName, lines, std::nullopt, DayResults{});
  ASSERT_EQ(day.races.size(), 1u);
  const Race& race = day.races[0];
  EXPECT_FALSE(race.hasIndices);
  EXPECT_FALSE(indexScale(race).has_value());
  // All at index 0: the lower figure first, a figure of 0 counting as 999.
  EXPECT_EQ(numbersInOrder(race), (std::vector<std::string>{"03", "01", "02"}));
  EXPECT_EQ(race.runners[0].past[0].indexMark, "未");
  std::string page = sheetPage(day);
  EXPECT_NE(page.find("このレースには前走の指数がありません"), std::string::npos);
  // Without an index scale there is nothing to draw, so the page must hold no bar at all.
  EXPECT_EQ(page.find("<rect"), std::string::npos);
  // Races 1 and 2 are not on the sheet: shown, not left out.
  ASSERT_EQ(day.missing.size(), 2u);
  EXPECT_NE(page.find("id=\"r01\""), std::string::npos);
  EXPECT_NE(page.find("予想紙にありません"), std::string::npos);
}

// The name holds markup, a quote of each kind and text that already looks escaped. It must stay
// raw in RaceDay and be escaped once by the page, so its "&amp;" comes out as "&amp;amp;" and
// reads as it did on the sheet.
TEST(RaceDayTest, NamesFromTheSheetShowAsThemselves) {
  std::vector<std::string> lines =
      sheetLines({{"01", {{"01", "S  80", "450", "<b>&amp;\"馬'"}, {"02", "S  70", "440"}}}});
  RaceDay day = readRaceDay(kSheetName, lines, std::nullopt, DayResults{});
  ASSERT_EQ(day.races[0].runners[0].name, "<b>&amp;\"馬'");
  std::string page = sheetPage(day);
  EXPECT_NE(page.find("&lt;b&gt;&amp;amp;&quot;馬&#39;"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // Reading and rendering the same input again must give the same bytes, so nothing that varies
  // from call to call may enter the page.
  EXPECT_EQ(page, sheetPage(readRaceDay(kSheetName, lines, std::nullopt, DayResults{})));
}

TEST(RaceDayTest, MeetingHeaderInWords) {
  RaceDay day = readRaceDay(kSheetName, sheetLines({}), std::nullopt, DayResults{});
  EXPECT_EQ(meetingTitle(day.meeting), "1995年5月7日（日） 東京 1回2日目");
  // A header whose codes matched nothing: the sheet's name stands.
  RaceDay bare = readRaceDay(kSheetName, {rep('=', 76), "[0019] TAVI RUNE ! Ver3.20  "},
                             std::nullopt, DayResults{});
  EXPECT_EQ(meetingTitle(bare.meeting), kSheetName);
  // The header has no year text from 2000 on: the sheet's name gives it.
  std::vector<std::string> lines = sheetLines({});
  const std::string yearText = sj("９５ 年 ");
  // A reference, so that the erase below changes the header inside `lines`, which is what
  // readRaceDay gets.
  std::string& header = lines[1];
  // Stops the test if the year text is not there, since erasing at npos would throw.
  ASSERT_NE(header.find(yearText), std::string::npos);
  header.erase(header.find(yearText), yearText.size());
  // The digits 00 after the H give 2000. 7 May is a Sunday in both 1995 and 2000, so the weekday
  // alone would not show a wrong year.
  RaceDay y2000 = readRaceDay("H0005075", lines, std::nullopt, DayResults{});
  EXPECT_EQ(meetingTitle(y2000.meeting), "2000年5月7日（日） 東京 1回2日目");
}

TEST(RaceDayTest, FinishingPositionsAndHits) {
  std::vector<std::string> lines = sheetLines(exampleRaces());
  // An entry of finishes05 at index i is the finishing position of horse i + 1, so index 6 is
  // horse 7. Horses 8 and 10 get positions too, although the sheet does not list them.
  struct Case {
    const char* what;
    std::vector<std::string> finishes05;  // horse numbers 1 to 12 of race 05
    bool topWon, pairHit;
    std::vector<std::pair<int, int>> hitPair;
  };
  const Case cases[] = {
      // 7 first, 3 second: the top runner and the pair 3-7.
      {"top and pair",
       {"05", "06", "02", "07", "08", "09", "01", "10", "03", "11", "12", "04"},
       true,
       true,
       {{3, 7}}},
      // 6 first, 4 second: neither.
      {"neither",
       {"05", "06", "03", "02", "07", "01", "08", "09", "10", "11", "12", "04"},
       false,
       false,
       {}},
      // 9 and 12 dead-heat for first (7 third): both win, and they are no pair.
      {"dead heat",
       {"04", "05", "06", "07", "08", "09", "03", "10", "01", "11", "12", "01"},
       false,
       false,
       {}},
      // 7 and 9 dead-heat for first: both win, and their pair hits.
      {"dead heat pair",
       {"04", "05", "06", "07", "08", "09", "01", "10", "01", "11", "12", "03"},
       true,
       true,
       {{7, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record of race 04 has no finishes and is there only to give the day a race that the
    // sheet lacks.
    RaceDay day =
        readRaceDay(kSheetName, lines, std::nullopt,
                    dayResults({resultRecord("05", c.finishes05), resultRecord("04", {}, "18")}));
    const Race& race = day.races[0];
    EXPECT_TRUE(race.hasResult);
    EXPECT_EQ(race.topWon, c.topWon);
    EXPECT_EQ(race.pairHit, c.pairHit);
    // Horse 7 heads the betting order and so is runners[0]. stoi drops the leading zero: "01" is
    // compared as 1.
    EXPECT_EQ(race.runners[0].finish, std::stoi(c.finishes05[6]));  // horse 7
    // The hit is marked on its combination alone.
    std::vector<std::pair<int, int>> hits;
    // In the plain dead heat 9-12 is none of the six combinations, so no pair is marked; 7-9 is
    // the second of them and is the one marked in the last case.
    std::vector<std::pair<int, int>> all = pairsOf(race);
    for (std::size_t k = 0; k < all.size(); ++k)
      if (race.combinations[k].hit) hits.push_back(all[k]);
    EXPECT_EQ(hits, c.hitPair);
    // Race 12 has no result; race 4 of the day is a jump race.
    EXPECT_FALSE(day.races[1].hasResult);
    // When the day has results, they decide which races are missing: 04 alone is listed, and not
    // the other numbers absent from the sheet.
    ASSERT_EQ(day.missing.size(), 1u);
    EXPECT_EQ(day.missing[0].raceNumber, "04");
    EXPECT_TRUE(day.missing[0].jump);
  }
}

// Each record is for race 05, which is on the sheet, and differs from a matching one in a single
// field. Course and date must both be compared, since accepting either record would set hasResult.
TEST(RaceDayTest, ResultsOfAnotherDayOrCourseAreNotUsed) {
  std::string otherCourse = resultRecord("05", {"01"});
  jvResult::kCourseCode.put(otherCourse, "06");
  std::string otherDate = resultRecord("05", {"01"});
  jvResult::kRaceDate.put(otherDate, "0506");
  RaceDay day = readRaceDay(kSheetName, sheetLines(exampleRaces()), std::nullopt,
                            dayResults({otherCourse, otherDate}));
  EXPECT_FALSE(day.races[0].hasResult);
}

}  // namespace
}  // namespace tavi::report

namespace tavi::report {
namespace {

// The P file's probabilities reach the runners of the same race and horse
// number, and the page shows them with the model's pick; a P file that
// does not read gives none.
TEST(RaceDayTest, ProbabilitiesOfThePFileShowBesideTheSheetsPicks) {
  const std::vector<std::string> lines = sheetLines(exampleRaces());
  RaceDay day = readRaceDay(kSheetName, lines, std::nullopt, DayResults{});
  const std::string header =
      "meeting_code,race,horse_number,horse_name,probability,fair_odds,model_rank,sheet_rank\n";
  attachProbabilities(day, header +
                               "9505075,12,03,X,0.400000,2.5,1,2\n"
                               "9505075,12,01,X,0.300000,3.3,2,1\n"
                               "9505075,05,03,X,0.900000,1.1,1,2\n");
  ASSERT_TRUE(day.hasProbabilities);
  // Horse 03 has a row in both races. Taking 0.4 here and not the 0.9 of race 05 shows that rows
  // are matched by race as well as by horse number.
  const Race& race = day.races[1];
  ASSERT_EQ(race.raceNumber, "12");
  for (const Runner& r : race.runners) {
    if (r.horseNumber == "03") {
      EXPECT_EQ(r.probability, 0.4);
      EXPECT_TRUE(r.modelTop);
    } else if (r.horseNumber == "01") {
      EXPECT_EQ(r.fairOdds, 3.3);
      EXPECT_FALSE(r.modelTop);
    } else {
      EXPECT_FALSE(r.probability);
    }
  }
  const std::string page = sheetPage(day);
  EXPECT_NE(page.find("モデル ★ 3 "), std::string::npos);
  EXPECT_NE(page.find("<th>妥当オッズ</th>"), std::string::npos);
  EXPECT_NE(page.find(">40.0%<"), std::string::npos);
  EXPECT_EQ(page.find("ブレンド確率"), std::string::npos);  // no odds before the start

  // With the market's and the blend's columns, the page shows the three.
  RaceDay blended = readRaceDay(kSheetName, lines, std::nullopt, DayResults{});
  // The header's closing line break is cut off so that the three further columns join the same
  // line.
  attachProbabilities(blended, header.substr(0, header.size() - 1) +
                                   ",market_probability,blend_probability,expected_value\n"
                                   "9505075,12,03,X,0.400000,2.5,1,2,0.350000,0.380000,1.140\n"
                                   "9505075,12,01,X,0.300000,3.3,2,1,,,\n");
  // One row with a market probability is enough; the second row leaves all three new fields empty
  // and is still accepted.
  ASSERT_TRUE(blended.hasMarket);
  const std::string withBlend = sheetPage(blended);
  EXPECT_NE(withBlend.find("<th>市場確率</th><th>ブレンド確率</th><th>期待値</th>"),
            std::string::npos);
  EXPECT_NE(withBlend.find(">35.0%</td><td class=\"num\">38.0%</td><td class=\"num\">1.14<"),
            std::string::npos);

  // Text with an unknown header must leave the day as it was, and the page then has no model
  // columns.
  RaceDay plain = readRaceDay(kSheetName, lines, std::nullopt, DayResults{});
  attachProbabilities(plain, "not,a,p,file\n");
  EXPECT_FALSE(plain.hasProbabilities);
  EXPECT_EQ(sheetPage(plain).find("妥当オッズ"), std::string::npos);
}

}  // namespace
}  // namespace tavi::report
