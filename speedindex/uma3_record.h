// Uma3Record: one line of \TAVI\WORK\UMA3.DAT, written by the speed index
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

constexpr std::string_view kUma3Path = "\\TAVI\\WORK\\UMA3.DAT";
static_assert(isWorkFilePath(kUma3Path));

/// One past race as it is printed (32 bytes), offsets within the block.
struct Uma3PastBlock {
  static constexpr Field pastTag{0, 2};
  /// Surface letter and the index right-aligned in 4 bytes, or "未   " /
  /// "休   ".
  static constexpr Field speedIndexText = pastTag.next(5);
  static constexpr Field pastFigure = speedIndexText.next(3);
  static constexpr Field trackVariantText = pastFigure.next(4);
  /// pastDate + " " + pastCourseCode + surface tag + pastDistance + " " +
  /// pastTime.
  static constexpr Field pastRaceSummary = trackVariantText.next(18);
  static constexpr std::size_t kWidth = pastRaceSummary.end();
};
static_assert(Uma3PastBlock::kWidth == 32);

struct Uma3Record {
  // Head.
  static constexpr Field courseCode{0, 2};
  static constexpr Field year = courseCode.next(2);
  static constexpr Field meetingNumber = year.next(1);
  static constexpr Field meetingDay = meetingNumber.next(1);
  static constexpr Field raceNumber = meetingDay.next(2);
  static constexpr Field raceDate = raceNumber.next(4);  // MMDD
  static constexpr Field raceMonth{raceDate.offset, 2};
  static constexpr Field raceDay{raceDate.offset + 2, 2};
  static constexpr Field postTime = raceDate.next(4);  // HHMM
  static constexpr Field postHours{postTime.offset, 2};
  static constexpr Field postMinutes{postTime.offset + 2, 2};
  static constexpr Field raceName = postTime.next(60);
  /// Bytes 1-76 of Uma2Record, copied as one run.
  static constexpr Field raceHead{0, raceName.end()};
  static constexpr Field distance = raceName.next(4);
  static constexpr Field trackCode = distance.next(2);
  static constexpr Field classCode = trackCode.next(2);
  static constexpr Field gradeCode = classCode.next(1);
  static constexpr Field raceSpare2 = gradeCode.next(2);
  static constexpr Field bracketNumber = raceSpare2.next(1);
  static constexpr Field horseNumber = bracketNumber.next(2);
  static constexpr Field horseName = horseNumber.next(36);
  static constexpr Field weightCarried = horseName.next(3);
  static constexpr Field jockeyName = weightCarried.next(32);
  static constexpr std::size_t kHeadWidth = jockeyName.end();

  // Tail: past-race blocks 1, 2, 3 (1 is the latest race).
  static constexpr int kPastRaces = 3;
  static constexpr std::size_t kTailWidth = kPastRaces * Uma3PastBlock::kWidth;
  /// Past-race block k (1 to 3) within the record.
  static constexpr Field pastBlock(int k) { return nthBlock(kHeadWidth, Uma3PastBlock::kWidth, k); }

  static constexpr std::size_t kWidth = kHeadWidth + kTailWidth;
  static constexpr std::size_t kLineEndWidth = 2;
};
static_assert(Uma3Record::kHeadWidth == 161 && Uma3Record::kTailWidth == 96 &&
              Uma3Record::kWidth == 257);
static_assert(Uma3Record::horseName.offset == 90 && Uma3Record::jockeyName.offset == 129);

}  // namespace tavi
