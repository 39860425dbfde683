/*
 * Decides by date which pools a race sells: poolSold compares the race's date with a pool's first
 * day, and poolsSold collects the pools that pass.
 */
#include "payouts/pools_sold.h"

namespace tavi {

namespace {

constexpr int kWideFrom = 19991002;
constexpr int kExactaAndTrioFrom = 20020713;
constexpr int kTrifectaFrom = 20040911;

}  // namespace

bool poolSold(Pool pool, int year, int month, int day) {
  // 2 October 1999 becomes 19991002, so comparing the numbers compares the dates, the first day
  // included.
  const int date = year * 10000 + month * 100 + day;
  switch (pool) {
    case Pool::kWide:
      return date >= kWideFrom;
    case Pool::kExacta:
    case Pool::kTrio:
      return date >= kExactaAndTrioFrom;
    case Pool::kTrifecta:
      return date >= kTrifectaFrom;
    default:
      return true;
  }
}

std::vector<Pool> poolsSold(int year, int month, int day) {
  std::vector<Pool> pools;
  for (Pool pool : {Pool::kWin, Pool::kPlace, Pool::kBracketQuinella, Pool::kQuinella, Pool::kWide,
                    Pool::kExacta, Pool::kTrio, Pool::kTrifecta})
    if (poolSold(pool, year, month, day)) pools.push_back(pool);
  return pools;
}

}  // namespace tavi
