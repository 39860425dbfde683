#include "betting/race_ranking.h"

#include "common/text.h"

namespace tavi {

Text withoutLeadingZero(std::string_view text) {
  Text shown(text);
  if (!shown.empty() && shown[0] == '0') shown[0] = ' ';
  return shown;
}

namespace {

bool ranksBefore(const RankedRunner& later, const RankedRunner& candidate) {
  if (later.latestIndex > candidate.latestIndex) return true;
  return later.latestIndex == candidate.latestIndex && later.tieValue <= candidate.tieValue;
}

}  // namespace

void rankRunners(RunnerTable& table, int runnerCount) {
  for (int i = 0; i + 1 < runnerCount; ++i) {
    int candidate = i;
    for (int k = i + 1; k < runnerCount; ++k) {
      if (ranksBefore(table[k], table[candidate])) candidate = k;
    }
    if (candidate != i) std::swap(table[i], table[candidate]);
  }
}

std::array<Combination, 6> combinationsForGap(real gap) {
  if (gap < 5) return {{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {1, 5}}};
  if (gap < 10) return {{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {1, 5}, {2, 4}}};
  return {{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {1, 5}, {1, 6}}};
}

Text combinationCell(std::string_view first, std::string_view second, int runnerCount) {
  if (second < first) std::swap(first, second);
  if (runnerCount > kCompactCellRunners) {
    Text low = withoutLeadingZero(first);
    Text high = withoutLeadingZero(second);
    if (low == "  ") return "   " + high;
    return low + "-" + high;
  }
  return "   " + slice(first, 2, 1) + slice(second, 2, 1);
}

Text raceLine(std::string_view raceNumberText, const RunnerTable& table, int runnerCount) {
  Text line = withoutLeadingZero(raceNumberText);
  line += "  ";
  line += withoutLeadingZero(table[0].horseNumber);
  real gap = table[0].latestIndex - table[1].latestIndex;
  for (const Combination& c : combinationsForGap(gap)) {
    line += ' ';
    line += combinationCell(table[c.first - 1].horseNumber, table[c.second - 1].horseNumber,
                            runnerCount);
  }
  return line;
}

}  // namespace tavi
