// Par times from winners' times. A race day's going makes every winner of
// that day faster or slower, and a key's winners ran on different days, so
// the par of a key and the variant of a day are found together:
//
//   1. each key's par starts as the median of its winners' times;
//   2. a day's variant on a surface is the median of that day's winners'
//      differences from their keys' pars (0 with fewer than two races on
//      that surface that day);
//   3. each key's par becomes the median of its winners' times less their
//      days' variants;
//   4. 2 and 3 repeat until no par moves, at most 10 rounds.
//
// A winner more than a minute away from its key's median time is left out
// before the pars are found. A key with fewer winners than the minimum is
// filled from the same course, surface and distance in another class,
// shifted by the median difference between the two classes (per 1000 m, as
// classes differ in pace) over all keys where both have enough winners; a
// key that cannot be filled is left out.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/numbers.h"

namespace tavi {

struct WinnerTime {
  Text key;         // standardTimeKey of the race, 10 bytes
  std::string day;  // the race day (its meeting code)
  char surface;     // 'S' or 'D': a day has one variant per surface
  int tenths;       // the winner's time
};

struct ParOptions {
  int minRaces = 3;         // winners a key needs for a par of its own
  int maxRounds = 10;       // of steps 2 and 3
  int farFromMedian = 600;  // tenths; a winner further from its key's median is left out
};

struct ParTime {
  Text key;
  double par = 0;   // tenths, before rounding
  int tenths = 0;   // the par rounded to whole tenths, halves to even
  int winners = 0;  // the key's own winners
  int spread = 0;   // interquartile range of their times less their days' variants, rounded
  bool filled = false;
  Text filledFrom;   // the class code whose par, shifted, gave a filled par
  double shift = 0;  // tenths: the two classes' median difference at this distance
};

struct ParResult {
  std::vector<ParTime> pars;  // sorted by key: own pars and filled ones
  std::vector<Text> leftOut;  // keys with too few winners that could not be filled
  int farFromMedian = 0;      // winners left out for being too far from their key's median
  int rounds = 0;             // rounds of steps 2 and 3 run
  bool settled = false;       // no par moved in the last round
  double lastMove = 0;        // tenths: the largest move of a par in the last round
  /// The variant of each (day, surface) with at least two races.
  std::map<std::pair<std::string, char>, double> variants;
};

/// Par times of the winners' keys. REQUIRES: options.minRaces >= 1.
ParResult computeParTimes(const std::vector<WinnerTime>& winners, const ParOptions& options = {});

/// The median: the middle value, or the mean of the two middle ones.
/// REQUIRES: values not empty.
double median(std::vector<double> values);

/// The interquartile range: the third quartile less the first, each by linear
/// interpolation between the sorted values (0 for fewer than two values).
double interquartileRange(std::vector<double> values);

}  // namespace tavi
