// The standard-time table made from par times, in the layout of
// \TAVI\KTIME.DAT: one line per key, the 10-byte key and the 4-byte time
// text, then a remark the table's reader ignores (the winners the par rests
// on, their spread, and for a filled par the class it was filled from).
// Lines of the current table whose keys have no par are kept as they stand,
// so that nothing the user entered by hand is lost.
#pragma once

#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "standardtimes/par_times.h"

namespace tavi {

/// The line of a par, without its line end, such as
/// "05S 1600A41345  12 winners, IQR 8" or
/// "05S 1600A21357  2 winners, IQR 3, filled from A1 +12".
/// The empty text for a par the time text cannot hold.
Text parLine(const ParTime& par);

struct TimeChange {
  Text key;
  int before = 0;  // tenths, in the current table
  int after = 0;   // tenths, the new par
};

struct TableUpdate {
  std::vector<Text> lines;          // the new table without line ends, sorted by key
  int added = 0;                    // keys the current table lacks
  std::vector<TimeChange> changed;  // keys whose time changes, the largest change first
  int unchanged = 0;                // keys whose time stays
  int kept = 0;                     // lines of the current table kept (keys without a par)
};

/// Merges the pars into the current table's lines (as read, without line
/// ends). A current key's time is the one its last line gives, as in a
/// lookup. Empty current lines are dropped; the sort is by the first 10
/// bytes and keeps the order of lines with the same key.
TableUpdate updateStandardTimes(const std::vector<ParTime>& pars,
                                const std::vector<Text>& currentLines);

}  // namespace tavi
