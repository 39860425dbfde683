/*
 * Builds the name and the lines of a prediction sheet from the fixed-width fields of uma3 records.
 * A line begins as spaces of its layout's width, and marks and fields are put at their columns, so
 * a column nothing writes stays blank. makeRunnerLines gives a runner four lines and spreads three
 * past-race blocks of the tail over the first three through putSheetPastBlock. A line's first byte
 * matters, since SheetBlockReader tells the kinds of line apart by it.
 */
#include "sheet/sheet_lines.h"

#include <algorithm>
#include <utility>

#include "common/paths.h"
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
  // Starting from spaces keeps the result field.width bytes long even when the text ends early,
  // and a character skipped below leaves spaces behind.
  Text result(field.width, ' ');
  std::size_t end = field.end();
  // The walk starts at byte 0, not at the field: the second byte of a double-byte character can
  // have the value of a lead byte, so character borders are known only by counting from the start.
  std::size_t i = 0;
  while (i < text.size() && i < end) {
    std::size_t length = isSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    // With offset 0 and width 6, a one-byte character and three double-byte ones put the last at i
    // = 5; 5 + 2 is over 6, so column 5 stays a space. The test against text.size() skips a lead
    // byte that ends the text.
    if (i >= offset && i + length <= end && i + length <= text.size()) {
      result.replace(i - offset, length, text.substr(i, length));
    }
    i += length;
  }
  return result;
}

}  // namespace

Text predictionSheetName(std::string_view head) {
  return sheetNameFor(
      meetingCodeFor(uma3::kCourseCode.in(head), uma3::kYear.in(head), uma3::kRaceDate.in(head)));
}

Text ruleLine() { return Text(kRuleLineWidth, '='); }

Text raceSeparatorLine() { return Text(kRaceSeparatorWidth, '-'); }

Text raceHeaderLine(std::string_view head) {
  static const Text postTimeLabel = sj("                発走時刻  ");
  namespace L = raceHeaderLayout;
  Text line(L::kWidth, ' ');
  L::kLabel.put(line, "RCNO    ");
  L::kRaceNumber.put(line, uma3::kRaceNumber.in(head));
  // SheetBlockReader reads this R back together with the race number, as in "05R".
  L::kRaceSuffix.put(line, "R ");
  L::kSurfaceMark.put(line, surfaceMark(uma3::kTrackCode.in(head)));
  L::kDistance.put(line, uma3::kDistance.in(head));
  L::kClassCode.put(line, uma3::kClassCode.in(head));
  L::kRaceName.put(line, cutToWidth(uma3::kRaceName.in(head), L::kRaceName.width));
  L::kGradeText.put(line, gradeText(uma3::kGradeCode.in(head)));
  L::kPostTimeLabel.put(line, postTimeLabel);
  L::kPostHours.put(line, uma3::kPostHours.in(head));
  L::kColon.put(line, ":");
  L::kPostMinutes.put(line, uma3::kPostMinutes.in(head));
  return line;
}

Text jockeyColumn(std::string_view jockeyName) {
  namespace J = jockeyNameLayout;
  constexpr std::size_t kWidth = runnerLineLayout::kJockey.width;
  constexpr std::string_view kFullWidthSpace = "\x81\x40";
  // A space in bytes 5-6 means the family name needs no more than four bytes, so those two columns
  // go to the given name: 4 + 2 fills the same six.
  if (J::kSeparator.in(jockeyName) == kFullWidthSpace) {
    return wholeCharacters(jockeyName, J::kFamilyName) +
           wholeCharacters(jockeyName, J::kGivenNamePart);
  }
  return cutToWidth(Field{0, kWidth}.in(jockeyName), kWidth);
}

namespace {

// The bytes of a past-race block that are the same in every block.
Text pastBlockFrame() {
  namespace B = sheetPastBlockLayout;
  Text frame(B::kWidth, ' ');
  B::kOpenTag.put(frame, "[");
  B::kCloseTag.put(frame, "] ");
  B::kOpenFigure.put(frame, "(");
  B::kCloseFigure.put(frame, ") ");
  B::kOpenVariant.put(frame, "<");
  B::kCloseVariant.put(frame, "> ");
  B::kOpenSummary.put(frame, "[");
  B::kCloseSummary.put(frame, "] ");
  return frame;
}

// Writes past-race block k (1 to 3) of the tail into `line` at the
// columns of kSheetPastBlockField.
void putSheetPastBlock(Text& line, std::string_view tail, int k) {
  static const Text frame = pastBlockFrame();
  std::string_view block = nthBlock(0, uma3PastBlock::kWidth, k).in(tail);
  // The frame spans the whole block, spaces included, so it has to go in before the fields; put
  // last, it would wipe them.
  kSheetPastBlockField.put(line, frame);
  inSheetPastBlock(sheetPastBlockLayout::kPastTag).put(line, uma3PastBlock::kPastTag.in(block));
  inSheetPastBlock(sheetPastBlockLayout::kSpeedIndexText)
      .put(line, uma3PastBlock::kSpeedIndexText.in(block));
  inSheetPastBlock(sheetPastBlockLayout::kPastFigure)
      .put(line, uma3PastBlock::kPastFigure.in(block));
  inSheetPastBlock(sheetPastBlockLayout::kTrackVariantText)
      .put(line, uma3PastBlock::kTrackVariantText.in(block));
  inSheetPastBlock(sheetPastBlockLayout::kPastRaceSummary)
      .put(line, uma3PastBlock::kPastRaceSummary.in(block));
}

}  // namespace

Text sheetPastBlock(std::string_view tail, int k) {
  Text line(kSheetPastBlockField.end(), ' ');
  putSheetPastBlock(line, tail, k);
  return line.substr(kSheetPastBlockField.offset);
}

void makeRunnerLines(std::array<Text, 4>& lines, std::string_view head, std::string_view tail) {
  Text& first = lines[0];
  // assign overwrites what the previous runner left in the line, so the same four strings can
  // serve for a whole sheet.
  first.assign(runnerLineLayout::kWidth, ' ');
  runnerLineLayout::kKind.put(first, "@");
  runnerLineLayout::kBracketNumber.put(first, uma3::kBracketNumber.in(head));
  runnerLineLayout::kDash.put(first, "-");
  runnerLineLayout::kHorseNumber.put(first, uma3::kHorseNumber.in(head));
  runnerLineLayout::kHorseName.put(
      first, cutToWidth(uma3::kHorseName.in(head), runnerLineLayout::kHorseName.width));
  runnerLineLayout::kJockey.put(first, jockeyColumn(uma3::kJockeyName.in(head)));
  putSheetPastBlock(first, tail, 1);

  Text& second = lines[1];
  second.assign(secondLineLayout::kWidth, ' ');
  secondLineLayout::kOpening.put(second, "D [");
  secondLineLayout::kClassCode.put(second, uma3::kClassCode.in(head));
  secondLineLayout::kClosing.put(second, "]");
  putSheetPastBlock(second, tail, 2);

  Text& third = lines[2];
  third.assign(thirdLineLayout::kWidth, ' ');
  thirdLineLayout::kOpening.put(third, "D");
  putSheetPastBlock(third, tail, 3);

  Text& closing = lines[3];
  closing.assign(closingLineLayout::kWidth, ' ');
  // The D makes the reader keep this line with its runner; a line of dashes alone, beginning with
  // "-", would close the race block.
  closingLineLayout::kOpening.put(closing, "D");
  static const Text rule(closingLineLayout::kRule.width, '-');
  closingLineLayout::kRule.put(closing, rule);
}

std::array<Text, 4> runnerLines(std::string_view head, std::string_view tail) {
  std::array<Text, 4> lines;
  makeRunnerLines(lines, head, tail);
  return lines;
}

}  // namespace tavi
