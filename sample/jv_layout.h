// Byte layouts of the JRA-VAN files as the sample generator writes them.
// The fields the system reads sit at the offsets its import stages expect;
// the generator also fills some of the stretches those stages skip (noted
// "filler" below) so that the records look like delivered data. Every
// record ends with CR LF: the race card and results records after their
// data, the horse and jockey records as the last two bytes of the skipped
// tail, so that all four files can also be read as text lines.
#pragma once

#include <cstddef>

#include "common/record_field.h"

namespace tavi::sample {

/// Past-race block of a horse record (136 bytes), most recent race first.
namespace pastLayout {
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kMeetingNumber{4, 1};  // spare 1
constexpr Field kMeetingDay{5, 1};     // spare 2
constexpr Field kRaceNumber{6, 2};     // spare 3
constexpr Field kDate{10, 4};          // MMDD
constexpr Field kDistance{17, 4};
constexpr Field kTrackCode{21, 2};
constexpr Field kRaceTypeCode{23, 2};   // filler
constexpr Field kConditionCode{25, 3};  // filler
constexpr Field kFieldSize{28, 2};      // filler: runners in the race
constexpr Field kHorseNumber{30, 2};    // filler
constexpr Field kJockeyCode{32, 4};     // filler
constexpr Field kTag{75, 2};            // finishing position "01".."18"
constexpr Field kTime{80, 4};           // minutes digit + seconds and tenths
constexpr Field kWeightCarried{84, 3};  // tenths of a kilogram: 550 = 55.0 kg
constexpr Field kOtherHorseId{90, 8};   // spare 4: the winner, or the second for a winner
constexpr Field kMargin{98, 3};         // spare 5: tenths behind (ahead of) that horse
constexpr Field kFigure{101, 3};        // the horse's body weight in kilograms
constexpr std::size_t kLength = 136;
}  // namespace pastLayout

/// Horse record of JRA#UMAJ.DAT (1825 bytes).
namespace horseLayout {
constexpr Field kHorseId{0, 8};
constexpr Field kSex{8, 1};  // filler: 1 colt, 2 filly
constexpr Field kHorseName{9, 36};
constexpr std::size_t kFirstPast = 637;
constexpr int kPastCount = 5;
constexpr Field past(int k) {  // k = 1..5
  return Field{kFirstPast + pastLayout::kLength * static_cast<std::size_t>(k - 1),
               pastLayout::kLength};
}
constexpr Field kLineEnd{1823, 2};
constexpr std::size_t kLength = 1825;
static_assert(past(kPastCount).end() == 1317);
}  // namespace horseLayout

/// Runner entry of a race card record (23 bytes).
namespace entryLayout {
constexpr Field kBracketNumber{0, 1};
constexpr Field kHorseId{1, 8};
constexpr Field kSexAge{9, 2};  // filler: sex digit and age digit
constexpr Field kWeightCarried{11, 3};
constexpr Field kJockeyCode{14, 4};
constexpr std::size_t kLength = 23;
}  // namespace entryLayout

/// Race record of JRA#DEN1.DAT (582 bytes and CR LF).
namespace raceLayout {
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kMeetingNumber{4, 1};
constexpr Field kMeetingDay{5, 1};
constexpr Field kRaceNumber{6, 2};
constexpr Field kDate{8, 4};
constexpr Field kWeekday{12, 1};  // filler: 0 Sunday .. 6 Saturday
constexpr Field kPostTime{13, 4};
constexpr Field kRaceName{17, 60};
constexpr Field kRaceTypeCode{80, 2};
constexpr Field kWeightType{85, 1};     // spare 1: 1 handicap, 2 allowance, 3 age, 4 set weights
constexpr Field conditionCode(int k) {  // k = 1..4
  return Field{86 + 3 * static_cast<std::size_t>(k - 1), 3};
}
constexpr Field kDistance{98, 4};
constexpr Field kTrackCode{102, 2};
constexpr Field kGradeCode{104, 1};    // "A" G1, "B" G2, "C" G3, else a space
constexpr Field kRunnerCount{105, 2};  // spare 2
constexpr std::size_t kFirstEntry = 168;
constexpr int kEntryCount = 18;
constexpr Field entry(int k) {  // k = 1..18
  return Field{kFirstEntry + entryLayout::kLength * static_cast<std::size_t>(k - 1),
               entryLayout::kLength};
}
constexpr Field kLineEnd{582, 2};
constexpr std::size_t kLength = 584;
static_assert(entry(kEntryCount).end() == kLineEnd.offset);
}  // namespace raceLayout

/// Runner block of a results record (52 bytes), in horse number order.
namespace resultRunnerLayout {
constexpr Field kBracketNumber{0, 1};
constexpr Field kFinishPosition{1, 2};
constexpr Field kHorseNumber{3, 2};  // filler
constexpr Field kRaceTime{9, 4};
constexpr Field kHorseId{13, 8};        // filler
constexpr Field kJockeyCode{21, 4};     // filler
constexpr Field kWeightCarried{25, 3};  // filler
constexpr Field kMargin{28, 3};         // filler: tenths behind the winner
constexpr Field kBodyWeight{31, 3};     // filler
constexpr std::size_t kLength = 52;
}  // namespace resultRunnerLayout

/// Results record of JRA#SEI1.DAT (1321 bytes and CR LF).
namespace resultLayout {
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kMeetingNumber{4, 1};  // filler
constexpr Field kMeetingDay{5, 1};     // filler
constexpr Field kRaceNumber{6, 2};     // filler
constexpr Field kDate{8, 4};
constexpr Field kRaceTypeCode{13, 2};
constexpr Field kConditionCode{18, 3};  // the condition that gives the class
constexpr Field kDistance{22, 4};
constexpr Field kTrackCode{26, 2};
constexpr Field kRaceName{28, 60};    // filler
constexpr Field kGradeCode{88, 1};    // filler
constexpr Field kRunnerCount{89, 2};  // filler
constexpr std::size_t kFirstRunner = 385;
constexpr int kRunnerCount18 = 18;
constexpr Field runner(int k) {  // k = 1..18
  return Field{kFirstRunner + resultRunnerLayout::kLength * static_cast<std::size_t>(k - 1),
               resultRunnerLayout::kLength};
}
constexpr Field kLineEnd{1321, 2};
constexpr std::size_t kLength = 1323;
static_assert(runner(kRunnerCount18).end() == kLineEnd.offset);
}  // namespace resultLayout

/// Jockey record of JRA#KISI.DAT (1065 bytes).
namespace jockeyLayout {
constexpr Field kJockeyCode{0, 4};
constexpr Field kBirthDate{4, 6};  // filler: YYMMDD
constexpr Field kJockeyName{11, 32};
constexpr Field kLineEnd{1063, 2};
constexpr std::size_t kLength = 1065;
}  // namespace jockeyLayout

}  // namespace tavi::sample
