/*
 * Tests of evaluateSheet: races are laid out with known speed indexes and finishes, and what comes
 * back is compared with figures worked out by hand. All but the last test pass the sheet's lines
 * and the day's results in memory; the last reads both from the test system's drive. The betting
 * file test first lets calculateBets write the file, then compares, edits and shortens it.
 */
#include "evaluation/sheet_evaluation.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "betting/calculate_bets.h"
#include "betting/race_line.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "evaluation/evaluation_fixtures.h"
#include "results/result_record.h"

namespace tavi {
namespace {

using namespace evaluation_fixtures;

// Ten runners, horse numbers 01 to 10. Ranked: 03 (90), 05 (85), 01 (80),
// 07 (75), 02 (70), 04 (65), 06 (60), 08 (55), 09 (50), 10 (45); the margin
// is 5, so the combinations are 03-05 03-01 05-01 03-07 03-02 05-07.
std::vector<Runner> tenRunners() {
  // The index order differs from the number order, so a ranking left in sheet order would put 01
  // first instead of 03.
  return {{"01", 80}, {"02", 70}, {"03", 90}, {"04", 65}, {"05", 85},
          {"06", 60}, {"07", 75}, {"08", 55}, {"09", 50}, {"10", 45}};
}

// Evaluates a sheet of one race against one record of the same number. Without a betting file the
// picks come from the ranking. A runner missing from `finishes` gets finish 0.
SheetEvaluation evaluateOne(const std::vector<Runner>& runners,
                            const std::map<std::string, int>& finishes) {
  std::vector<Text> sheet = sheetLines({{"01", runners}});
  DayResults day = dayResults({resultRecord("01", finishes)});
  return evaluateSheet(kSheetName, sheet, std::nullopt, day);
}

TEST(SheetEvaluationTest, TopPickAndPairAgainstTheFinish) {
  struct Case {
    const char* what;
    std::map<std::string, int> finishes;
    int topPickFinish;
    bool pairHit;
    int winnerRank;
    // Share of the field that won: 1/10 with a single winner, 2/10 when two share first place.
    double randomWin;
  };
  // winnerRank is the winner's position in the ranking: 07 gives 4, 09 gives 9. When two share
  // first place the better ranked counts, so 03 and 05 give 1. A dead heat for second makes two
  // pairs, 03-10 and 03-05, and one of them among the combinations is enough for a hit.
  const Case cases[] = {
      {"top pick won, pair hit", {{"03", 1}, {"05", 2}, {"01", 3}}, 1, true, 1, 0.1},
      {"pair hit in reverse order", {{"05", 1}, {"03", 2}}, 2, true, 2, 0.1},
      {"pair of lower positions hit", {{"07", 1}, {"05", 2}, {"03", 3}}, 3, true, 4, 0.1},
      {"neither", {{"09", 1}, {"10", 2}, {"03", 4}}, 4, false, 9, 0.1},
      {"dead heat for first, top pick one of them", {{"05", 1}, {"03", 1}}, 1, true, 1, 0.2},
      {"dead heat for first, pair not bet", {{"09", 1}, {"10", 1}, {"03", 3}}, 3, false, 9, 0.2},
      {"dead heat for second, one pair bet", {{"03", 1}, {"10", 2}, {"05", 2}}, 1, true, 1, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetEvaluation sheet = evaluateOne(tenRunners(), c.finishes);
    ASSERT_EQ(sheet.races.size(), 1u);
    const RaceEvaluation& race = sheet.races[0];
    EXPECT_EQ(race.outcome, RaceOutcome::kEvaluated);
    EXPECT_EQ(race.topPick, "03");
    EXPECT_EQ(race.topPickFinish, c.topPickFinish);
    EXPECT_EQ(race.pairHit, c.pairHit);
    EXPECT_EQ(race.winnerRank, c.winnerRank);
    EXPECT_EQ(race.margin, 5);
    EXPECT_EQ(race.fieldSize, 10);
    EXPECT_DOUBLE_EQ(race.random.win, c.randomWin);
    // (10 + 1) / 2, which depends on the field alone, so dead heats leave it unchanged.
    EXPECT_DOUBLE_EQ(race.random.winnerRank, 5.5);
  }
}

TEST(SheetEvaluationTest, RaceRowsCarryTheRankingAndTheFinishes) {
  SheetEvaluation sheet = evaluateOne(tenRunners(), {{"03", 1}, {"05", 2}, {"01", 3}});
  EXPECT_EQ(sheet.meetingCode, "9505075");
  EXPECT_EQ(sheet.day, DayStatus::kResults);
  const RaceEvaluation& race = sheet.races[0];
  EXPECT_EQ(race.meetingCode, "9505075");
  EXPECT_EQ(race.date, "950507");
  EXPECT_EQ(race.courseCode, "05");
  EXPECT_EQ(race.raceNumber, "01");
  EXPECT_EQ(race.surface, RaceSurface::kTurf);
  EXPECT_EQ(race.classCode, "A4");
  std::vector<std::string> order;
  for (const RunnerResult& r : race.ranking)
    order.push_back(r.horseNumber + ":" + std::to_string(r.finish));
  EXPECT_EQ(order, (std::vector<std::string>{"03:1", "05:2", "01:3", "07:0", "02:0", "04:0", "06:0",
                                             "08:0", "09:0", "10:0"}));
  EXPECT_EQ(race.ranking[0].horseName, horseName("03"));
  EXPECT_TRUE(race.ranking[0].hasIndex);
  // 3 places among 10 runners, then 6 combinations out of 10 x 9 / 2 = 45 possible pairs.
  EXPECT_DOUBLE_EQ(race.random.firstThree, 0.3);
  EXPECT_DOUBLE_EQ(race.random.pair, 6.0 / 45);
}

// The smallest field that has a pair. 02 leads 75 to 70, so the winner 01 has rank 2. Two runners
// placed of two give 2/2 = 1, and the pair rate would be 6/1 without its cap at 1.
TEST(SheetEvaluationTest, FieldOfTwoRunners) {
  SheetEvaluation sheet = evaluateOne({{"01", 70}, {"02", 75}}, {{"01", 1}, {"02", 2}});
  const RaceEvaluation& race = sheet.races[0];
  EXPECT_EQ(race.outcome, RaceOutcome::kEvaluated);
  EXPECT_EQ(race.fieldSize, 2);
  EXPECT_EQ(race.topPick, "02");
  EXPECT_EQ(race.topPickFinish, 2);
  EXPECT_EQ(race.winnerRank, 2);
  EXPECT_TRUE(race.pairHit);  // the only pair there is
  EXPECT_EQ(race.margin, 5);
  EXPECT_DOUBLE_EQ(race.random.win, 0.5);
  EXPECT_DOUBLE_EQ(race.random.firstThree, 1);
  EXPECT_DOUBLE_EQ(race.random.pair, 1);
  EXPECT_DOUBLE_EQ(race.random.winnerRank, 1.5);
}

// Race 03 has a record with a winner and race 04 one without, yet both are kUnranked: having
// nothing to rank by takes precedence over who won. Race 02 is won by number 11, which its block
// of ten lacks.
TEST(SheetEvaluationTest, RacesWithoutFiguresAndRecordsWithoutRaces) {
  std::vector<Runner> unrankable = {{"01", kNoIndex}, {"02", kNoPastTime}, {"03", kNoIndex}};
  std::vector<Text> sheet = sheetLines({{"01", tenRunners()},  // no record
                                        {"02", tenRunners()},  // no sheet runner won
                                        {"03", unrankable},
                                        {"04", {}},  // a block without runner lines
                                        {"05", tenRunners()}});
  // Shares its number with a sheet race but is dated a day earlier, and stands in the file before
  // the right record, so matching by number alone would pick it for race 05.
  std::string otherDay = resultRecord("05", {{"03", 1}});
  jvResult::kRaceDate.put(otherDay, "0506");
  std::string blankNumber = resultRecord("  ", {{"03", 1}});
  std::string jump = resultRecord("06", {{"01", 1}});
  jvResult::kRaceTypeCode.put(jump, "18");
  DayResults day =
      dayResults({resultRecord("02", {{"11", 1}, {"03", 2}}), resultRecord("03", {{"01", 1}}),
                  resultRecord("04", {}), otherDay, blankNumber, jump,
                  resultRecord("05", {{"03", 1}, {"05", 2}}), resultRecord("05", {{"10", 1}})});
  SheetEvaluation e = evaluateSheet(kSheetName, sheet, std::nullopt, day);
  ASSERT_EQ(e.races.size(), 5u);
  EXPECT_EQ(e.races[0].outcome, RaceOutcome::kNoResult);
  EXPECT_EQ(e.races[1].outcome, RaceOutcome::kNoWinner);
  EXPECT_EQ(e.races[2].outcome, RaceOutcome::kUnranked);
  EXPECT_EQ(e.races[3].outcome, RaceOutcome::kUnranked);
  EXPECT_EQ(e.races[4].outcome, RaceOutcome::kEvaluated);  // the first record of race 05 counts
  EXPECT_EQ(e.races[4].topPickFinish, 1);
  std::vector<std::string> unmatched;
  // Left over are the other day's record, the blank number, the jump race and the second record of
  // race 05, whose race the first had already matched.
  for (const UnmatchedRecord& r : e.unmatched)
    unmatched.push_back(r.raceDate + " " + r.raceNumber + " " + r.raceTypeCode);
  EXPECT_EQ(unmatched,
            (std::vector<std::string>{"0506 05 11", "0507    11", "0507 06 18", "0507 05 11"}));
}

// Here archiveFound alone tells the two cases apart: a default DayResults means no archive, the
// flag without records an archive lacking a good results file. The races are still listed, as
// kNoResult.
TEST(SheetEvaluationTest, DaysWithoutResults) {
  std::vector<Text> sheet = sheetLines({{"01", tenRunners()}});
  DayResults noArchive;
  DayResults noResultsFile;
  noResultsFile.archiveFound = true;
  EXPECT_EQ(evaluateSheet(kSheetName, sheet, std::nullopt, noArchive).day, DayStatus::kNoArchive);
  SheetEvaluation e = evaluateSheet(kSheetName, sheet, std::nullopt, noResultsFile);
  EXPECT_EQ(e.day, DayStatus::kNoResultsFile);
  EXPECT_EQ(e.races[0].outcome, RaceOutcome::kNoResult);
}

// The betting file made by the betting calculator from the sheet gives the
// same answer as ranking the sheet; a betting file edited by hand is what
// was bet, so its picks count; one of other races is not used.
TEST(SheetEvaluationTest, BettingFileGivesThePicksWhenItMatchesTheSheet) {
  testing::TestSystem sys;
  std::vector<Runner> eight = {{"01", 80}, {"02", 70}, {"03", 90}, {"04", 65},
                               {"05", 85}, {"06", 60}, {"07", 75}, {"08", 55}};
  std::vector<Text> sheet = sheetLines({{"01", tenRunners()}, {"02", eight}});
  std::string sheetBytes;
  for (const Text& line : sheet) sheetBytes += line + "\r\n";
  sys.writeFile(sheetPath(kSheetName), sheetBytes);
  sys.keyboard.type(std::string(kSheetName) + "\r");
  calculateBets(sys.runtime());
  sys.files.closeAll();
  std::vector<Text> betting = testing::crlfLines(sys.readFile(bettingPath(kSheetName)));

  // In race 01 the top pick 03 comes third behind ranks 3 and 2. In race 02 it has no place, so
  // its finish is 0.
  DayResults day = dayResults({resultRecord("01", {{"01", 1}, {"05", 2}, {"03", 3}}),
                               resultRecord("02", {{"05", 1}, {"02", 2}, {"07", 3}})});
  SheetEvaluation ranked = evaluateSheet(kSheetName, sheet, std::nullopt, day);
  SheetEvaluation bet = evaluateSheet(kSheetName, sheet, betting, day);
  EXPECT_FALSE(ranked.bettingFileUsed);
  EXPECT_TRUE(bet.bettingFileUsed);
  ASSERT_EQ(bet.races.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The race lines begin at index 3 of the betting file, so race 02 is at index 4, the one
    // edited and erased below.
    EXPECT_EQ(bet.races[i].bettingLine, betting[3 + i]);
    EXPECT_EQ(bet.races[i].bettingLine, ranked.races[i].bettingLine);
    EXPECT_EQ(bet.races[i].topPick, ranked.races[i].topPick);
    EXPECT_EQ(bet.races[i].topPickFinish, ranked.races[i].topPickFinish);
    EXPECT_EQ(bet.races[i].pairHit, ranked.races[i].pairHit);
    EXPECT_EQ(bet.races[i].winnerRank, ranked.races[i].winnerRank);
  }
  EXPECT_TRUE(bet.races[0].pairHit);   // 01-05 in the dash cells
  EXPECT_FALSE(bet.races[1].pairHit);  // 02-05 is not among the compact cells
  EXPECT_EQ(bet.races[1].topPickFinish, 0);

  // Race 02 edited by hand: top pick 07 and the cell "   25" last.
  std::vector<Text> edited = betting;
  Text& line = edited[4];
  // The line holds the number padded with a blank, yet topPick reads 07, as the sheet writes it.
  // 07 came third in this race.
  bettingRaceLineLayout::kTopHorseNumber.put(line, " 7");
  // 05 and 02 were the first two home, so this cell turns the miss above into a hit.
  bettingRaceLineLayout::cell(6).put(line, "   25");
  SheetEvaluation byHand = evaluateSheet(kSheetName, sheet, edited, day);
  EXPECT_TRUE(byHand.bettingFileUsed);
  EXPECT_EQ(byHand.races[1].topPick, "07");
  EXPECT_EQ(byHand.races[1].topPickFinish, 3);
  EXPECT_TRUE(byHand.races[1].pairHit);
  EXPECT_EQ(byHand.races[1].winnerRank, ranked.races[1].winnerRank);  // the sheet's ranking

  std::vector<Text> stale(betting.begin(), betting.end());
  stale.erase(stale.begin() + 4);  // one race line fewer than the sheet has races
  SheetEvaluation ignored = evaluateSheet(kSheetName, sheet, stale, day);
  // The mismatch rules out the whole file, not just the missing race: the picks fall back to the
  // lines made from the ranking.
  EXPECT_FALSE(ignored.bettingFileUsed);
  EXPECT_TRUE(ignored.bettingFileIgnored);
  EXPECT_EQ(ignored.races[1].bettingLine, ranked.races[1].bettingLine);
}

// This overload finds its input itself: the sheet under its name, the results in the archive named
// by the meeting code. No betting file is put on the drive, so the ranking supplies the picks.
TEST(SheetEvaluationTest, ReadsTheSheetTheBettingFileAndTheDayArchiveOfTheDrive) {
  testing::TestSystem sys;
  std::vector<Text> sheet = sheetLines({{"01", tenRunners()}});
  std::string sheetBytes;
  for (const Text& line : sheet) sheetBytes += line + "\r\n";
  sys.writeFile("\\TAVI\\DATA\\h9505075.dat", sheetBytes);
  putDayArchive(sys, "9505075", {resultRecord("01", {{"03", 1}, {"05", 2}})});
  SheetEvaluation e = evaluateSheet(sys.drive, kSheetName);
  EXPECT_EQ(e.day, DayStatus::kResults);
  EXPECT_FALSE(e.bettingFileUsed);
  ASSERT_EQ(e.races.size(), 1u);
  EXPECT_EQ(e.races[0].topPickFinish, 1);
  EXPECT_TRUE(e.races[0].pairHit);
  // The work directory is not used.
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\JRA#SEI1.DAT"));
}

}  // namespace
}  // namespace tavi
