// Line layout of the prediction sheet (\TAVI\DATA\H*.DAT), the file that the
// betting calculator reads back. The first byte of a line gives its kind:
// "R" opens a race, "-" closes the race block above it, "D" continues a
// runner, "=" is the rule line and "@" (any other byte, for a reader) is a
// runner line. Offsets are 0-based; the sheet's columns are offset + 1.
#pragma once

#include <cstddef>

#include "common/record_field.h"

namespace tavi {

/// Every line kind's first byte.
struct SheetLineKind {
  static constexpr char kRule = '=';
  static constexpr char kRaceHeader = 'R';
  static constexpr char kRaceSeparator = '-';
  static constexpr char kRunner = '@';
  static constexpr char kContinuation = 'D';
};

/// Widths of the lines whose width does not depend on the data. The meeting
/// header line is free text: 76 bytes when every code matched, shorter
/// otherwise.
constexpr std::size_t kRuleLineWidth = 76;
constexpr std::size_t kRaceSeparatorWidth = 76;
constexpr std::size_t kRunnerClosingLineWidth = 74;

/// "RCNO    01R 芝1600 A4 <race name 20>      <grade>  ...発走時刻  15:25"
struct RaceHeaderLine {
  static constexpr Field label{0, 8};  // "RCNO    "
  static constexpr Field raceNumber = label.next(2);
  /// The race number with the "R" behind it ("05R").
  static constexpr Field raceNumberText{raceNumber.offset, 3};
  static constexpr Field raceSuffix = raceNumber.next(2);   // "R "
  static constexpr Field surfaceMark = raceSuffix.next(2);  // "芝" or "ダ"
  static constexpr Field distance = surfaceMark.next(4);
  static constexpr Field space1 = distance.next(1);
  static constexpr Field classCode = space1.next(2);
  static constexpr Field space2 = classCode.next(1);
  static constexpr Field raceName = space2.next(20);
  static constexpr Field space3 = raceName.next(1);
  static constexpr Field gradeText = space3.next(4);
  static constexpr Field postTimeLabel = gradeText.next(26);  // 16 spaces, 発走時刻, 2 spaces
  static constexpr Field postHours = postTimeLabel.next(2);
  static constexpr Field colon = postHours.next(1);
  static constexpr Field postMinutes = colon.next(2);
  static constexpr std::size_t kWidth = postMinutes.end();  // 78
};
static_assert(RaceHeaderLine::kWidth == 78);

/// A past-race block as the sheet shows it (44 bytes), within the block:
/// "[" tag "] " index "(" figure ") <" variant "> [" summary "] ".
struct SheetPastBlock {
  static constexpr Field openTag{0, 1};
  static constexpr Field pastTag = openTag.next(2);
  static constexpr Field closeTag = pastTag.next(2);
  static constexpr Field speedIndexText = closeTag.next(5);
  static constexpr Field openFigure = speedIndexText.next(1);
  static constexpr Field pastFigure = openFigure.next(3);
  static constexpr Field closeFigure = pastFigure.next(2);
  static constexpr Field openVariant = closeFigure.next(1);
  static constexpr Field trackVariantText = openVariant.next(4);
  static constexpr Field closeVariant = trackVariantText.next(2);
  static constexpr Field openSummary = closeVariant.next(1);
  static constexpr Field pastRaceSummary = openSummary.next(18);
  static constexpr Field closeSummary = pastRaceSummary.next(2);
  static constexpr std::size_t kWidth = closeSummary.end();  // 44
};
static_assert(SheetPastBlock::kWidth == 44);

/// The first three lines of a runner share their columns 33-76, where past
/// races 1, 2 and 3 stand (one per line).
constexpr Field kSheetPastBlockField{32, SheetPastBlock::kWidth};

constexpr Field inSheetPastBlock(Field blockField) {
  return inGroup(kSheetPastBlockField, blockField);
}

/// "@1-01 <horse name 18> <jockey> " then past-race block 1.
struct RunnerLine {
  static constexpr Field kind{0, 1};  // "@"
  static constexpr Field bracketNumber = kind.next(1);
  static constexpr Field dash = bracketNumber.next(1);
  static constexpr Field horseNumber = dash.next(2);
  static constexpr Field space1 = horseNumber.next(1);
  static constexpr Field horseName = space1.next(18);
  static constexpr Field space2 = horseName.next(1);
  static constexpr Field jockey = space2.next(6);
  static constexpr Field space3 = jockey.next(1);
  static constexpr Field pastBlock = kSheetPastBlockField;

  /// Past race 1, in line columns.
  static constexpr Field pastTag = inSheetPastBlock(SheetPastBlock::pastTag);
  static constexpr Field speedIndexText = inSheetPastBlock(SheetPastBlock::speedIndexText);
  /// The number part of speedIndexText, behind its surface letter.
  static constexpr Field speedIndexNumber{speedIndexText.offset + 1, 4};
  static constexpr Field pastFigure = inSheetPastBlock(SheetPastBlock::pastFigure);
  static constexpr Field trackVariantText = inSheetPastBlock(SheetPastBlock::trackVariantText);
  static constexpr Field pastRaceSummary = inSheetPastBlock(SheetPastBlock::pastRaceSummary);

  static constexpr std::size_t kWidth = pastBlock.end();  // 76
};
static_assert(RunnerLine::horseNumber.offset == 3 && RunnerLine::speedIndexText.offset == 37 &&
              RunnerLine::speedIndexNumber.offset == 38 && RunnerLine::pastFigure.offset == 43 &&
              RunnerLine::kWidth == 76);

/// "D [A4]" and 26 spaces, then past-race block 2.
struct SecondRunnerLine {
  static constexpr Field opening{0, 3};  // "D ["
  static constexpr Field classCode = opening.next(2);
  static constexpr Field closing = classCode.next(27);  // "]" and 26 spaces
  static constexpr Field pastBlock = kSheetPastBlockField;
  static constexpr std::size_t kWidth = pastBlock.end();
};
static_assert(SecondRunnerLine::closing.end() == kSheetPastBlockField.offset);

/// "D" and 31 spaces, then past-race block 3.
struct ThirdRunnerLine {
  static constexpr Field opening{0, 32};
  static constexpr Field pastBlock = kSheetPastBlockField;
  static constexpr std::size_t kWidth = pastBlock.end();
};

/// "D" and 31 spaces, then 42 hyphens under the past-race blocks.
struct RunnerClosingLine {
  static constexpr Field opening{0, 32};
  static constexpr Field rule = opening.next(42);
  static constexpr std::size_t kWidth = rule.end();
};
static_assert(RunnerClosingLine::kWidth == kRunnerClosingLineWidth);

/// The runner's jockey name as the runner line shortens it: a name whose
/// third character is a full-width space (two kanji of a family name)
/// shows those two kanji and the bytes at givenNamePart instead of its
/// first six bytes.
struct JockeyNameLayout {
  static constexpr Field familyName{0, 4};
  static constexpr Field separator = familyName.next(2);  // "　" (0x81 0x40) or more name
  static constexpr Field givenNamePart{16, 2};
};

}  // namespace tavi
