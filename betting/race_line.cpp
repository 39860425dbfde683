/*
 * Formats a ranked table into a fixed-width line and cuts such a line back into horse numbers by
 * byte offset. Writing measures the gap between the top two entries, gets six position pairs from
 * combinationsForGap and formats each as a cell. The line doesn't record its cell form, so reader
 * and writer must be given the same runner count.
 */
#include "betting/race_line.h"

#include "common/text.h"

namespace tavi {

Text withoutLeadingZero(std::string_view text) {
  Text shown(text);
  if (!shown.empty() && shown[0] == '0') shown[0] = ' ';
  return shown;
}

Text combinationCell(std::string_view first, std::string_view second, int runnerCount) {
  // A space sorts below the digits, so a blank number comes first and the blank test below needs
  // to look at `low` alone.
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
  // With one runner, position 2 still has its reset index 0, so the gap is that runner's own
  // index.
  real gap = table[0].latestIndex - table[1].latestIndex;
  for (const Combination& c : combinationsForGap(gap)) {
    line += ' ';
    line += combinationCell(table[c.first - 1].horseNumber, table[c.second - 1].horseNumber,
                            runnerCount);
  }
  return line;
}

RaceLinePicks readRaceLine(std::string_view line, int runnerCount) {
  namespace L = bettingRaceLineLayout;
  namespace C = combinationCellLayout;
  RaceLinePicks picks;
  picks.raceNumberText = Text(L::kRaceNumberText.in(line));
  picks.topHorseNumber = Text(L::kTopHorseNumber.in(line));
  const bool compact = runnerCount <= kCompactCellRunners;
  for (int k = 1; k <= L::kCells; ++k) {
    std::string_view cell = L::cell(k).in(line);
    // A partial cell stays a pair of empty texts, since its bytes could pass for another number: "
    // 7-1" may be a cut " 7-10".
    if (cell.size() < L::kCellWidth) continue;
    auto& [first, second] = picks.cells[static_cast<std::size_t>(k - 1)];
    first = Text(compact ? C::kCompactFirst.in(cell) : C::kDashFirst.in(cell));
    second = Text(compact ? C::kCompactSecond.in(cell) : C::kDashSecond.in(cell));
  }
  return picks;
}

namespace {

bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

bool hasDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

}  // namespace

bool showsHorseNumber(std::string_view shown, std::string_view horseNumber) {
  if (isBlank(shown) || horseNumber.empty()) return false;
  if (shown.size() == 1) return horseNumber.back() == shown[0];
  // Equal texts have equal values, so without the digit tests "XX" would match "XX".
  return hasDigit(shown) && hasDigit(horseNumber) && textValue(shown) == textValue(horseNumber);
}

}  // namespace tavi
