/*
 * Cuts runner lines into table entries, sorts the entries and supplies the position pairs to
 * combine. Filling comes before ranking, because `place` records the sheet position and moves with
 * its entry in the exchanges. The pairs are fixed lists that take no account of how many runners
 * there are.
 */
#include "betting/race_ranking.h"

#include "sheet/sheet_layout.h"

namespace tavi {

namespace {

bool ranksBefore(const RankedRunner& later, const RankedRunner& candidate) {
  if (later.latestIndex > candidate.latestIndex) return true;
  return later.latestIndex == candidate.latestIndex && later.tieValue <= candidate.tieValue;
}

}  // namespace

RankedRunner rankedRunnerOf(std::string_view runnerLine) {
  RankedRunner runner;
  runner.horseNumber = Text(runnerLineLayout::kHorseNumber.in(runnerLine));
  runner.latestIndex = textValue(runnerLineLayout::kSpeedIndexNumber.in(runnerLine));
  runner.tieValue = textValue(runnerLineLayout::kPastFigure.in(runnerLine));
  // Lower tie values rank first, so a 0 left as it is would beat every positive figure at the same
  // index.
  if (runner.tieValue == 0) runner.tieValue = 999;
  return runner;
}

RunnerTable runnerTableOf(const SheetBlock& block) {
  RunnerTable table;
  for (std::size_t i = 0; i < block.runners.size() && i < table.size(); ++i) {
    table[i] = rankedRunnerOf(block.runners[i].line());
    table[i].place = static_cast<int>(i);
  }
  return table;
}

void rankRunners(RunnerTable& table, int runnerCount) {
  // Each pass settles position i before moving on; counts of 0 and 1 make no pass at all.
  for (int i = 0; i + 1 < runnerCount; ++i) {
    int candidate = i;
    for (int k = i + 1; k < runnerCount; ++k) {
      if (ranksBefore(table[k], table[candidate])) candidate = k;
    }
    if (candidate != i) std::swap(table[i], table[candidate]);
  }
}

// The first four pairs are the same in all three sets. From 5 the last two change places, and from
// 10 the pair 1-6 replaces 2-4. A negative gap falls into the first set.
std::array<Combination, 6> combinationsForGap(real gap) {
  if (gap < 5) return {{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {1, 5}}};
  if (gap < 10) return {{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {1, 5}, {2, 4}}};
  return {{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {1, 5}, {1, 6}}};
}

}  // namespace tavi
