// The pools a race day sells, by its date: the association added a pool at
// a time, each from one date on, to every race of the day.
//
//   win, place, bracket quinella, quinella   every date
//   wide                                     from 2 October 1999
//   exacta, trio                             from 13 July 2002
//   trifecta                                 from 11 September 2004
//
// (The quinella itself began in 1991; the days of the drive take it as
// always sold, as the sheet and its betting file do.)
#pragma once

#include <vector>

#include "payouts/takeout.h"

namespace tavi {

/// True when a race on the date (`year` in full, 2005) sells `pool`.
bool poolSold(Pool pool, int year, int month, int day);

/// The pools sold on the date, in the order of Pool.
std::vector<Pool> poolsSold(int year, int month, int day);

}  // namespace tavi
