// What the association keeps of each pool, by the date of the race and the
// kind of bet, and how a payout is rounded: the one table of both, for the
// sample's market and for every job that works out a payout.
//
//   before 7 June 2014   win, place 20 %; every other pool 25 %
//   from 7 June 2014     win, place 20 %; bracket quinella, quinella,
//                        wide 22.5 %; exacta, trio 25 %; trifecta 27.5 %
//
// A payout per 100 yen is rounded down to 10 yen and is never below 100 yen.
#pragma once

namespace tavi {

/// The pools a race sells.
enum class Pool { kWin, kPlace, kBracketQuinella, kQuinella, kWide, kExacta, kTrio, kTrifecta };

/// The share of `pool` kept on a race of the date (`year` in full, 1995).
double takeoutOf(Pool pool, int year, int month, int day);

/// What a 100-yen ticket pays when the pool would pay `yen` unrounded:
/// rounded down to 10 yen, at least 100.
long long roundedPayout(double yen);

}  // namespace tavi
