// The race line of the betting file, written and read back in one place:
// the betting calculator writes it from a ranking, the evaluation and the
// report pages read the picks from it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "betting/race_ranking.h"
#include "common/numbers.h"
#include "common/record_field.h"

namespace tavi {

/// Races with more runners than this get the dash cells ( 3-12), the others
/// the compact cells (   35).
constexpr int kCompactCellRunners = 8;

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

/// A race line read back, as it shows the picks.
struct RaceLinePicks {
  Text raceNumberText;  // " 5R"
  Text topHorseNumber;  // " 7"
  /// The two horse numbers of each cell as the cell shows them: one byte
  /// each in the compact form ("3", "5"), two in the dash form (" 3", "12",
  /// "  " for none). Empty where the line ends before the cell's end.
  std::array<std::pair<Text, Text>, bettingRaceLineLayout::kCells> cells;
};

/// Reads a race line of a race of `runnerCount` runners, the count that
/// chose the form of its cells. Never fails: a line cut short or edited by
/// hand gives what is there.
RaceLinePicks readRaceLine(std::string_view line, int runnerCount);

/// Whether `shown`, a horse number as a race line shows it, names the
/// sheet's horse number `horseNumber`: a one-byte one by the last digit, a
/// wider one by its value; a blank one names none.
bool showsHorseNumber(std::string_view shown, std::string_view horseNumber);

}  // namespace tavi
