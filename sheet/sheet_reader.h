// The race blocks of a prediction sheet read back: the one reader of the
// sheet's grammar for every job that reads a sheet (the betting calculator,
// the evaluation, the report pages).
//
// After the sheet's three opening lines, the first byte of a line says what
// it is: "R" a race header, "-" the end of the race block above it, "D" a
// continuation of the runner line before it, anything else (an empty line
// too) a runner line. A block is closed by its separator only; lines after
// the last separator belong to no block.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/numbers.h"

namespace tavi {

/// Rule line, meeting header and separator stand before the first block.
constexpr int kSheetOpeningLines = 3;

/// A race card holds at most 18 runners; a block keeps no more.
constexpr int kSheetBlockRunners = 18;

/// One runner of a block: its runner line and the continuation lines that
/// follow it (the second and third lines with past races 2 and 3, then the
/// closing line), as the sheet holds them.
struct SheetRunner {
  std::vector<Text> lines;  // never empty
  const Text& line() const { return lines.front(); }
};

/// One race block, in sheet order. A runner's place is its index in
/// `runners`; rankings refer to runners by it.
struct SheetBlock {
  /// Columns 9-11 of the last race header line ("05R"); a block without a
  /// header of its own keeps the one before it.
  Text raceNumberText;
  Text headerLine;  // that race header line, empty before the first
  /// At most kSheetBlockRunners: runner lines beyond them (two blocks of one
  /// race number run together) are left out with their continuations, and
  /// continuation lines before the block's first runner line too.
  std::vector<SheetRunner> runners;
};

/// Collects the race blocks line by line, for readers that stream a sheet.
class SheetBlockReader {
 public:
  /// Takes the next line after the opening ones. True when it closed a race
  /// block; block() holds that block until the next call.
  bool add(std::string_view line);
  const SheetBlock& block() const { return closed_; }

 private:
  /// A line of the open block, in storage of a block handed out before.
  Text takeLine(std::string_view line);

  SheetBlock open_;
  SheetBlock closed_;
  bool dropping_ = false;  // continuation lines of a runner left out follow
  // The runners and lines of the blocks handed out, their storage kept for
  // the blocks to come.
  std::vector<SheetRunner> spareRunners_;
  std::vector<Text> spareLines_;
};

/// Every race block of a sheet's lines (line ends removed), opening lines
/// included in `sheetLines`; a sheet shorter than its opening has none.
std::vector<SheetBlock> readSheetBlocks(const std::vector<Text>& sheetLines);

}  // namespace tavi
