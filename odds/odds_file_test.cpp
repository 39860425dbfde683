/*
 * Tests the odds reader, the writer, the market probabilities and the check command's function.
 * The parsing tests work on text in memory, with races built from made-up result records; the
 * drive tests use a TestSystem of their own, so a file written in one is not there for another.
 * Reasons and reports are compared word for word, so a changed message in the code must be changed
 * here too.
 */
#include "odds/odds_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "odds/odds_check.h"
#include "results/result_record.h"

namespace tavi {
namespace {

// The races of a day of course 05 on 7 May 1995: race 01 of 10 runners,
// race 02 of 6.
std::vector<RaceField> twoRaces() {
  // Each record starts as blanks and gets just the fields put here, so the runners that are not
  // filled in stay blank.
  DayResults day;
  day.archiveFound = day.hasResults = true;
  for (auto [race, runners] : {std::pair{"01", 10}, std::pair{"02", 6}}) {
    std::string record(jvResult::kLength, ' ');
    jvResult::kCourseCode.put(record, "05");
    jvResult::kYear.put(record, "95");
    jvResult::kRaceNumber.put(record, race);
    jvResult::kRaceDate.put(record, "0507");
    // Horse k finishes k-th. Horses past `runners` have no finishing position, which is why horse
    // 11 is not in race 01 below.
    for (int k = 1; k <= runners; ++k)
      jvResult::inRunner(k, jvResultRunner::kFinishPosition)
          .put(record, (k < 10 ? "0" : "") + std::to_string(k));
    day.records.push_back(record);
  }
  return raceFieldsOf(day, "9505075");
}

TEST(OddsFile, KeepsGoodRowsAndNamesEveryBadLine) {
  const std::vector<RaceField> fields = twoRaces();
  struct Case {
    std::string line;
    std::string reason;  // empty: a good row
  } cases[] = {
      {"01,03,350,1", ""},
      {" 1 , 4 ,0,", ""},  // blanks dropped; 0: no odds, no popularity
      {"\"01\",\"05\",\"1200\",\"4\"", ""},
      {"03,01,500,1", ""},  // a race the results lack: kept, and listed
      {"01,03,400,2", "a second row of race 01 horse 03"},
      {"01,11,350,1", "horse 11 is not in race 01"},
      {"01,19,350,1", "horse_number \"19\" is not a horse number 1 to 18"},
      {"001,02,350,1", "race \"001\" is not a race number"},
      {"01,02,99,1", "yen \"99\" is neither 0 (no odds) nor a whole number of at least 100"},
      {"01,02,1.5,1", "yen \"1.5\" is neither 0 (no odds) nor a whole number of at least 100"},
      {"01,02,1000000000,1", "yen \"1000000000\" is above 999999999"},
      {"01,02,350,0", "popularity \"0\" is not a whole number of at least 1"},
      {"01,02,350", "3 fields, not the 4 of race,horse_number,yen,popularity"},
      {"01,\"02,350,1", "a quote not closed on its line"},
  };
  // The comment and the empty line must give neither a row nor a bad line, yet they count as lines
  // of the file.
  std::string text = "race,horse_number,yen,popularity\n# a comment\n\n";
  for (const Case& c : cases) text += c.line + "\n";
  const DayOdds day = parseOdds(text, &fields);
  std::vector<std::string> good, bad;
  for (const OddsRow& row : day.rows)
    good.push_back(row.race + " " + std::to_string(row.horse) + " " + std::to_string(row.yen) +
                   " " + std::to_string(row.popularity));
  EXPECT_EQ(good,
            (std::vector<std::string>{"01 3 350 1", "01 4 0 0", "01 5 1200 4", "03 1 500 1"}));
  for (const BadLine& line : day.bad) bad.push_back(line.reason);
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (!c.reason.empty()) expected.push_back(c.reason);
  EXPECT_EQ(bad, expected);
  EXPECT_EQ(day.bad.front().line, 8);
  EXPECT_EQ(day.racesNotInResults, std::vector<std::string>{"03"});
  EXPECT_EQ(day.source, PayoutSource::kDelivered);

  // No header: the first line is bad and still read as a row; nothing at all is bad too.
  const DayOdds headless = parseOdds("01,03,350,1\n", nullptr);
  // The one line shows up twice, as a good row and as a bad line for the missing header.
  EXPECT_EQ(headless.rows.size(), 1u);
  EXPECT_EQ(headless.bad.size(), 1u);
  EXPECT_EQ(parseOdds("", nullptr).bad.size(), 1u);
}

TEST(OddsFile, WrittenOnTheDriveReadsBackWithItsSource) {
  testing::TestSystem sys;
  // Takes in the edges of the format: a runner without odds or popularity, the highest horse
  // number and the largest yen.
  const std::vector<OddsRow> rows = {{"01", 3, 350, 1}, {"01", 7, 0, 0}, {"12", 18, 999999999, 16}};
  writeDayOdds(sys.drive, "9505075", rows, PayoutSource::kSample);
  const DayFileDirectory directory(sys.drive, kOddsDirectory);
  const DayOdds day = readDayOdds(directory, "9505075", nullptr);
  ASSERT_TRUE(day.found);
  EXPECT_EQ(day.source, PayoutSource::kSample);
  EXPECT_TRUE(day.bad.empty());
  // Compared as text because the rows read back carry their line numbers, while those written have
  // 0. Both calls leave the source at its default, so the mark does not come into it.
  EXPECT_EQ(oddsText(day.rows), oddsText(rows));
  EXPECT_EQ(oddsText(rows),
            "race,horse_number,yen,popularity\n01,03,350,1\n01,07,0,\n"
            "12,18,999999999,16\n");
  EXPECT_FALSE(readDayOdds(directory, "9505076", nullptr).found);
}

TEST(OddsFile, MarketProbabilitiesAreTheInverseOddsRenormalised) {
  const std::vector<OddsRow> rows = {{"01", 1, 200, 1}, {"01", 2, 400, 2}, {"01", 3, 0, 0}};
  const std::vector<const OddsRow*> race = {&rows[0], &rows[1], &rows[2]};
  // Only the horses asked for count: the third row has no odds, but horse 3 is not in the list, so
  // the race still has a market.
  const std::vector<double> q = marketProbabilities(race, {1, 2});
  ASSERT_EQ(q.size(), 2u);
  EXPECT_DOUBLE_EQ(q[0], 2.0 / 3);
  EXPECT_DOUBLE_EQ(q[1], 1.0 / 3);
  EXPECT_TRUE(marketProbabilities(race, {1, 2, 3}).empty());  // a runner without odds
  EXPECT_TRUE(marketProbabilities(race, {1, 4}).empty());     // a runner without a row
}

TEST(OddsCheck, NamesBadLinesAndRacesWithoutAMarket) {
  testing::TestSystem sys;
  // The extension is in lower case on purpose: the name must be accepted, and the report must show
  // it as given.
  const std::string file = sys.root() + "/9505075.csv";
  // The unnamed stream is closed at the end of this statement, so the text is on the disk before
  // the check reads it.
  std::ofstream(file) << "race,horse_number,yen,popularity\n01,03,350,1\n01,04,50,2\n";
  const DayFileCheck check = checkOddsFile(sys.drive, file);
  EXPECT_EQ(check.status, 1);
  // The drive has no results of the day, so the report holds the bad line and the summary, without
  // notes on races.
  EXPECT_EQ(check.report,
            "line 3: yen \"50\" is neither 0 (no odds) nor a whole number of at least 100: "
            "01,04,50,2\n"
            "9505075.csv: 1 good row(s), 1 bad line(s); horses not checked: no results of the "
            "day in \\JRA-VAN\\9505075.LZH\n");
  // No such file was made: the name is refused before anything is read.
  EXPECT_EQ(checkOddsFile(sys.drive, sys.root() + "/odds.csv").error,
            "odds.csv is not named <meeting code>.CSV (such as 9505075.CSV)");
  // Here the name is good, so the check gets as far as reading, and the system's own message ends
  // the error.
  EXPECT_EQ(checkOddsFile(sys.drive, sys.root() + "/9505076.CSV").error,
            "cannot read " + sys.root() + "/9505076.CSV: No such file or directory");
}

}  // namespace
}  // namespace tavi
