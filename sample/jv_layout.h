// Byte layouts of the JRA-VAN files as the sample generator writes them.
// Every field the system reads is the import's own (import/work_records.h,
// results/result_record.h), under the name the generator gives it; only the
// stretches the import skips, which the generator fills so that the records
// look like delivered data (noted "filler" below), are placed here. Every
// record ends with CR LF: the race card and results records after their
// data, the horse and jockey records as the last two bytes of the skipped
// tail, so that all four files can also be read as text lines.
#pragma once

#include <cstddef>

#include "common/record_field.h"
#include "import/work_records.h"
#include "results/result_record.h"

namespace tavi::sample {

/// Past-race block of a horse record (136 bytes), most recent race first.
namespace pastLayout {
constexpr Field kCourseCode = jvPastRace::kCourseCode;
constexpr Field kYear = jvPastRace::kYear;
constexpr Field kMeetingNumber = jvPastRace::kSpare1;  // spare 1
constexpr Field kMeetingDay = jvPastRace::kSpare2;     // spare 2
constexpr Field kRaceNumber = jvPastRace::kSpare3;     // spare 3
constexpr Field kDate = jvPastRace::kDate;             // MMDD
constexpr Field kDistance = jvPastRace::kDistance;
constexpr Field kTrackCode = jvPastRace::kTrackCode;
constexpr Field kRaceTypeCode{23, 2};                         // filler
constexpr Field kConditionCode{25, 3};                        // filler
constexpr Field kFieldSize{28, 2};                            // filler: runners in the race
constexpr Field kHorseNumber{30, 2};                          // filler
constexpr Field kJockeyCode{32, 4};                           // filler
constexpr Field kTag = jvPastRace::kTag;                      // finishing position "01".."18"
constexpr Field kTime = jvPastRace::kTime;                    // minutes digit + seconds and tenths
constexpr Field kWeightCarried = jvPastRace::kWeightCarried;  // tenths of a kilogram: 550 = 55.0 kg
constexpr Field kOtherHorseId =
    jvPastRace::kSpare4;                        // spare 4: the winner, or the second for a winner
constexpr Field kMargin = jvPastRace::kSpare5;  // spare 5: tenths behind (ahead of) that horse
constexpr Field kFigure = jvPastRace::kFigure;  // the horse's body weight in kilograms
constexpr std::size_t kLength = jvPastRace::kLength;
}  // namespace pastLayout

/// Horse record of JRA#UMAJ.DAT (1825 bytes).
namespace horseLayout {
constexpr Field kHorseId = jvHorse::kHorseId;
constexpr Field kSex{8, 1};  // filler: 1 colt, 2 filly
constexpr Field kHorseName = jvHorse::kHorseName;
constexpr std::size_t kFirstPast = jvHorse::kFirstPastRace;
constexpr int kPastCount = jvHorse::kPastRaceBlocks;
constexpr Field past(int k) {  // k = 1..5
  return nthBlock(kFirstPast, pastLayout::kLength, k);
}
constexpr Field kLineEnd{1823, 2};
constexpr std::size_t kLength = jvHorse::kLength;
static_assert(past(kPastCount).end() == 1317);
}  // namespace horseLayout

/// Runner entry of a race card record (23 bytes).
namespace entryLayout {
constexpr Field kBracketNumber = jvRunner::kBracketNumber;
constexpr Field kHorseId = jvRunner::kHorseId;
constexpr Field kSexAge{9, 2};  // filler: sex digit and age digit
constexpr Field kWeightCarried = jvRunner::kWeightCarried;
constexpr Field kJockeyCode = jvRunner::kJockeyCode;
constexpr std::size_t kLength = jvRunner::kLength;
}  // namespace entryLayout

/// Race record of JRA#DEN1.DAT (582 bytes and CR LF).
namespace raceLayout {
constexpr Field kCourseCode = jvRace::kCourseCode;
constexpr Field kYear = jvRace::kYear;
constexpr Field kMeetingNumber = jvRace::kMeetingNumber;
constexpr Field kMeetingDay = jvRace::kMeetingDay;
constexpr Field kRaceNumber = jvRace::kRaceNumber;
constexpr Field kDate = jvRace::kRaceDate;
constexpr Field kWeekday{12, 1};  // filler: 0 Sunday .. 6 Saturday
constexpr Field kPostTime = jvRace::kPostTime;
constexpr Field kRaceName = jvRace::kRaceName;
constexpr Field kRaceTypeCode = jvRace::kRaceTypeCode;
constexpr Field kWeightType =
    jvRace::kRaceSpare1;                // spare 1: 1 handicap, 2 allowance, 3 age, 4 set weights
constexpr Field conditionCode(int k) {  // k = 1..4
  return k == 1   ? jvRace::kConditionCode1
         : k == 2 ? jvRace::kConditionCode2
         : k == 3 ? jvRace::kConditionCode3
                  : jvRace::kConditionCode4;
}
constexpr Field kDistance = jvRace::kDistance;
constexpr Field kTrackCode = jvRace::kTrackCode;
constexpr Field kGradeCode = jvRace::kGradeCode;     // "A" G1, "B" G2, "C" G3, else a space
constexpr Field kRunnerCount = jvRace::kRaceSpare2;  // spare 2
constexpr std::size_t kFirstEntry = jvRace::kFirstRunner;
constexpr int kEntryCount = jvRace::kRunnerCount;
constexpr Field entry(int k) {  // k = 1..18
  return nthBlock(kFirstEntry, entryLayout::kLength, k);
}
constexpr Field kLineEnd = jvRace::kLineEnd;
constexpr std::size_t kLength = jvRace::kLength;
static_assert(entry(kEntryCount).end() == kLineEnd.offset);
}  // namespace raceLayout

/// Runner block of a results record (52 bytes), in horse number order.
namespace resultRunnerLayout {
constexpr Field kBracketNumber{0, 1};
constexpr Field kFinishPosition = jvResultRunner::kFinishPosition;
constexpr Field kHorseNumber{3, 2};  // filler
constexpr Field kRaceTime = jvResultRunner::kRaceTime;
constexpr Field kHorseId{13, 8};        // filler
constexpr Field kJockeyCode{21, 4};     // filler
constexpr Field kWeightCarried{25, 3};  // filler
constexpr Field kMargin{28, 3};         // filler: tenths behind the winner
constexpr Field kBodyWeight{31, 3};     // filler
constexpr std::size_t kLength = jvResultRunner::kLength;
}  // namespace resultRunnerLayout

/// Results record of JRA#SEI1.DAT (1321 bytes and CR LF).
namespace resultLayout {
constexpr Field kCourseCode = jvResult::kCourseCode;
constexpr Field kYear = jvResult::kYear;
constexpr Field kMeetingNumber = jvResult::kMeetingNumber;
constexpr Field kMeetingDay = jvResult::kMeetingDay;
constexpr Field kRaceNumber = jvResult::kRaceNumber;
constexpr Field kDate = jvResult::kRaceDate;
constexpr Field kRaceTypeCode = jvResult::kRaceTypeCode;
constexpr Field kConditionCode = jvResult::kConditionCode;  // the condition that gives the class
constexpr Field kDistance = jvResult::kDistance;
constexpr Field kTrackCode = jvResult::kTrackCode;
constexpr Field kRaceName{28, 60};    // filler
constexpr Field kGradeCode{88, 1};    // filler
constexpr Field kRunnerCount{89, 2};  // filler
constexpr std::size_t kFirstRunner = jvResult::kFirstRunner;
constexpr int kRunnerCount18 = jvResult::kRunnerCount;
constexpr Field runner(int k) {  // k = 1..18
  return nthBlock(kFirstRunner, resultRunnerLayout::kLength, k);
}
constexpr Field kLineEnd = jvResult::kLineEnd;
constexpr std::size_t kLength = jvResult::kLength;
static_assert(runner(kRunnerCount18).end() == kLineEnd.offset);
}  // namespace resultLayout

/// Jockey record of JRA#KISI.DAT (1065 bytes).
namespace jockeyLayout {
constexpr Field kJockeyCode = jvJockey::kJockeyCode;
constexpr Field kBirthDate{4, 6};  // filler: YYMMDD
constexpr Field kJockeyName = jvJockey::kJockeyName;
constexpr Field kLineEnd{1063, 2};
constexpr std::size_t kLength = jvJockey::kLength;
}  // namespace jockeyLayout

}  // namespace tavi::sample
