/*
 * Splits a sheet's lines into race blocks by their first byte. SheetBlockReader::add gathers
 * runners in open_ and, at a separator, swaps it into closed_, which block() shows. The strings
 * and vectors of the block shown before go to the spare lists, from which add and takeLine draw
 * before allocating; readSheetBlocks copies each closed block out.
 */
#include "sheet/sheet_reader.h"

#include <utility>

#include "sheet/sheet_layout.h"

namespace tavi {

namespace {

Text raceNumberTextOf(std::string_view headerLine) {
  return Text(raceHeaderLayout::kRaceNumberText.in(headerLine));
}

}  // namespace

Text SheetBlockReader::takeLine(std::string_view line) {
  if (spareLines_.empty()) return Text(line);
  Text taken = std::move(spareLines_.back());
  spareLines_.pop_back();
  taken.assign(line);
  return taken;
}

bool SheetBlockReader::add(std::string_view line) {
  const char kind = line.empty() ? '\0' : line[0];
  if (kind == sheetLineKind::kRaceHeader) {
    open_.raceNumberText = raceNumberTextOf(line);
    open_.headerLine = Text(line);
  } else if (kind == sheetLineKind::kRaceSeparator) {
    // After the swap open_ holds the block handed out before this one, so its header texts are
    // replaced by the current ones and its runners taken apart for their storage.
    std::swap(closed_, open_);
    open_.raceNumberText = closed_.raceNumberText;
    open_.headerLine = closed_.headerLine;
    for (SheetRunner& runner : open_.runners) {
      for (Text& kept : runner.lines) spareLines_.push_back(std::move(kept));
      runner.lines.clear();
      spareRunners_.push_back(std::move(runner));
    }
    open_.runners.clear();
    dropping_ = false;
    return true;
  } else if (kind == sheetLineKind::kContinuation) {
    if (!dropping_ && !open_.runners.empty()) open_.runners.back().lines.push_back(takeLine(line));
  } else if (open_.runners.size() < static_cast<std::size_t>(kSheetBlockRunners)) {
    SheetRunner& runner = open_.runners.emplace_back();
    if (!spareRunners_.empty()) {
      runner = std::move(spareRunners_.back());
      spareRunners_.pop_back();
    } else {
      runner.lines.reserve(4);  // a runner has four lines on a sheet as it is written
    }
    runner.lines.push_back(takeLine(line));
    dropping_ = false;
  } else {
    // Without this flag the continuations of a 19th runner would be appended to the 18th, the last
    // one kept.
    dropping_ = true;
  }
  return false;
}

std::vector<SheetBlock> readSheetBlocks(const std::vector<Text>& sheetLines) {
  std::vector<SheetBlock> blocks;
  SheetBlockReader reader;
  for (std::size_t i = kSheetOpeningLines; i < sheetLines.size(); ++i)
    if (reader.add(sheetLines[i])) blocks.push_back(reader.block());
  return blocks;
}

}  // namespace tavi
