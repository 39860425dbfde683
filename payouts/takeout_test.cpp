/*
 * Checks the share kept of each pool on both sides of 7 June 2014, and the rounding of payouts.
 */
#include "payouts/takeout.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(Takeout, ByThePoolAndTheDateOfTheRace) {
  struct Case {
    Pool pool;
    double before, from;  // 6 and 7 June 2014
  } cases[] = {
      {Pool::kWin, 0.20, 0.20},
      {Pool::kPlace, 0.20, 0.20},
      {Pool::kBracketQuinella, 0.25, 0.225},
      {Pool::kQuinella, 0.25, 0.225},
      {Pool::kWide, 0.25, 0.225},
      {Pool::kExacta, 0.25, 0.25},
      {Pool::kTrio, 0.25, 0.25},
      {Pool::kTrifecta, 0.25, 0.275},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(takeoutOf(c.pool, 2014, 6, 6), c.before) << static_cast<int>(c.pool);
    EXPECT_DOUBLE_EQ(takeoutOf(c.pool, 2014, 6, 7), c.from) << static_cast<int>(c.pool);
    EXPECT_DOUBLE_EQ(takeoutOf(c.pool, 1995, 12, 31), c.before);
    // 4 January 2015 has an earlier month and day than 7 June, so this fails if the year is left
    // out of the comparison.
    EXPECT_DOUBLE_EQ(takeoutOf(c.pool, 2015, 1, 4), c.from);
  }
}

TEST(Takeout, PayoutsAreRoundedDownTo10YenAndNeverBelow100) {
  // The 80 / 0.16 case comes from a division that floating point may leave a hair off 500; it must
  // still pay 500 and not 490.
  struct Case {
    double yen;
    long long paid;
  } cases[] = {{349.99, 340},     {350.0, 350}, {80 / 0.16 * 100 / 100, 500},
               {100.0, 100},      {99.9, 100},  {12.0, 100},
               {123456.7, 123450}};
  for (const Case& c : cases) EXPECT_EQ(roundedPayout(c.yen), c.paid) << c.yen;
}

}  // namespace
}  // namespace tavi
