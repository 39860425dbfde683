// The race blocks of a prediction sheet as the betting calculator reads them.
// After the sheet's three opening lines, the first byte of a line says what
// it is: "R" a race header, "-" the end of the race block above it, "D" a
// continuation line, anything else (an empty line too) a runner line. Every
// reader that must see the races exactly as the betting file does reads them
// through this.
#pragma once

#include <string_view>
#include <vector>

#include "betting/race_ranking.h"
#include "common/numbers.h"

namespace tavi {

/// Rule line, meeting header and separator stand before the first block.
constexpr int kSheetOpeningLines = 3;

/// The runner table entry of a runner line: its horse number, the index of
/// its latest past race and that race's figure (999 for a figure of 0).
RankedRunner rankedRunnerOf(std::string_view runnerLine);

/// One race block, in sheet order (not yet ranked).
struct SheetRace {
  /// Columns 9-11 of the last race header line ("05R"); a block without a
  /// header of its own keeps the one before it.
  Text raceNumberText;
  Text headerLine;  // that race header line, empty before the first
  RunnerTable table;
  int runnerCount = 0;
  /// The runner lines taken into the table, in sheet order. Lines beyond
  /// the table's 18 entries are left out.
  std::vector<Text> runnerLines;
};

/// Collects the race blocks of the lines after the opening ones.
class SheetRaceReader {
 public:
  /// Takes the next line. True when it closed a race block; race() holds
  /// that block until the next call.
  bool add(std::string_view line);
  const SheetRace& race() const { return closed_; }

 private:
  SheetRace open_;
  SheetRace closed_;
};

}  // namespace tavi
