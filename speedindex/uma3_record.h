// The UMA3 record: one line of \TAVI\WORK\UMA3.DAT, written by the speed index
// computation and read by the prediction sheet: 257 bytes and CR LF, fields
// back to back. The sheet reads it as a head of 161 bytes (race and runner
// data), a tail of 96 bytes (three past-race blocks) and the line end.
// Offsets are 0-based from the start of the record.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/paths.h"
#include "common/record_field.h"

namespace tavi {

/// One past race as it is printed (32 bytes), offsets within the block.
namespace uma3PastBlock {
constexpr Field kPastTag{0, 2};
/// Surface letter and the index right-aligned in 4 bytes, or "未   " /
/// "休   ".
constexpr Field kSpeedIndexText = kPastTag.next(5);
constexpr Field kPastFigure = kSpeedIndexText.next(3);
constexpr Field kTrackVariantText = kPastFigure.next(4);
/// pastDate + " " + pastCourseCode + surface tag + pastDistance + " " +
/// pastTime.
constexpr Field kPastRaceSummary = kTrackVariantText.next(18);
constexpr std::size_t kWidth = kPastRaceSummary.end();
}  // namespace uma3PastBlock
static_assert(uma3PastBlock::kWidth == 32);

namespace uma3 {
constexpr std::string_view kPath = "\\TAVI\\WORK\\UMA3.DAT";
static_assert(isWorkFilePath(kPath));

// Head.
constexpr Field kCourseCode{0, 2};
constexpr Field kYear = kCourseCode.next(2);
constexpr Field kMeetingNumber = kYear.next(1);
constexpr Field kMeetingDay = kMeetingNumber.next(1);
constexpr Field kRaceNumber = kMeetingDay.next(2);
constexpr Field kRaceDate = kRaceNumber.next(4);  // MMDD
constexpr Field kRaceMonth{kRaceDate.offset, 2};
constexpr Field kRaceDay{kRaceDate.offset + 2, 2};
constexpr Field kPostTime = kRaceDate.next(4);  // HHMM
constexpr Field kPostHours{kPostTime.offset, 2};
constexpr Field kPostMinutes{kPostTime.offset + 2, 2};
constexpr Field kRaceName = kPostTime.next(60);
/// Bytes 1-76 of Uma2Record, copied as one run.
constexpr Field kRaceHead{0, kRaceName.end()};
constexpr Field kDistance = kRaceName.next(4);
constexpr Field kTrackCode = kDistance.next(2);
constexpr Field kClassCode = kTrackCode.next(2);
constexpr Field kGradeCode = kClassCode.next(1);
constexpr Field kRaceSpare2 = kGradeCode.next(2);
constexpr Field kBracketNumber = kRaceSpare2.next(1);
constexpr Field kHorseNumber = kBracketNumber.next(2);
constexpr Field kHorseName = kHorseNumber.next(36);
constexpr Field kWeightCarried = kHorseName.next(3);
constexpr Field kJockeyName = kWeightCarried.next(32);
constexpr std::size_t kHeadWidth = kJockeyName.end();

// Tail: past-race blocks 1, 2, 3 (1 is the latest race).
constexpr int kPastRaces = 3;
constexpr std::size_t kTailWidth = kPastRaces * uma3PastBlock::kWidth;
/// Past-race block k (1 to 3) within the record.
constexpr Field pastBlock(int k) { return nthBlock(kHeadWidth, uma3PastBlock::kWidth, k); }

constexpr std::size_t kWidth = kHeadWidth + kTailWidth;
constexpr std::size_t kLineEndWidth = 2;
}  // namespace uma3
static_assert(uma3::kHeadWidth == 161 && uma3::kTailWidth == 96 && uma3::kWidth == 257);
static_assert(uma3::kHorseName.offset == 90 && uma3::kJockeyName.offset == 129);

}  // namespace tavi
