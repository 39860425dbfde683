/*
 * Builds small simulated drives holding sheets and day archives, runs evaluate over them and
 * compares the sheets, counts and rates with values worked out by hand. Each evaluation test
 * creates its own TestSystem, so files written by one test do not reach another. A test must write
 * its files before it calls evaluate. The tally keys are checked directly, without a drive.
 */
#include "evaluation/evaluate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "evaluation/evaluation_fixtures.h"
#include "evaluation/tally.h"
#include "results/result_record.h"

namespace tavi {
namespace {

using namespace evaluation_fixtures;

// The index falls by 3 per runner, so runners(4) gives 90, 87, 84 and 81, and a runner's number is
// also its rank by index. The number table has 18 entries, so n must not exceed 18.
std::vector<Runner> runners(int n) {
  std::vector<Runner> out;
  static const char* numbers[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                  "10", "11", "12", "13", "14", "15", "16", "17", "18"};
  for (int i = 0; i < n; ++i) out.push_back({numbers[i], 90 - 3 * i});
  return out;
}

void putSheet(testing::TestSystem& sys, const std::string& name, const std::vector<Text>& lines) {
  std::string bytes;
  for (const Text& line : lines) bytes += line + "\r\n";
  sys.writeFile(sheetPath(name), bytes);
}

// The cases sit on both sides of each band edge. A margin of 4.5 stays in 0-4 and 9.5 in 5-9, so a
// band runs up to the next lower bound and nothing is rounded.
TEST(TallyTest, GroupKeys) {
  struct Case {
    int fieldSize;
    const char* key;
  };
  for (const Case& c :
       {Case{1, "1-8"}, {8, "1-8"}, {9, "9-12"}, {12, "9-12"}, {13, "13-18"}, {18, "13-18"}})
    EXPECT_EQ(fieldSizeKey(c.fieldSize), c.key) << c.fieldSize;
  struct MarginCase {
    real margin;
    const char* key;
  };
  for (const MarginCase& c :
       {MarginCase{0, "0-4"}, {4.5f, "0-4"}, {5, "5-9"}, {9.5f, "5-9"}, {10, "10+"}, {40, "10+"}})
    EXPECT_EQ(marginKey(c.margin), c.key) << c.margin;
}

// Three days: two with results in the range, one without an archive, one
// outside the range. Runner k has index 90 - 3(k - 1): margins of 3, the
// top pick is horse 01.
TEST(EvaluateTest, FiguresOfTheSheetsInTheRange) {
  testing::TestSystem sys;
  putSheet(sys, "H9505075", sheetLines({{"01", runners(10)}, {"02", runners(4)}}));
  putDayArchive(
      sys, "9505075",
      {resultRecord("01", {{"01", 1}, {"02", 2}}), resultRecord("02", {{"04", 1}, {"03", 2}})});
  putSheet(sys, "H9505085", sheetLines({{"01", runners(16)}}));
  std::string nextDay = resultRecord("01", {{"02", 1}, {"05", 2}});
  // The record has to carry the day of its sheet, 0508 for 9505085, and this must be set before
  // the archive is built from it.
  jvResult::kRaceDate.put(nextDay, "0508");
  putDayArchive(sys, "9505085", {nextDay});
  putSheet(sys, "H9505095", sheetLines({{"01", runners(10)}}));  // no archive
  putSheet(sys, "H9506035", sheetLines({{"01", runners(10)}}));  // outside the range
  putDayArchive(sys, "9506035", {resultRecord("01", {{"01", 1}})});
  // The name starts with H as the sheets' names do, yet it must not be counted: the totals below
  // stay at 3.
  sys.writeFile("\\TAVI\\DATA\\HNOTES.DAT", "not a sheet\r\n");

  std::vector<std::string> progress;
  Evaluation e =
      evaluate(sys.drive, "9505", "9505", [&](int done, int total, std::string_view code) {
        progress.push_back(std::to_string(done) + "/" + std::to_string(total) + " " +
                           std::string(code));
      });
  // The callback receives the number of sheets already done, so the first call says 0/3. Two calls
  // follow at 3/3; the first has an empty code, which leaves the trailing space.
  EXPECT_EQ(progress,
            (std::vector<std::string>{"0/3 9505075", "1/3 9505085", "2/3 9505095", "3/3 ",
                                      "3/3 the returns' intervals, the model's figures"}));
  ASSERT_EQ(e.sheets.size(), 3u);
  EXPECT_EQ(e.sheets[0].meetingCode, "9505075");
  EXPECT_EQ(e.sheets[2].day, DayStatus::kNoArchive);

  const Aggregates& a = e.figures;
  EXPECT_EQ(a.sheets, 3);
  EXPECT_EQ(a.sheetsWithResults, 2);
  EXPECT_EQ(a.sheetsWithoutArchive, 1);
  // The blocks are 2 + 1 + 1. The race of the sheet without an archive counts here and in
  // noResult, but not in a.all, which stays at 3.
  EXPECT_EQ(a.races, 4);
  EXPECT_EQ(a.noResult, 1);
  // Race 1: top pick won, pair hit (n 10); race 2: top pick 4th, pair 03-04
  // (positions 3 and 4) not bet below a margin of 5 (n 4); race 3: second,
  // pair 02-05 (positions 2 and 5) not bet (n 16).
  EXPECT_EQ(a.all.races, 3);
  EXPECT_EQ(a.all.topWins, 1);
  EXPECT_EQ(a.all.topInFirstThree, 1);
  EXPECT_EQ(a.all.pairHits, 1);
  // The winners 01, 04 and 02 stand first, fourth and second by index.
  EXPECT_DOUBLE_EQ(a.all.meanWinnerRank(), (1 + 4 + 2) / 3.0);
  EXPECT_DOUBLE_EQ(a.all.random().win, (0.1 + 0.25 + 1.0 / 16) / 3);
  // Each record names two finishers, so the expected chance is 2/n: 2/10, 2/4 and 2/16.
  EXPECT_DOUBLE_EQ(a.all.random().firstThree, (0.2 + 0.5 + 2.0 / 16) / 3);
  // Six pairs out of n(n - 1)/2 possible ones: 45 for ten runners and 120 for sixteen. Four
  // runners have just six pairs, so the chance there is 1.
  EXPECT_DOUBLE_EQ(a.all.random().pair, (6.0 / 45 + 1 + 6.0 / 120) / 3);
  // The mean rank of a random winner is (n + 1)/2, which gives 5.5, 2.5 and 8.5.
  EXPECT_DOUBLE_EQ(a.all.random().winnerRank, (5.5 + 2.5 + 8.5) / 3);

  std::vector<std::string> sizes;
  for (const TallyGroup& g : a.byFieldSize)
    sizes.push_back(g.key + ":" + std::to_string(g.tally.races));
  EXPECT_EQ(sizes, (std::vector<std::string>{"1-8:1", "9-12:1", "13-18:1"}));
  ASSERT_EQ(a.byCourse.size(), 1u);
  EXPECT_EQ(a.byCourse[0].key, "05");
  EXPECT_EQ(a.byCourse[0].label, sj("東京"));
  ASSERT_EQ(a.byMargin.size(), 1u);
  EXPECT_EQ(a.byMargin[0].key, "0-4");
  ASSERT_EQ(a.bySurface.size(), 1u);
  EXPECT_EQ(a.bySurface[0].key, "turf");
}

TEST(EvaluateTest, DriveWithoutSheets) {
  testing::TestSystem sys;
  Evaluation e = evaluate(sys.drive);
  EXPECT_TRUE(e.sheets.empty());
  EXPECT_EQ(e.figures.sheetsWithResults, 0);
  // Here even the directory tree is absent, and the result must still be an empty evaluation.
  testing::TestSystem bare(/*withTree=*/false);
  EXPECT_TRUE(evaluate(bare.drive).sheets.empty());
}

// A history that crosses 2000: the sheets of 1999 come before those of 2000,
// and a range from December 1999 to January 2000 holds both.
TEST(EvaluateTest, SheetsInRaceDayOrderAcrossTheYear2000) {
  testing::TestSystem sys;
  // The names are written out of order, and the last has a letter among its digits, so no case
  // below expects it.
  for (const char* name : {"H0001055", "H9912285", "H0002065", "H9911285", "H99122X5"})
    putSheet(sys, name, sheetLines({{"01", runners(10)}}));
  // An empty bound leaves that side open, and a shorter bound covers the codes that begin with it:
  // "0001" as the end still takes in 0001055. Plain text order would put 0001055 before 9911285.
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> codes;
  } cases[] = {
      {"", "", {"9911285", "9912285", "0001055", "0002065"}},
      {"9912", "0001", {"9912285", "0001055"}},
      {"9912285", "0001055", {"9912285", "0001055"}},
      {"00", "", {"0001055", "0002065"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> codes;
    for (const SheetEvaluation& sheet : evaluate(sys.drive, c.from, c.to).sheets)
      codes.push_back(sheet.meetingCode);
    EXPECT_EQ(codes, c.codes) << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace tavi
