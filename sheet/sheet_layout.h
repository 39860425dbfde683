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
namespace sheetLineKind {
constexpr char kRule = '=';
constexpr char kRaceHeader = 'R';
constexpr char kRaceSeparator = '-';
constexpr char kRunner = '@';
constexpr char kContinuation = 'D';
}  // namespace sheetLineKind

/// Widths of the lines whose width does not depend on the data. The meeting
/// header line is free text: 76 bytes when every code matched, shorter
/// otherwise.
constexpr std::size_t kRuleLineWidth = 76;
constexpr std::size_t kRaceSeparatorWidth = 76;
constexpr std::size_t kRunnerClosingLineWidth = 74;

/// "RCNO    01R 芝1600 A4 <race name 20>      <grade>  ...発走時刻  15:25"
namespace raceHeaderLayout {
constexpr Field kLabel{0, 8};  // "RCNO    "
constexpr Field kRaceNumber = kLabel.next(2);
/// The race number with the "R" behind it ("05R").
constexpr Field kRaceNumberText{kRaceNumber.offset, 3};
constexpr Field kRaceSuffix = kRaceNumber.next(2);   // "R "
constexpr Field kSurfaceMark = kRaceSuffix.next(2);  // "芝" or "ダ"
constexpr Field kDistance = kSurfaceMark.next(4);
constexpr Field kSpace1 = kDistance.next(1);
constexpr Field kClassCode = kSpace1.next(2);
constexpr Field kSpace2 = kClassCode.next(1);
constexpr Field kRaceName = kSpace2.next(20);
constexpr Field kSpace3 = kRaceName.next(1);
constexpr Field kGradeText = kSpace3.next(4);
constexpr Field kPostTimeLabel = kGradeText.next(26);  // 16 spaces, 発走時刻, 2 spaces
constexpr Field kPostHours = kPostTimeLabel.next(2);
constexpr Field kColon = kPostHours.next(1);
constexpr Field kPostMinutes = kColon.next(2);
constexpr std::size_t kWidth = kPostMinutes.end();  // 78
}  // namespace raceHeaderLayout
static_assert(raceHeaderLayout::kWidth == 78);

/// A past-race block as the sheet shows it (44 bytes), within the block:
/// "[" tag "] " index "(" figure ") <" variant "> [" summary "] ".
namespace sheetPastBlockLayout {
constexpr Field kOpenTag{0, 1};
constexpr Field kPastTag = kOpenTag.next(2);
constexpr Field kCloseTag = kPastTag.next(2);
constexpr Field kSpeedIndexText = kCloseTag.next(5);
constexpr Field kOpenFigure = kSpeedIndexText.next(1);
constexpr Field kPastFigure = kOpenFigure.next(3);
constexpr Field kCloseFigure = kPastFigure.next(2);
constexpr Field kOpenVariant = kCloseFigure.next(1);
constexpr Field kTrackVariantText = kOpenVariant.next(4);
constexpr Field kCloseVariant = kTrackVariantText.next(2);
constexpr Field kOpenSummary = kCloseVariant.next(1);
constexpr Field kPastRaceSummary = kOpenSummary.next(18);
constexpr Field kCloseSummary = kPastRaceSummary.next(2);
constexpr std::size_t kWidth = kCloseSummary.end();  // 44
}  // namespace sheetPastBlockLayout
static_assert(sheetPastBlockLayout::kWidth == 44);

/// The past-race summary inside a past-race block (18 bytes):
/// "0423 03D 2400 2378", the race's month and day, its course code, surface
/// tag ("S ", "SO", "D "), distance and time (minutes digit, then seconds
/// and tenths).
namespace pastRaceSummaryLayout {
constexpr Field kPastDate{0, 4};  // MMDD
constexpr Field kSpace1 = kPastDate.next(1);
constexpr Field kCourseCode = kSpace1.next(2);
constexpr Field kSurfaceTag = kCourseCode.next(2);
constexpr Field kDistance = kSurfaceTag.next(4);
constexpr Field kSpace2 = kDistance.next(1);
constexpr Field kPastTime = kSpace2.next(4);
constexpr std::size_t kWidth = kPastTime.end();
}  // namespace pastRaceSummaryLayout
static_assert(pastRaceSummaryLayout::kWidth == sheetPastBlockLayout::kPastRaceSummary.width);

/// The first three lines of a runner share their columns 33-76, where past
/// races 1, 2 and 3 stand (one per line).
constexpr Field kSheetPastBlockField{32, sheetPastBlockLayout::kWidth};

constexpr Field inSheetPastBlock(Field blockField) {
  return inGroup(kSheetPastBlockField, blockField);
}

/// "@1-01 <horse name 18> <jockey> " then past-race block 1.
namespace runnerLineLayout {
constexpr Field kKind{0, 1};  // "@"
constexpr Field kBracketNumber = kKind.next(1);
constexpr Field kDash = kBracketNumber.next(1);
constexpr Field kHorseNumber = kDash.next(2);
constexpr Field kSpace1 = kHorseNumber.next(1);
constexpr Field kHorseName = kSpace1.next(18);
constexpr Field kSpace2 = kHorseName.next(1);
constexpr Field kJockey = kSpace2.next(6);
constexpr Field kSpace3 = kJockey.next(1);
constexpr Field kPastBlock = kSheetPastBlockField;

/// Past race 1, in line columns.
constexpr Field kPastTag = inSheetPastBlock(sheetPastBlockLayout::kPastTag);
constexpr Field kSpeedIndexText = inSheetPastBlock(sheetPastBlockLayout::kSpeedIndexText);
/// The number part of kSpeedIndexText, behind its surface letter.
constexpr Field kSpeedIndexNumber{kSpeedIndexText.offset + 1, 4};
constexpr Field kPastFigure = inSheetPastBlock(sheetPastBlockLayout::kPastFigure);
constexpr Field kTrackVariantText = inSheetPastBlock(sheetPastBlockLayout::kTrackVariantText);
constexpr Field kPastRaceSummary = inSheetPastBlock(sheetPastBlockLayout::kPastRaceSummary);

constexpr std::size_t kWidth = kPastBlock.end();  // 76
}  // namespace runnerLineLayout
static_assert(runnerLineLayout::kHorseNumber.offset == 3 &&
              runnerLineLayout::kSpeedIndexText.offset == 37 &&
              runnerLineLayout::kSpeedIndexNumber.offset == 38 &&
              runnerLineLayout::kPastFigure.offset == 43 && runnerLineLayout::kWidth == 76);

/// "D [A4]" and 26 spaces, then past-race block 2.
namespace secondLineLayout {
constexpr Field kOpening{0, 3};  // "D ["
constexpr Field kClassCode = kOpening.next(2);
constexpr Field kClosing = kClassCode.next(27);  // "]" and 26 spaces
constexpr Field kPastBlock = kSheetPastBlockField;
constexpr std::size_t kWidth = kPastBlock.end();
}  // namespace secondLineLayout
static_assert(secondLineLayout::kClosing.end() == kSheetPastBlockField.offset);

/// "D" and 31 spaces, then past-race block 3.
namespace thirdLineLayout {
constexpr Field kOpening{0, 32};
constexpr Field kPastBlock = kSheetPastBlockField;
constexpr std::size_t kWidth = kPastBlock.end();
}  // namespace thirdLineLayout

/// "D" and 31 spaces, then 42 hyphens under the past-race blocks.
namespace closingLineLayout {
constexpr Field kOpening{0, 32};
constexpr Field kRule = kOpening.next(42);
constexpr std::size_t kWidth = kRule.end();
}  // namespace closingLineLayout
static_assert(closingLineLayout::kWidth == kRunnerClosingLineWidth);

/// The runner's jockey name as the runner line shortens it: a name whose
/// third character is a full-width space (two kanji of a family name)
/// shows those two kanji and the bytes at givenNamePart instead of its
/// first six bytes.
namespace jockeyNameLayout {
constexpr Field kFamilyName{0, 4};
constexpr Field kSeparator = kFamilyName.next(2);  // "　" (0x81 0x40) or more name
constexpr Field kGivenNamePart{16, 2};
}  // namespace jockeyNameLayout

}  // namespace tavi
