// Ranking the runners of one race block of a prediction sheet as the betting
// calculator ranks them: the runner table, its selection sort and the six
// combinations chosen by the gap between the top two runners. The race line
// written from a ranking is betting/race_line.h.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "common/numbers.h"
#include "sheet/sheet_reader.h"

namespace tavi {

/// A race card holds at most 18 runners; the table never grows beyond it.
constexpr int kRunnerTableSize = kSheetBlockRunners;

/// One position of the runner table.
struct RankedRunner {
  Text horseNumber = "  ";  // as on the sheet; two spaces when unused
  real latestIndex = 0;     // speed index of the latest past race
  real tieValue = 0;        // past figure; a figure of 0 is stored as 999
  int place = -1;           // the runner's place in its sheet block; -1 when unused
};

/// Positions 1 to 18 are elements 0 to 17; entries beyond the race's runner
/// count keep their reset values and take part in the combinations as such.
using RunnerTable = std::array<RankedRunner, kRunnerTableSize>;

/// A pair of 1-based positions of the ordered table.
using Combination = std::pair<int, int>;

/// The runner table entry of a runner line: its horse number, the index of
/// its latest past race and that race's figure (999 for a figure of 0).
RankedRunner rankedRunnerOf(std::string_view runnerLine);

/// The table of a block's runners in sheet order, each entry with its place.
RunnerTable runnerTableOf(const SheetBlock& block);

/// Orders positions 1 to `runnerCount` by a selection sort: a later entry
/// becomes the candidate when its index is greater, or equal with a tie value
/// less than or equal to the candidate's. The exchanges make the order
/// unstable on full ties (a, b, c end as c, a, b).
/// REQUIRES: 0 <= runnerCount <= kRunnerTableSize.
void rankRunners(RunnerTable& table, int runnerCount);

/// The six combinations for the gap between the indices at positions 1 and
/// 2: one set below 5, one from 5 to below 10, one from 10 up.
std::array<Combination, 6> combinationsForGap(real gap);

}  // namespace tavi
