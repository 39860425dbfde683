// Byte layout of the JRA-VAN results record of JRA#SEI1.DAT (1323 bytes: the
// race fields, 18 runner blocks of 52 bytes and the record's 2-byte line
// end). Records follow each other directly; bytes not named here are not
// used. All fields are text.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/paths.h"
#include "common/record_field.h"

namespace tavi {

/// One runner block of the results record (52 bytes).
namespace jvResultRunner {
constexpr Field kFinishPosition{1, 2};  // "01" marks a winner
constexpr Field kRaceTime{9, 4};        // minutes digit, then seconds and tenths
constexpr std::size_t kLength = 52;
}  // namespace jvResultRunner

namespace jvResult {
/// The file's name in the day archive, and where extraction puts it.
constexpr std::string_view kFileName = "JRA#SEI1.DAT";
constexpr std::string_view kPath = "\\TAVI\\WORK\\JRA#SEI1.DAT";
static_assert(isPathIn(kPath, kWorkDirectory, kFileName));
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kMeetingNumber{4, 1};  // the meeting of the year at the course
constexpr Field kMeetingDay{5, 1};     // the day of that meeting
constexpr Field kRaceNumber{6, 2};     // the race of the day, "01" to "12"
constexpr Field kRaceDate{8, 4};       // MMDD
constexpr Field kRaceTypeCode{13, 2};
constexpr Field kConditionCode{18, 3};
constexpr Field kDistance{22, 4};
constexpr Field kTrackCode{26, 2};
constexpr std::size_t kFirstRunner = 385;
constexpr int kRunnerCount = 18;
/// Runner block k (1 to 18).
constexpr Field runner(int k) { return nthBlock(kFirstRunner, jvResultRunner::kLength, k); }
/// A field of runner block k.
constexpr Field inRunner(int k, Field inner) { return inGroup(runner(k), inner); }
constexpr Field kLineEnd{1321, 2};
constexpr std::size_t kLength = 1323;
static_assert(runner(kRunnerCount).end() == kLineEnd.offset);
static_assert(kLineEnd.end() == kLength);
}  // namespace jvResult

}  // namespace tavi
