// Ranking the runners of one race of a prediction sheet and turning the
// ranking into the race's line of the betting file: the runner table, its
// selection sort, the six combinations chosen by the gap between the top two
// runners, and the two forms of a combination cell.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "common/numbers.h"
#include "common/record_field.h"

namespace tavi {

/// A race card holds at most 18 runners; the table never grows beyond it.
constexpr int kRunnerTableSize = 18;

/// Races with more runners than this get the dash cells ( 3-12), the others
/// the compact cells (   35).
constexpr int kCompactCellRunners = 8;

/// One position of the runner table.
struct RankedRunner {
  Text horseNumber = "  ";  // as on the sheet; two spaces when unused
  real latestIndex = 0;     // speed index of the latest past race
  real tieValue = 0;        // past figure; a figure of 0 is stored as 999
};

/// Positions 1 to 18 are elements 0 to 17; entries beyond the race's runner
/// count keep their reset values and take part in the combinations as such.
using RunnerTable = std::array<RankedRunner, kRunnerTableSize>;

/// The race line of the betting file (43 bytes for two-byte horse numbers),
/// 0-based: the race number text ("␣5R"), two spaces, the top runner's horse
/// number (" 7"), then the six combination cells, each behind one space.
namespace bettingRaceLineLayout {
constexpr Field kRaceNumberText{0, 3};
constexpr Field kGap = kRaceNumberText.next(2);
constexpr Field kTopHorseNumber = kGap.next(2);
constexpr int kCells = 6;
constexpr std::size_t kCellWidth = 5;
/// Cell k (1 to 6).
constexpr Field cell(int k) {
  return Field{kTopHorseNumber.end() + 1 + (kCellWidth + 1) * static_cast<std::size_t>(k - 1),
               kCellWidth};
}
constexpr std::size_t kWidth =
    kTopHorseNumber.end() + (kCellWidth + 1) * static_cast<std::size_t>(kCells);
}  // namespace bettingRaceLineLayout

/// The two forms of a combination cell, within the cell: "   35" (the
/// horse numbers' second digits, for races of up to kCompactCellRunners
/// runners) and " 3-12" (both numbers without a leading zero).
namespace combinationCellLayout {
constexpr Field kCompactFirst{3, 1};
constexpr Field kCompactSecond = kCompactFirst.next(1);
constexpr Field kDashFirst{0, 2};
constexpr Field kDash = kDashFirst.next(1);
constexpr Field kDashSecond = kDash.next(2);
static_assert(kCompactSecond.end() == bettingRaceLineLayout::kCellWidth &&
              kDashSecond.end() == bettingRaceLineLayout::kCellWidth);
}  // namespace combinationCellLayout
static_assert(bettingRaceLineLayout::cell(1).offset == 8 &&
              bettingRaceLineLayout::cell(bettingRaceLineLayout::kCells).end() ==
                  bettingRaceLineLayout::kWidth &&
              bettingRaceLineLayout::kWidth == 43);

/// A pair of 1-based positions of the ordered table.
using Combination = std::pair<int, int>;

/// Orders positions 1 to `runnerCount` by a selection sort: a later entry
/// becomes the candidate when its index is greater, or equal with a tie value
/// less than or equal to the candidate's. The exchanges make the order
/// unstable on full ties (a, b, c end as c, a, b).
/// REQUIRES: 0 <= runnerCount <= kRunnerTableSize.
void rankRunners(RunnerTable& table, int runnerCount);

/// The six combinations for the gap between the indices at positions 1 and
/// 2: one set below 5, one from 5 to below 10, one from 10 up.
std::array<Combination, 6> combinationsForGap(real gap);

/// The text with a first byte "0" shown as a space, as the betting file
/// shows race and horse numbers ("05R" as " 5R").
Text withoutLeadingZero(std::string_view text);

/// The cell of two horse numbers, put in ascending byte order first. More
/// than 8 runners: "first-second" with a leading "0" of each shown as a
/// space, or three spaces and the second when the first is blank; else three
/// spaces and the last byte of each number.
Text combinationCell(std::string_view first, std::string_view second, int runnerCount);

/// The race line of a ranked table (43 bytes for two-byte numbers): the race
/// number text and the top runner with a leading "0" shown as a space, then
/// the six cells, each behind one space. REQUIRES: `table` is ranked.
Text raceLine(std::string_view raceNumberText, const RunnerTable& table, int runnerCount);

}  // namespace tavi
