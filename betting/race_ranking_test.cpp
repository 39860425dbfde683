/*
 * Runs small hand-made tables through ranking and, in many tests, on through raceLine, so that the
 * expected text checks order, chosen pairs and cell form at once. Other tests call rankRunners,
 * combinationsForGap or combinationCell directly to pin down ties, thresholds and blanks. Entries
 * are given as horse number, index and tie value, with `place` left at its default.
 */
#include "betting/race_ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting/race_line.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::sp;

// A table filled in sheet order, the way the body pass fills it.
RunnerTable tableOf(const std::vector<RankedRunner>& runners) {
  // Entries past the given runners keep their reset values, which the tests with few runners
  // depend on. The copy has no bounds check, so pass at most 18 runners.
  RunnerTable table;
  for (std::size_t i = 0; i < runners.size(); ++i) table[i] = runners[i];
  return table;
}

std::string rankedLine(std::string_view raceNumber, const std::vector<RankedRunner>& runners) {
  RunnerTable table = tableOf(runners);
  // One count serves both as the range to sort and as the choice of cell form.
  int count = static_cast<int>(runners.size());
  rankRunners(table, count);
  return raceLine(raceNumber, table, count);
}

TEST(RaceRankingTest, TenRunnerExampleUsesDashCells) {
  // The order is 07, 03, 09, 12, 01 and so on; 03 precedes 09 at index 80 through its lower tie
  // value. The gap 88 - 80 = 8 picks the middle set, whose fifth pair 1-5 joins 07 and 01 and
  // whose last pair 2-4 joins 03 and 12.
  std::string line = rankedLine("05R", {{"01", 72, 3},
                                        {"03", 80, 1},
                                        {"05", 65, 999},
                                        {"07", 88, 2},
                                        {"09", 80, 5},
                                        {"11", 60, 4},
                                        {"12", 78, 7},
                                        {"02", 55, 8},
                                        {"04", 50, 6},
                                        {"06", 40, 9}});
  EXPECT_EQ(line, sp("␣5R␣␣␣7␣␣3-␣7␣␣7-␣9␣␣3-␣9␣␣7-12␣␣1-␣7␣␣3-12"));
  EXPECT_EQ(line.size(), bettingRaceLineLayout::kWidth);
  EXPECT_EQ(bettingRaceLineLayout::kRaceNumberText.in(line), " 5R");
  EXPECT_EQ(bettingRaceLineLayout::kTopHorseNumber.in(line), " 7");
  EXPECT_EQ(bettingRaceLineLayout::cell(1).in(line), " 3- 7");
  EXPECT_EQ(bettingRaceLineLayout::cell(6).in(line), " 3-12");
}

TEST(RaceRankingTest, SixRunnerExampleUsesCompactCells) {
  // The order is 01, 03, 05, 02, 06, 04 with a gap of 70 - 64 = 6. The last pair, 2-4, is 03 with
  // 02 and appears as 23 because the cell sorts its numbers.
  std::string line = rankedLine(
      "11R",
      {{"01", 70, 2}, {"02", 58, 1}, {"03", 64, 3}, {"04", 45, 4}, {"05", 61, 5}, {"06", 52, 999}});
  EXPECT_EQ(line, sp("11R␣␣␣1␣␣␣␣13␣␣␣␣15␣␣␣␣35␣␣␣␣12␣␣␣␣16␣␣␣␣23"));
}

TEST(RaceRankingTest, MissingPositionsKeepTheirBlankNumbers) {
  // The gap 80 - 70 = 10 picks the set with the pairs 1-5 and 1-6. Positions 5 and 6 are empty
  // with four runners, so both cells show the top runner alone.
  std::string line =
      rankedLine("12R", {{"01", 80, 1}, {"02", 60, 1}, {"03", 70, 2}, {"04", 65, 3}});
  EXPECT_EQ(line, sp("12R␣␣␣1␣␣␣␣13␣␣␣␣14␣␣␣␣34␣␣␣␣12␣␣␣␣␣1␣␣␣␣␣1"));
}

TEST(RaceRankingTest, OneRunnerHasItsOwnIndexAsGap) {
  const std::string head = sp("␣1R␣␣␣5");
  const std::string withTop = sp("␣␣␣␣␣5");  // space, then the cell of 05 and a blank
  const std::string blank = sp("␣␣␣␣␣␣");    // space, then the cell of two blanks
  // Index 3 against the empty position 2: the left column.
  EXPECT_EQ(rankedLine("01R", {{"05", 3, 1}}),
            head + withTop + withTop + blank + withTop + blank + withTop);
  // Index 12: the right column.
  EXPECT_EQ(rankedLine("01R", {{"05", 12, 1}}),
            head + withTop + withTop + blank + withTop + withTop + withTop);
}

// The first pass ends with the last entry as candidate and exchanges it with the first, giving c,
// b, a. The second pass exchanges b and a, giving c, a, b.
TEST(RaceRankingTest, FullTiesEndUnstable) {
  RunnerTable table = tableOf({{"0a", 70, 5}, {"0b", 70, 5}, {"0c", 70, 5}});
  rankRunners(table, 3);
  EXPECT_EQ(table[0].horseNumber, "0c");
  EXPECT_EQ(table[1].horseNumber, "0a");
  EXPECT_EQ(table[2].horseNumber, "0b");
}

TEST(RaceRankingTest, HigherIndexThenLowerTieValueComesFirst) {
  // 03 leads by its index although its tie value is the worst; the tie values order the three
  // entries at 70.
  RunnerTable table = tableOf({{"01", 70, 999}, {"02", 70, 998}, {"03", 71, 999}, {"04", 70, 1}});
  rankRunners(table, 4);
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) order.push_back(table[i].horseNumber);
  EXPECT_EQ(order, (std::vector<std::string>{"03", "04", "02", "01"}));
}

TEST(RaceRankingTest, RankingLeavesEntriesBeyondTheCountAlone) {
  // The third entry has the highest index, so it would move to the front if the sort went past the
  // count.
  RunnerTable table = tableOf({{"01", 10, 1}, {"02", 20, 1}, {"03", 90, 1}});
  rankRunners(table, 2);
  EXPECT_EQ(table[0].horseNumber, "02");
  EXPECT_EQ(table[2].horseNumber, "03");
}

TEST(RaceRankingTest, GapThresholdsAreExact) {
  struct Case {
    real gap;
    Combination fifth, sixth;
  };
  // 5 and 10 themselves belong to the higher set. The fifth and sixth pairs are enough to tell the
  // three sets apart.
  const Case cases[] = {
      {4.5f, {2, 4}, {1, 5}},  {5.0f, {1, 5}, {2, 4}},  {9.5f, {1, 5}, {2, 4}},
      {10.0f, {1, 5}, {1, 6}}, {-3.0f, {2, 4}, {1, 5}}, {40.0f, {1, 5}, {1, 6}},
  };
  for (const Case& c : cases) {
    std::array<Combination, 6> got = combinationsForGap(c.gap);
    EXPECT_EQ(got[0], Combination(1, 2)) << c.gap;
    EXPECT_EQ(got[1], Combination(1, 3)) << c.gap;
    EXPECT_EQ(got[2], Combination(2, 3)) << c.gap;
    EXPECT_EQ(got[3], Combination(1, 4)) << c.gap;
    EXPECT_EQ(got[4], c.fifth) << c.gap;
    EXPECT_EQ(got[5], c.sixth) << c.gap;
  }
}

TEST(RaceRankingTest, CellForms) {
  struct Case {
    const char* first;
    const char* second;
    int runners;
    const char* cell;
  };
  // Swapped arguments must give the same cell, also for "␣7" and "10", where the space sorts below
  // the 1. The counts 8 and 9 sit on either side of the change of form.
  const Case cases[] = {
      {"03", "12", 9, "␣3-12"}, {"12", "03", 9, "␣3-12"}, {"11", "14", 18, "11-14"},
      {"01", "02", 9, "␣1-␣2"}, {"␣7", "10", 9, "␣7-10"}, {"10", "␣7", 9, "␣7-10"},
      {"␣␣", "05", 9, "␣␣␣␣5"}, {"03", "05", 8, "␣␣␣35"}, {"01", "02", 8, "␣␣␣12"},
      {"05", "03", 1, "␣␣␣35"}, {"␣␣", "01", 4, "␣␣␣␣1"}, {"␣␣", "␣␣", 4, "␣␣␣␣␣"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(combinationCell(sp(c.first), sp(c.second), c.runners), sp(c.cell))
        << c.first << " " << c.second << " " << c.runners;
  }
}

TEST(RaceRankingTest, EightAndNineRunnersChooseTheCellForm) {
  std::vector<RankedRunner> runners;
  // Indices fall from 99 to 91, so the gap is 1 with eight or nine runners and the pairs stay the
  // same; the two lines differ in cell form alone. The "0" prefix gives two-byte numbers up to 9.
  for (int i = 1; i <= 9; ++i) {
    runners.push_back({"0" + std::to_string(i), static_cast<real>(100 - i), 1});
  }
  std::vector<RankedRunner> eight(runners.begin(), runners.begin() + 8);
  EXPECT_EQ(rankedLine("03R", eight), sp("␣3R␣␣␣1␣␣␣␣12␣␣␣␣13␣␣␣␣23␣␣␣␣14␣␣␣␣24␣␣␣␣15"));
  EXPECT_EQ(rankedLine("03R", runners), sp("␣3R␣␣␣1␣␣1-␣2␣␣1-␣3␣␣2-␣3␣␣1-␣4␣␣2-␣4␣␣1-␣5"));
}

}  // namespace
}  // namespace tavi
