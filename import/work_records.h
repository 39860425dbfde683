// Byte layouts of the JRA-VAN input records and of the work files written
// from them (UMA.DAT, UMA1.DAT, KISYU.DAT, UMA2.DAT). Every layout is given
// once here as a table of named Fields (0-based offset, width); readers and
// writers of these files use these tables and no loose numbers.
//
// Input records follow each other directly in their files; work-file records
// are text lines: kLength bytes followed by CR LF (kLineLength in all).
#pragma once

#include <cstddef>
#include <string_view>

#include "common/paths.h"
#include "common/record_field.h"

namespace tavi {

/// Number of past races carried into the work files (of the five in the
/// horse record).
constexpr int kPastRaceCount = 3;

// ---------------------------------------------------------------------------
// JRA-VAN input records
// ---------------------------------------------------------------------------

/// One past race inside the JRA-VAN horse record (136 bytes). Bytes not named
/// here are skipped.
namespace jvPastRace {
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kSpare1{4, 1};
constexpr Field kSpare2{5, 1};
constexpr Field kSpare3{6, 2};
constexpr Field kDate{10, 4};
constexpr Field kDistance{17, 4};
constexpr Field kTrackCode{21, 2};
constexpr Field kTag{75, 2};
constexpr Field kTime{80, 4};
constexpr Field kWeightCarried{84, 3};
constexpr Field kSpare4{90, 8};
constexpr Field kSpare5{98, 3};
constexpr Field kFigure{101, 3};
constexpr std::size_t kLength = 136;
}  // namespace jvPastRace

/// The JRA-VAN horse record of JRA#UMAJ.DAT (1825 bytes, line end included
/// in the skipped tail).
namespace jvHorse {
constexpr std::string_view kPath = "\\TAVI\\WORK\\JRA#UMAJ.DAT";
static_assert(isWorkFilePath(kPath));
constexpr Field kHorseId{0, 8};
constexpr Field kHorseName{9, 36};
constexpr std::size_t kFirstPastRace = 637;  // five blocks of 136 follow
constexpr int kPastRaceBlocks = 5;
/// Past-race input block k (1 to 5).
constexpr Field pastRace(int k) { return nthBlock(kFirstPastRace, jvPastRace::kLength, k); }
constexpr Field kTail{1317, 508};
constexpr std::size_t kLength = 1825;
static_assert(pastRace(kPastRaceBlocks).end() == kTail.offset);
static_assert(kTail.end() == kLength);
}  // namespace jvHorse

/// One runner entry of the JRA-VAN race record (23 bytes).
namespace jvRunner {
constexpr Field kBracketNumber{0, 1};
constexpr Field kHorseId{1, 8};  // eight spaces mark an empty entry
constexpr Field kWeightCarried{11, 3};
constexpr Field kJockeyCode{14, 4};
constexpr std::size_t kLength = 23;
}  // namespace jvRunner

/// The JRA-VAN race record of JRA#DEN1.DAT (584 bytes: 582 of data and the
/// record's 2-byte line end).
namespace jvRace {
constexpr std::string_view kPath = "\\TAVI\\WORK\\JRA#DEN1.DAT";
static_assert(isWorkFilePath(kPath));
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kMeetingNumber{4, 1};
constexpr Field kMeetingDay{5, 1};
constexpr Field kRaceNumber{6, 2};
constexpr Field kRaceDate{8, 4};
constexpr Field kPostTime{13, 4};
constexpr Field kRaceName{17, 60};
constexpr Field kRaceTypeCode{80, 2};
constexpr Field kRaceSpare1{85, 1};
constexpr Field kConditionCode1{86, 3};
constexpr Field kConditionCode2{89, 3};
constexpr Field kConditionCode3{92, 3};
constexpr Field kConditionCode4{95, 3};  // read, never used
constexpr Field kDistance{98, 4};
constexpr Field kTrackCode{102, 2};
constexpr Field kGradeCode{104, 1};
constexpr Field kRaceSpare2{105, 2};
constexpr std::size_t kFirstRunner = 168;
constexpr int kRunnerCount = 18;
/// Runner entry k (1 to 18).
constexpr Field runner(int k) { return nthBlock(kFirstRunner, jvRunner::kLength, k); }
constexpr Field kLineEnd{582, 2};
constexpr std::size_t kLength = 584;
static_assert(runner(kRunnerCount).end() == kLineEnd.offset);
static_assert(kLineEnd.end() == kLength);
}  // namespace jvRace

/// The JRA-VAN jockey record of JRA#KISI.DAT (1065 bytes).
namespace jvJockey {
constexpr std::string_view kPath = "\\TAVI\\WORK\\JRA#KISI.DAT";
static_assert(isWorkFilePath(kPath));
constexpr Field kJockeyCode{0, 4};
constexpr Field kJockeyName{11, 32};
constexpr std::size_t kLength = 1065;
}  // namespace jvJockey

// ---------------------------------------------------------------------------
// Work files
// ---------------------------------------------------------------------------

/// The past-race field group of the work files (39 bytes). Its order differs
/// from the input block: time before date, track code before distance, and
/// the tag is kept apart at the end of the line.
namespace pastRace {
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kSpare1{4, 1};
constexpr Field kSpare2{5, 1};
constexpr Field kSpare3{6, 2};
constexpr Field kTime{8, 4};   // minutes digit, then three digits of tenths
constexpr Field kDate{12, 4};  // MMDD
constexpr Field kTrackCode{16, 2};
constexpr Field kDistance{18, 4};
constexpr Field kWeightCarried{22, 3};
constexpr Field kSpare4{25, 8};
constexpr Field kSpare5{33, 3};
constexpr Field kFigure{36, 3};
constexpr std::size_t kLength = 39;
static_assert(kFigure.end() == kLength);
}  // namespace pastRace

/// UmaRecord: one line of \TAVI\WORK\UMA.DAT per horse.
namespace uma {
constexpr std::string_view kPath = "\\TAVI\\WORK\\UMA.DAT";
static_assert(isWorkFilePath(kPath));
constexpr Field kHorseId{0, 8};
constexpr Field kHorseName{8, 36};
/// Past-race field group k (1 to 3).
constexpr Field pastGroup(int k) { return nthBlock(44, pastRace::kLength, k); }
/// pastTag k (1 to 3).
constexpr Field pastTag(int k) { return nthBlock(161, 2, k); }
constexpr std::size_t kLength = 167;
constexpr std::size_t kLineLength = kLength + 2;
static_assert(pastGroup(kPastRaceCount).end() == pastTag(1).offset);
static_assert(pastTag(kPastRaceCount).end() == kLength);
}  // namespace uma

/// Uma1Record: one line of \TAVI\WORK\UMA1.DAT per runner.
namespace uma1 {
constexpr std::string_view kPath = "\\TAVI\\WORK\\UMA1.DAT";
static_assert(isWorkFilePath(kPath));
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kMeetingNumber{4, 1};
constexpr Field kMeetingDay{5, 1};
constexpr Field kRaceNumber{6, 2};
constexpr Field kRaceDate{8, 4};
constexpr Field kPostTime{12, 4};
constexpr Field kRaceName{16, 60};
constexpr Field kRaceTypeCode{76, 2};
constexpr Field kRaceSpare1{78, 1};
constexpr Field kDistance{79, 4};
constexpr Field kTrackCode{83, 2};
constexpr Field kClassCode{85, 2};
constexpr Field kGradeCode{87, 1};
constexpr Field kRaceSpare2{88, 2};
constexpr Field kBracketNumber{90, 1};
constexpr Field kHorseNumber{91, 2};  // "01" to "18"
constexpr Field kWeightCarried{93, 3};
/// courseCode to weightCarried: carried unchanged into UMA2.DAT and UMA3.DAT.
constexpr Field kHead{0, 96};
constexpr Field kJockeyCode{96, 4};
/// The runner's complete UmaRecord.
constexpr Field kHorse{100, uma::kLength};
/// UmaRecord columns 1-161 (horseId, horseName, the three past groups).
constexpr Field kHorsePart{100, 161};
constexpr Field kPastTags{261, 6};
constexpr std::size_t kLength = 267;
constexpr std::size_t kLineLength = kLength + 2;
static_assert(kWeightCarried.end() == kHead.end());
static_assert(kHorse.end() == kLength);
static_assert(kHorsePart.end() == kPastTags.offset);
}  // namespace uma1

/// KisyuRecord: one line of \TAVI\WORK\KISYU.DAT per jockey.
namespace kisyu {
constexpr std::string_view kPath = "\\TAVI\\WORK\\KISYU.DAT";
static_assert(isWorkFilePath(kPath));
constexpr Field kJockeyCode{0, 4};
constexpr Field kJockeyName{4, 32};
constexpr std::size_t kLength = 36;
constexpr std::size_t kLineLength = kLength + 2;
}  // namespace kisyu

/// Uma2Record: one line of \TAVI\WORK\UMA2.DAT per runner; the jockey's name
/// stands between the past races and the past-race tags.
namespace uma2 {
constexpr std::string_view kPath = "\\TAVI\\WORK\\UMA2.DAT";
static_assert(isWorkFilePath(kPath));
constexpr Field kCourseCode = uma1::kCourseCode;
constexpr Field kYear = uma1::kYear;
constexpr Field kMeetingNumber = uma1::kMeetingNumber;
constexpr Field kMeetingDay = uma1::kMeetingDay;
constexpr Field kRaceNumber = uma1::kRaceNumber;
constexpr Field kRaceDate = uma1::kRaceDate;
constexpr Field kPostTime = uma1::kPostTime;
constexpr Field kRaceName = uma1::kRaceName;
constexpr Field kRaceTypeCode = uma1::kRaceTypeCode;
constexpr Field kRaceSpare1 = uma1::kRaceSpare1;
constexpr Field kDistance = uma1::kDistance;
constexpr Field kTrackCode = uma1::kTrackCode;
constexpr Field kClassCode = uma1::kClassCode;
constexpr Field kGradeCode = uma1::kGradeCode;
constexpr Field kRaceSpare2 = uma1::kRaceSpare2;
constexpr Field kBracketNumber = uma1::kBracketNumber;
constexpr Field kHorseNumber = uma1::kHorseNumber;
constexpr Field kWeightCarried = uma1::kWeightCarried;
constexpr Field kHead = uma1::kHead;  // columns 1-96
constexpr Field kHorseId{96, 8};
constexpr Field kHorseName{104, 36};
/// Past-race field group k (1 to 3); its fields are pastRace::k*, placed
/// with inGroup(pastGroup(k), pastRace::kTime).
constexpr Field pastGroup(int k) { return nthBlock(140, pastRace::kLength, k); }
constexpr Field kHorsePart{96, 161};  // horseId to past group 3
constexpr Field kJockeyName{257, 32};
/// pastTag k (1 to 3).
constexpr Field pastTag(int k) { return nthBlock(289, 2, k); }
constexpr Field kPastTags{289, 6};
constexpr std::size_t kLength = 295;
constexpr std::size_t kLineLength = kLength + 2;
static_assert(pastGroup(kPastRaceCount).end() == kJockeyName.offset);
static_assert(kHorsePart.end() == kJockeyName.offset);
static_assert(kJockeyName.end() == kPastTags.offset);
static_assert(pastTag(kPastRaceCount).end() == kLength);
}  // namespace uma2

}  // namespace tavi
