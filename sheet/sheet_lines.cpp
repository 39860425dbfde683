#include "sheet/sheet_lines.h"

#include <algorithm>

#include "common/sjis.h"
#include "common/text.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_texts.h"
#include "speedindex/uma3_record.h"

namespace tavi {

namespace {

// The bytes of `field` in a Shift-JIS text, with any double-byte character
// that straddles either end of the field replaced by spaces.
Text wholeCharacters(std::string_view text, Field field) {
  const std::size_t offset = field.offset;
  Text result(field.width, ' ');
  std::size_t end = field.end();
  std::size_t i = 0;
  while (i < text.size() && i < end) {
    std::size_t length = isSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i >= offset && i + length <= end && i + length <= text.size()) {
      result.replace(i - offset, length, text.substr(i, length));
    }
    i += length;
  }
  return result;
}

}  // namespace

Text predictionSheetName(std::string_view head) {
  Text name = "H";
  name.append(Uma3Record::year.in(head));
  name.append(Uma3Record::raceDate.in(head));
  name.append(Uma3Record::courseCode.in(head).substr(1, 1));
  return name;
}

Text ruleLine() { return Text(kRuleLineWidth, '='); }

Text raceSeparatorLine() { return Text(kRaceSeparatorWidth, '-'); }

Text raceHeaderLine(std::string_view head) {
  static const Text postTimeLabel = sj("                発走時刻  ");
  using L = RaceHeaderLine;
  Text line(L::kWidth, ' ');
  L::label.put(line, "RCNO    ");
  L::raceNumber.put(line, Uma3Record::raceNumber.in(head));
  L::raceSuffix.put(line, "R ");
  L::surfaceMark.put(line, surfaceMark(Uma3Record::trackCode.in(head)));
  L::distance.put(line, Uma3Record::distance.in(head));
  L::classCode.put(line, Uma3Record::classCode.in(head));
  L::raceName.put(line, cutToWidth(Uma3Record::raceName.in(head), L::raceName.width));
  L::gradeText.put(line, gradeText(Uma3Record::gradeCode.in(head)));
  L::postTimeLabel.put(line, postTimeLabel);
  L::postHours.put(line, Uma3Record::postHours.in(head));
  L::colon.put(line, ":");
  L::postMinutes.put(line, Uma3Record::postMinutes.in(head));
  return line;
}

Text jockeyColumn(std::string_view jockeyName) {
  using J = JockeyNameLayout;
  constexpr std::size_t kWidth = RunnerLine::jockey.width;
  constexpr std::string_view kFullWidthSpace = "\x81\x40";
  if (J::separator.in(jockeyName) == kFullWidthSpace) {
    return wholeCharacters(jockeyName, J::familyName) +
           wholeCharacters(jockeyName, J::givenNamePart);
  }
  return cutToWidth(Field{0, kWidth}.in(jockeyName), kWidth);
}

Text sheetPastBlock(std::string_view tail, int k) {
  using B = SheetPastBlock;
  std::string_view block = nthBlock(0, Uma3PastBlock::kWidth, k).in(tail);
  Text shown(B::kWidth, ' ');
  B::openTag.put(shown, "[");
  B::pastTag.put(shown, Uma3PastBlock::pastTag.in(block));
  B::closeTag.put(shown, "] ");
  B::speedIndexText.put(shown, Uma3PastBlock::speedIndexText.in(block));
  B::openFigure.put(shown, "(");
  B::pastFigure.put(shown, Uma3PastBlock::pastFigure.in(block));
  B::closeFigure.put(shown, ") ");
  B::openVariant.put(shown, "<");
  B::trackVariantText.put(shown, Uma3PastBlock::trackVariantText.in(block));
  B::closeVariant.put(shown, "> ");
  B::openSummary.put(shown, "[");
  B::pastRaceSummary.put(shown, Uma3PastBlock::pastRaceSummary.in(block));
  B::closeSummary.put(shown, "] ");
  return shown;
}

std::array<Text, 4> runnerLines(std::string_view head, std::string_view tail) {
  Text first(RunnerLine::kWidth, ' ');
  RunnerLine::kind.put(first, "@");
  RunnerLine::bracketNumber.put(first, Uma3Record::bracketNumber.in(head));
  RunnerLine::dash.put(first, "-");
  RunnerLine::horseNumber.put(first, Uma3Record::horseNumber.in(head));
  RunnerLine::horseName.put(
      first, cutToWidth(Uma3Record::horseName.in(head), RunnerLine::horseName.width));
  RunnerLine::jockey.put(first, jockeyColumn(Uma3Record::jockeyName.in(head)));
  RunnerLine::pastBlock.put(first, sheetPastBlock(tail, 1));

  Text second(SecondRunnerLine::kWidth, ' ');
  SecondRunnerLine::opening.put(second, "D [");
  SecondRunnerLine::classCode.put(second, Uma3Record::classCode.in(head));
  SecondRunnerLine::closing.put(second, "]");
  SecondRunnerLine::pastBlock.put(second, sheetPastBlock(tail, 2));

  Text third(ThirdRunnerLine::kWidth, ' ');
  ThirdRunnerLine::opening.put(third, "D");
  ThirdRunnerLine::pastBlock.put(third, sheetPastBlock(tail, 3));

  Text closing(RunnerClosingLine::kWidth, ' ');
  RunnerClosingLine::opening.put(closing, "D");
  RunnerClosingLine::rule.put(closing, Text(RunnerClosingLine::rule.width, '-'));
  return {first, second, third, closing};
}

}  // namespace tavi
