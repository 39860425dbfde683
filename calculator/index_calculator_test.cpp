/*
 * Tests the formula with plain numbers and the dialogue with a scripted keyboard and a readable
 * screen. The dialogue has no end of its own besides 999, so some scripts simply run out of keys;
 * the KeyboardClosed thrown then leaves the screen as it was for checking.
 */
#include "calculator/index_calculator.h"

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

TEST(IndexCalculator, Formula) {
  struct Case {
    // 1345 against 1350 is 5 tenths too slow: 72.5 at 1200, 75 at 1201 and 77.5 at 2000, which
    // shows both edges of the factor. In the 2400 case 1210 - 1205 = 5 is halved and added to 80.
    double standard, finishing, distance, correction, index;
  } cases[] = {
      {1345, 1350, 1600, 0, 75},   {1345, 1348, 1200, 0, 75.5}, {1345, 1350, 2000, 0, 77.5},
      {1345, 1350, 1201, 0, 75},   {1345, 1350, 1200, 0, 72.5}, {1345, 1345, 1600, -2.5, 77.5},
      {2010, 2005, 2400, 0, 82.5}, {585, 590, 1000, 0, 72.5},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(calculatorIndex(c.standard, c.finishing, c.distance, c.correction), c.index)
        << c.standard << " " << c.finishing << " " << c.distance;
  EXPECT_EQ(typedTimeInTenths(2005), 1205);
  EXPECT_EQ(typedTimeInTenths(3020), 2220);
  EXPECT_EQ(typedTimeInTenths(999), 999);
}

TEST(IndexCalculator, ShowsTheIndexUnroundedAndEndsOn999) {
  TestSystem sys;
  // The first round is complete and the single "x" answers its wait for a key. The second stops at
  // the distance, and its entries stay on the screen because quitting doesn't clear it.
  sys.keyboard.type("1345\r1348\r1200\r0\r");
  sys.keyboard.push(Key::character("x"));
  sys.keyboard.type("1345\r1350\r999\r");
  indexCalculator(sys.runtime());
  EXPECT_TRUE(sys.keyboard.empty());  // no correction was asked after 999
  EXPECT_EQ(sys.screen.rowUtf8(3), "         999を入力すると終了します。");
  EXPECT_EQ(sys.screen.rowUtf8(5), "         基準タイムは？      ? 1345");
  EXPECT_EQ(sys.screen.rowUtf8(9), "         距離は　　　？      ? 999");
  EXPECT_EQ(sys.screen.rowUtf8(11), "         馬場補正は　？");
}

TEST(IndexCalculator, ARefusedEntryLeavesTheLabels) {
  TestSystem sys;
  sys.keyboard.type("13x5\r1345\r");
  EXPECT_THROW(indexCalculator(sys.runtime()), KeyboardClosed);
  // The retry prompt lands at the start of row 7 and overwrites blanks there, not the label. The
  // finishing time is then asked in the same row, where the keys run out.
  EXPECT_EQ(sys.screen.textUtf8(),
            "\n"
            "\n"
            "         999を入力すると終了します。\n"
            "\n"
            "         基準タイムは？      ? 13x5\n"
            "再入力してください\n"
            "? 1345   走破タイムは？      ?\n"
            "\n"
            "         距離は　　　？\n"
            "\n"
            "         馬場補正は　？\n" +
                std::string(14, '\n'));
}

TEST(IndexCalculator, ResultLine) {
  TestSystem sys;
  // 945 - 948 = -3, times 1.5 for 1200, plus 80 gives the 75.5 expected below.
  sys.keyboard.type("1345\r1348\r1200\r0\r");
  EXPECT_THROW(indexCalculator(sys.runtime()),
               KeyboardClosed);  // waits for the key after the result
  EXPECT_EQ(sys.screen.rowUtf8(14), "         この馬の指数は ＝  75.5");
  EXPECT_EQ(sys.screen.rowUtf8(16), "         メモを取り終わったら何かキーを押して下さい。");
}

}  // namespace
}  // namespace tavi
