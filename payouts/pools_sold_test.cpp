/*
 * Checks the number of pools on the days around each start date, then a few pools by name.
 */
#include "payouts/pools_sold.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

// Each later pool from its first day, none the day before.
TEST(PoolsSold, EachLaterPoolFromItsFirstDay) {
  struct Case {
    int year, month, day;
    std::size_t pools;
  } cases[] = {
      {1986, 1, 5, 4},  {1999, 10, 1, 4}, {1999, 10, 2, 5}, {2002, 7, 12, 5},
      {2002, 7, 13, 7}, {2004, 9, 10, 7}, {2004, 9, 11, 8}, {2030, 12, 28, 8},
  };
  for (const Case& c : cases) {
    const std::vector<Pool> pools = poolsSold(c.year, c.month, c.day);
    EXPECT_EQ(pools.size(), c.pools) << c.year << "-" << c.month << "-" << c.day;
    // All eight pools are on sale only once the trifecta is, so a count of 8 and poolSold must
    // agree on each date.
    EXPECT_EQ(pools.size() == 8, poolSold(Pool::kTrifecta, c.year, c.month, c.day));
  }
  EXPECT_TRUE(poolSold(Pool::kWide, 2002, 7, 12));
  EXPECT_FALSE(poolSold(Pool::kExacta, 2002, 7, 12));
  EXPECT_TRUE(poolSold(Pool::kQuinella, 1986, 1, 5));
}

}  // namespace
}  // namespace tavi
