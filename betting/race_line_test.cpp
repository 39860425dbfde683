/*
 * Checks the reading side of the race line against lines written out by hand, so a change of the
 * layout shows up here even if writer and reader change together. The sp helper turns the visible
 * space marks of the literals into real spaces. The last test covers matching a number as shown
 * with the sheet's two-byte number.
 */
#include "betting/race_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::sp;

TEST(RaceLineTest, ReadsBackWhatTheCalculatorWrites) {
  struct Case {
    int runners;
    const char* line;
    const char* top;
    std::vector<std::pair<Text, Text>> cells;
  };
  // The two runner counts lie on either side of the limit of 8. Both lines also have cells with a
  // blank first number, and the second ends in a wholly blank cell.
  const Case cases[] = {
      {10,
       "␣5R␣␣␣7␣␣1-␣7␣␣7-10␣␣3-␣7␣␣1-10␣␣1-␣3␣␣␣␣␣5",
       "␣7",
       {{"␣1", "␣7"}, {"␣7", "10"}, {"␣3", "␣7"}, {"␣1", "10"}, {"␣1", "␣3"}, {"␣␣", "␣5"}}},
      {6,
       "12R␣␣␣3␣␣␣␣35␣␣␣␣13␣␣␣␣15␣␣␣␣23␣␣␣␣␣3␣␣␣␣␣␣",
       "␣3",
       {{"3", "5"}, {"1", "3"}, {"1", "5"}, {"2", "3"}, {"␣", "3"}, {"␣", "␣"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RaceLinePicks picks = readRaceLine(sp(c.line), c.runners);
    EXPECT_EQ(picks.raceNumberText, sp(c.line).substr(0, 3));
    EXPECT_EQ(picks.topHorseNumber, sp(c.top));
    for (std::size_t k = 0; k < c.cells.size(); ++k) {
      EXPECT_EQ(picks.cells[k].first, sp(c.cells[k].first)) << k;
      EXPECT_EQ(picks.cells[k].second, sp(c.cells[k].second)) << k;
    }
  }
}

TEST(RaceLineTest, ALineCutShortGivesNoCellsBeyondItsEnd) {
  // Cell 2 covers bytes 14 to 18, but this line is 18 bytes long and ends at byte 17, so the four
  // bytes present are dropped.
  RaceLinePicks picks = readRaceLine(sp("␣5R␣␣␣7␣␣1-␣7␣␣7-1"), 10);
  EXPECT_EQ(picks.cells[0], (std::pair<Text, Text>{" 1", " 7"}));
  EXPECT_EQ(picks.cells[1], (std::pair<Text, Text>{}));
  EXPECT_EQ(readRaceLine("", 10).topHorseNumber, "");
}

TEST(RaceLineTest, WhichHorseNumberAShownNumberNames) {
  struct Case {
    const char* shown;
    const char* horseNumber;
    bool names;
  };
  // "␣7" is compared by value and rejects 17, while "7" is compared by last digit and accepts it.
  // The single blank must be refused before that comparison, or it would match the blank number's
  // last byte.
  const Case cases[] = {
      {"␣7", "07", true}, {"07", "07", true},  {"12", "12", true},  {"␣7", "17", false},
      {"7", "07", true},  {"7", "17", true},   {"␣␣", "␣␣", false}, {"␣", "␣␣", false},
      {"7", "", false},   {"XX", "XX", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(showsHorseNumber(sp(c.shown), sp(c.horseNumber)), c.names)
        << c.shown << " " << c.horseNumber;
}

}  // namespace
}  // namespace tavi
