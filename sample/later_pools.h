// The pools of the sample's market that the association added in later
// years: wide (from 1999), exacta and trio (2002) and trifecta (2004), each
// sold on the dates payouts/pools_sold.h gives. The public bets each pool
// from its own view of the runners, the shares of its win pool: the chance
// of a combination is Harville's (the winner by the chances, each next place by the chances
// of the runners left), and the money on it follows that chance to the
// pool's own power, flatter the harder the pool, so that the longshot
// combinations are overbet more in the larger pools, as they are in the
// association's, and a small share of it (kEvenShare) is spread evenly
// over every combination. The pool pays back all but the takeout of the
// date.
#pragma once

#include <string>
#include <vector>

#include "payouts/payouts_file.h"
#include "sample/market.h"

namespace tavi::sample {

/// How the public reads the places behind the winner: the second among the
/// runners left by their win shares to this power, the third by them to the
/// next. 1 and 1 are Harville's formula, which the public follows: it rates
/// the favourites too highly for the places, as the association's pools do.
constexpr double kPublicSecondPower = 1;
constexpr double kPublicThirdPower = 1;
/// The power of each later pool's money to the public's chance of a
/// combination.
constexpr double kWideBias = 0.9;
constexpr double kExactaBias = 0.85;
constexpr double kTrioBias = 0.8;
constexpr double kTrifectaBias = 0.75;

/// The rows of the later pools sold on the date (`year` in full) for the
/// race: wide's three pairs of the first three, the exacta of the first
/// two, the trio and the trifecta of the first three, each with what a
/// 100-yen ticket pays and its popularity in its pool. `chances` are the
/// public's win shares of the runners (summing to 1), in the order of
/// `runners`, whose positions are 1 to n without a dead heat. A race of
/// fewer than three runners sells none of them.
std::vector<PayoutRow> laterPoolPayouts(const std::string& race,
                                        const std::vector<MarketRunner>& runners,
                                        const std::vector<double>& chances, int year, int month,
                                        int day);

}  // namespace tavi::sample
