/*
 * Groups a stream of sheet lines into race blocks, one line per call. Header and runner lines
 * build up the open block; a separator moves it to the closed one, starts a new one and makes add
 * return true. A block is therefore reported at its separator, and the caller must take it before
 * the next separator replaces it.
 */
#include "betting/sheet_races.h"

#include "sheet/sheet_layout.h"

namespace tavi {

RankedRunner rankedRunnerOf(std::string_view runnerLine) {
  RankedRunner runner;
  runner.horseNumber = Text(runnerLineLayout::kHorseNumber.in(runnerLine));
  runner.latestIndex = textValue(runnerLineLayout::kSpeedIndexNumber.in(runnerLine));
  runner.tieValue = textValue(runnerLineLayout::kPastFigure.in(runnerLine));
  if (runner.tieValue == 0) runner.tieValue = 999;
  return runner;
}

bool SheetRaceReader::add(std::string_view line) {
  char kind = line.empty() ? '\0' : line[0];
  if (kind == sheetLineKind::kRaceHeader) {
    open_.raceNumberText = Text(raceHeaderLayout::kRaceNumberText.in(line));
    open_.headerLine = Text(line);
  } else if (kind == sheetLineKind::kRaceSeparator) {
    // After the swap `open_` holds the block closed before this one, so every field has to be set
    // again. The table is refilled because raceLine can read entries beyond the runner count.
    std::swap(closed_, open_);
    open_.raceNumberText = closed_.raceNumberText;
    open_.headerLine = closed_.headerLine;
    open_.table.fill(RankedRunner{});
    open_.runnerCount = 0;
    open_.runnerLines.clear();
    return true;
  } else if (kind != sheetLineKind::kContinuation && open_.runnerCount < kRunnerTableSize) {
    // Runner lines beyond the table (two blocks of one race number run
    // together) are left out.
    open_.table[open_.runnerCount] = rankedRunnerOf(line);
    // Added in step with the table, so line i belongs to entry i until the table is ranked.
    open_.runnerLines.emplace_back(line);
    ++open_.runnerCount;
  }
  return false;
}

}  // namespace tavi
