/*
 * Gives the share kept of a pool by the date of the race, and rounds a raw payout down to its step
 * with a lower limit.
 */
#include "payouts/takeout.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr long long kLeastPayout = 100;
constexpr double kPayoutStep = 10;

}  // namespace

double takeoutOf(Pool pool, int year, int month, int day) {
  const bool from2014June = year * 10000 + month * 100 + day >= 20140607;
  switch (pool) {
    case Pool::kWin:
    case Pool::kPlace:
      return 0.20;
    case Pool::kBracketQuinella:
    case Pool::kQuinella:
    case Pool::kWide:
      return from2014June ? 0.225 : 0.25;
    case Pool::kExacta:
    case Pool::kTrio:
      return 0.25;
    case Pool::kTrifecta:
      return from2014June ? 0.275 : 0.25;
  }
  return 0.25;
}

long long roundedPayout(double yen) {
  // The small addend keeps a quotient a hair below a whole number, such as 34.9999999999, from
  // losing a step.
  const double tens = std::floor(yen / kPayoutStep + 1e-9);
  return std::max(kLeastPayout, static_cast<long long>(tens * kPayoutStep));
}

}  // namespace tavi
