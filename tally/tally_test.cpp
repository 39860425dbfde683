/*
 * Checks the tally from the keys of single starts, through grouping and sorting, to the printed
 * forms. Most tests build their starts with one helper and then set the few fields they are about.
 * The JSON, CSV and text outputs are compared with literal text, so a change to a column, a label
 * or a number format has to be made here as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/sjis.h"
#include "tally/tally_output.h"
#include "tally/tally_table.h"

namespace tavi::tally {
namespace {

// A turf start of May 1995 at course 05. Popularity, mark and the ranks are left at their
// defaults, and without `paid` the yen given are not counted.
Start start(std::string jockey, int finish, bool paid = false, long long win = 0,
            long long place = 0) {
  Start s;
  s.meetingCode = "9505075";
  s.course = "05";
  s.surface = "turf";
  s.jockeyCode = std::move(jockey);
  s.finish = finish;
  s.racePaid = paid;
  s.winYen = win;
  s.placeYen = place;
  return s;
}

TEST(PlaceRecord, CountsRightAlignedAsTheDataServicePrintsThem) {
  // The counts are listed in member order, starts first, while the record prints starts last: 1383
  // + 857 + 628 + 1908 = 4776. The five digits of 12345 need the width of 5.
  struct Case {
    TallyCounts counts;
    std::size_t width;
    const char* expected;
  } cases[] = {
      {{4776, 1383, 857, 628, 1908}, 4, "1383- 857- 628-1908/4776"},
      {{3, 1, 0, 0, 2}, 4, "   1-   0-   0-   2/   3"},
      {{12345, 12345, 0, 0, 0}, 5, "12345-    0-    0-    0/12345"},
  };
  for (const Case& c : cases) EXPECT_EQ(placeRecord(c.counts, c.width), c.expected);
}

TEST(KeyOf, BandsAndMissingValues) {
  // 1400 and 1401, and 2400 and 2401, stand on the two sides of a limit; 0 is a missing distance.
  struct Case {
    int distance;
    const char* band;
  } bands[] = {{0, "none"},         {1000, "0-1400"},    {1400, "0-1400"}, {1401, "1401-1800"},
               {1800, "1401-1800"}, {2400, "1801-2400"}, {2401, "2401-"},  {3600, "2401-"}};
  for (const Case& c : bands) EXPECT_EQ(distanceBand(c.distance), c.band) << c.distance;

  Start s = start("0123", 1);
  s.fieldSize = 12;
  // Blanks, not an empty text, must also count as no class.
  s.classCode = "  ";
  EXPECT_EQ(keyOf(s, TallyBy::kFieldSize), "9-12");
  EXPECT_EQ(keyOf(s, TallyBy::kClass), "none");
  EXPECT_EQ(keyOf(s, TallyBy::kPopularity), "none");
  EXPECT_EQ(keyOf(s, TallyBy::kMark), "none");
  EXPECT_EQ(keyOf(s, TallyBy::kMonth), "1995-05");
  // The year digits 00 must be read as 2000, not 1900.
  s.meetingCode = "0001095";
  EXPECT_EQ(keyOf(s, TallyBy::kMonth), "2000-01");
  s.popularity = 3;
  EXPECT_EQ(keyOf(s, TallyBy::kPopularity), "3");
}

TEST(Tallier, RowsByStartsWithTheTotalOfEveryStartKept) {
  Tallier tallier(TallyBy::kJockey, {});
  // 0002: three starts, two in races with payouts (a win of 350 paid, a
  // place of 140 and 120).
  tallier.add(start("0002", 1, true, 350, 140));
  tallier.add(start("0002", 3, true, 0, 120));
  // A start without payouts: it adds to starts and others but not to the stake behind the returns.
  tallier.add(start("0002", 9));
  tallier.add(start("0001", 2));
  tallier.add(start("0003", 5));
  // Used twice: counted here, where the empty filter keeps it, and turned away by the turf filter
  // below.
  Start dirt = start("0003", 1, true, 500, 200);
  dirt.surface = "dirt";
  tallier.add(dirt);

  TallyTable table = tallier.table();
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].key, "0002");
  EXPECT_EQ(table.rows[1].key, "0003");  // two starts, then one; ties by key
  EXPECT_EQ(table.rows[2].key, "0001");
  const TallyCounts& c = table.rows[0].counts;
  EXPECT_EQ(placeRecord(c), "   1-   0-   1-   1/   3");
  EXPECT_DOUBLE_EQ(c.top3Rate(), 2.0 / 3);
  EXPECT_EQ(c.startsPaid, 2);
  // The stake is 2 paid starts of 100 yen, so 200 and not 300 for the three starts; the places
  // paid 140 + 120 = 260.
  EXPECT_DOUBLE_EQ(*c.winReturn(), 350.0 / 200);
  EXPECT_DOUBLE_EQ(*c.placeReturn(), 260.0 / 200);
  EXPECT_FALSE(table.rows[2].counts.winReturn());  // no start with payouts: no return
  EXPECT_EQ(table.total.starts, 6);

  // A second table from the same tallier: 0001 with its one start loses its row, yet the total is
  // still 6.
  TallyTable atLeastTwo = tallier.table(2);
  EXPECT_EQ(atLeastTwo.rows.size(), 2u);
  EXPECT_EQ(atLeastTwo.rowsLeftOut, 1);
  EXPECT_EQ(atLeastTwo.total.starts, 6);

  TallyFilter turf;
  turf.surface = "turf";
  Tallier onTurf(TallyBy::kJockey, turf);
  onTurf.add(dirt);
  onTurf.add(start("0003", 5));
  // A start the filter drops does not reach the total, unlike one whose row is left out.
  EXPECT_EQ(onTurf.table().total.starts, 1);
}

TEST(TallyOutput, JsonAndCsvCarryRatesAsFractionsAndNoReturnWithoutPayouts) {
  Tallier tallier(TallyBy::kJockey, {});
  Start named = start("0002", 1, true, 350, 140);
  // The quotes in the name must come out escaped with a backslash in the JSON and doubled inside a
  // quoted field in the CSV.
  named.jockeyName = toSjis("武田 \"一\"");
  tallier.add(named);
  // Neither name nor payouts: the label falls back to the code, and the returns are null in the
  // JSON and empty in the CSV.
  tallier.add(start("0001", 4));
  TallyRun run;
  run.read.days = 1;
  // The one day with payouts has sample ones, which both outputs must name as the source.
  run.read.daysWithPayouts = run.read.daysWithSamplePayouts = 1;
  const TallyTable table = tallier.table();
  const std::string json = tallyJson(table, run);
  EXPECT_NE(json.find("\"by\": \"jockey\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"payouts_source\": \"sample\""), std::string::npos) << json;
  EXPECT_NE(json.find("{\"key\": \"0002\", \"label\": \"武田 \\\"一\\\"\", \"starts\": 1, "
                      "\"first\": 1, \"second\": 0, \"third\": 0, \"others\": 0, \"win_rate\": "
                      "1, \"top2_rate\": 1, \"top3_rate\": 1, \"win_return\": 3.5, "
                      "\"place_return\": 1.4, \"starts_with_payouts\": 1"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"key\": \"0001\", \"label\": \"0001\", \"starts\": 1, \"first\": 0, "
                      "\"second\": 0, \"third\": 0, \"others\": 1, \"win_rate\": 0, \"top2_rate\": "
                      "0, \"top3_rate\": 0, \"win_return\": null, \"place_return\": null"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"total\": {\"starts\": 2"), std::string::npos) << json;
  // Both rows have one start, so 0001 comes first by key although it was added second. In the
  // total the win rate is 1 of 2 starts, 0.5, but the return is 350 yen on the single paid start,
  // 3.5.
  EXPECT_EQ(tallyCsv(table, run.read),
            "key,label,starts,first,second,third,others,win_rate,top2_rate,top3_rate,win_return,"
            "place_return,starts_with_payouts,payouts_source\n"
            "0001,0001,1,0,0,0,1,0.000000,0.000000,0.000000,,,0,sample\n"
            "0002,\"武田 \"\"一\"\"\",1,1,0,0,0,1.000000,1.000000,1.000000,3.500000,1.400000,1,"
            "sample\n"
            "total,計,2,1,0,0,1,0.500000,0.500000,0.500000,3.500000,1.400000,1,sample\n");

  // The table's label column is as wide as its widest label ("0002 武田 "一""
  // is 14 columns), the record right after it, so a table fits a terminal.
  const std::string text = tallyText(table, run);
  EXPECT_NE(text.find("\n0001              0-   0-   0-   1/   1"), std::string::npos) << text;
  // 計 is two columns wide against four for "0001", so two more blanks follow it and the records
  // line up.
  EXPECT_NE(text.find("\n計                1-   0-   0-   1/   2"), std::string::npos) << text;
}

}  // namespace
}  // namespace tavi::tally
