#include "sheet/sheet_lines.h"

#include <algorithm>

#include "common/sjis.h"
#include "common/text.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_texts.h"
#include "speedindex/uma3_record.h"

namespace tavi {

namespace {

// Puts `bytes` into the line at `field`, cut or padded with spaces to its
// width (the sources are fields of a whole record: their widths fit).
void put(Text& line, Field field, std::string_view bytes) {
  if (field.end() > line.size()) {
    line.replace(field.offset, field.width, padRight(bytes.substr(0, field.width), field.width));
    return;
  }
  std::size_t n = bytes.size() < field.width ? bytes.size() : field.width;
  bytes.copy(line.data() + field.offset, n);
  std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(field.offset + n), field.width - n, ' ');
}

// Bytes [offset, offset + width) of a Shift-JIS text with any double-byte
// character that straddles either end replaced by spaces.
Text wholeCharacters(std::string_view text, std::size_t offset, std::size_t width) {
  Text result(width, ' ');
  std::size_t end = offset + width;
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
  put(line, L::label, "RCNO    ");
  put(line, L::raceNumber, Uma3Record::raceNumber.in(head));
  put(line, L::raceSuffix, "R ");
  put(line, L::surfaceMark, surfaceMark(Uma3Record::trackCode.in(head)));
  put(line, L::distance, Uma3Record::distance.in(head));
  put(line, L::classCode, Uma3Record::classCode.in(head));
  put(line, L::raceName, cutToWidth(Uma3Record::raceName.in(head), L::raceName.width));
  put(line, L::gradeText, gradeText(Uma3Record::gradeCode.in(head)));
  put(line, L::postTimeLabel, postTimeLabel);
  put(line, L::postHours, Uma3Record::postHours.in(head));
  put(line, L::colon, ":");
  put(line, L::postMinutes, Uma3Record::postMinutes.in(head));
  return line;
}

Text jockeyColumn(std::string_view jockeyName) {
  constexpr std::size_t kWidth = RunnerLine::jockey.width;
  if (Field{4, 2}.in(jockeyName) == "\x81\x40") {
    return wholeCharacters(jockeyName, 0, 4) + wholeCharacters(jockeyName, 16, 2);
  }
  return cutToWidth(Field{0, kWidth}.in(jockeyName), kWidth);
}

Text sheetPastBlock(std::string_view tail, int k) {
  using B = SheetPastBlock;
  Field blockField{static_cast<std::size_t>(k - 1) * Uma3PastBlock::kWidth, Uma3PastBlock::kWidth};
  std::string_view block = blockField.in(tail);
  Text shown(B::kWidth, ' ');
  put(shown, B::openTag, "[");
  put(shown, B::pastTag, Uma3PastBlock::pastTag.in(block));
  put(shown, B::closeTag, "] ");
  put(shown, B::speedIndexText, Uma3PastBlock::speedIndexText.in(block));
  put(shown, B::openFigure, "(");
  put(shown, B::pastFigure, Uma3PastBlock::pastFigure.in(block));
  put(shown, B::closeFigure, ") ");
  put(shown, B::openVariant, "<");
  put(shown, B::trackVariantText, Uma3PastBlock::trackVariantText.in(block));
  put(shown, B::closeVariant, "> ");
  put(shown, B::openSummary, "[");
  put(shown, B::pastRaceSummary, Uma3PastBlock::pastRaceSummary.in(block));
  put(shown, B::closeSummary, "] ");
  return shown;
}

std::array<Text, 4> runnerLines(std::string_view head, std::string_view tail) {
  Text first(RunnerLine::kWidth, ' ');
  put(first, RunnerLine::kind, "@");
  put(first, RunnerLine::bracketNumber, Uma3Record::bracketNumber.in(head));
  put(first, RunnerLine::dash, "-");
  put(first, RunnerLine::horseNumber, Uma3Record::horseNumber.in(head));
  put(first, RunnerLine::horseName,
      cutToWidth(Uma3Record::horseName.in(head), RunnerLine::horseName.width));
  put(first, RunnerLine::jockey, jockeyColumn(Uma3Record::jockeyName.in(head)));
  put(first, RunnerLine::pastBlock, sheetPastBlock(tail, 1));

  Text second(SecondRunnerLine::kWidth, ' ');
  put(second, SecondRunnerLine::opening, "D [");
  put(second, SecondRunnerLine::classCode, Uma3Record::classCode.in(head));
  put(second, SecondRunnerLine::closing, "]");
  put(second, SecondRunnerLine::pastBlock, sheetPastBlock(tail, 2));

  Text third(ThirdRunnerLine::kWidth, ' ');
  put(third, ThirdRunnerLine::opening, "D");
  put(third, ThirdRunnerLine::pastBlock, sheetPastBlock(tail, 3));

  Text closing = "D" + Text(31, ' ') + Text(42, '-');
  return {first, second, third, closing};
}

}  // namespace tavi
