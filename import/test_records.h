// Builders of JRA-VAN input records for the import tests: every byte that no
// field claims is a filler byte ("-"), so a field read from the wrong place
// shows up in the output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/record_field.h"
#include "common/testing/record_fixtures.h"
#include "import/work_records.h"

namespace tavi::testing {

/// The digit of k (1 to 9).
inline std::string d(int k) { return std::string(1, static_cast<char>('0' + k)); }

/// Past-race input block k of horse record filled with values that name the
/// field and k.
inline std::string pastRaceBlock(int k) {
  std::string b(jvPastRace::kLength, '-');
  putExact(b, jvPastRace::kCourseCode, "c" + d(k));
  putExact(b, jvPastRace::kYear, "y" + d(k));
  putExact(b, jvPastRace::kSpare1, std::string(1, static_cast<char>('A' + k - 1)));
  putExact(b, jvPastRace::kSpare2, std::string(1, static_cast<char>('a' + k - 1)));
  putExact(b, jvPastRace::kSpare3, "s" + d(k));
  putExact(b, jvPastRace::kDate, "0" + d(k) + "1" + d(k));
  putExact(b, jvPastRace::kDistance, "1" + d(k) + "00");
  putExact(b, jvPastRace::kTrackCode, "t" + d(k));
  putExact(b, jvPastRace::kTag, "g" + d(k));
  putExact(b, jvPastRace::kTime, "1" + d(k) + "2" + d(k));
  putExact(b, jvPastRace::kWeightCarried, "5" + d(k) + "5");
  putExact(b, jvPastRace::kSpare4, "SPARE4_" + d(k));
  putExact(b, jvPastRace::kSpare5, "s5" + d(k));
  putExact(b, jvPastRace::kFigure, "f" + d(k) + d(k));
  return b;
}

/// A horse record; `name` is the 36 bytes of the name field.
inline std::string horseRecord(std::string_view horseId, std::string_view name) {
  std::string r(jvHorse::kLength, '-');
  putExact(r, jvHorse::kHorseId, horseId);
  r[jvHorse::kHorseId.end()] = '.';
  putExact(r, jvHorse::kHorseName, name);
  for (int k = 1; k <= jvHorse::kPastRaceBlocks; ++k)
    putExact(r, jvHorse::pastRace(k), pastRaceBlock(k));
  r.replace(r.size() - 2, 2, "\r\n");
  return r;
}

/// A runner entry.
inline std::string runnerEntry(std::string_view bracket, std::string_view horseId,
                               std::string_view weight, std::string_view jockey) {
  std::string e(jvRunner::kLength, '-');
  putExact(e, jvRunner::kBracketNumber, bracket);
  putExact(e, jvRunner::kHorseId, horseId);
  putExact(e, jvRunner::kWeightCarried, weight);
  putExact(e, jvRunner::kJockeyCode, jockey);
  return e;
}

/// An entry with eight spaces as its horse identifier.
inline std::string blankEntry() { return std::string(jvRunner::kLength, ' '); }

struct RaceFields {
  std::string raceTypeCode = "11";
  std::string condition1 = "701";
  std::string condition2 = "702";
  std::string condition3 = "703";
  std::string raceNumber = "11";
};

/// A race record with the given entries; entries not given are blank.
inline std::string raceRecord(const RaceFields& f, const std::vector<std::string>& entries) {
  std::string r(jvRace::kLength, '-');
  putExact(r, jvRace::kCourseCode, "05");
  putExact(r, jvRace::kYear, "95");
  putExact(r, jvRace::kMeetingNumber, "2");
  putExact(r, jvRace::kMeetingDay, "4");
  putExact(r, jvRace::kRaceNumber, f.raceNumber);
  putExact(r, jvRace::kRaceDate, "0507");
  putExact(r, jvRace::kPostTime, "1540");
  putExact(r, jvRace::kRaceName, std::string("RACE NAME") + std::string(51, '_'));
  putExact(r, jvRace::kRaceTypeCode, f.raceTypeCode);
  putExact(r, jvRace::kRaceSpare1, "Q");
  putExact(r, jvRace::kConditionCode1, f.condition1);
  putExact(r, jvRace::kConditionCode2, f.condition2);
  putExact(r, jvRace::kConditionCode3, f.condition3);
  putExact(r, jvRace::kConditionCode4, "999");
  putExact(r, jvRace::kDistance, "2400");
  putExact(r, jvRace::kTrackCode, "17");
  putExact(r, jvRace::kGradeCode, "A");
  putExact(r, jvRace::kRaceSpare2, "xy");
  for (int k = 1; k <= jvRace::kRunnerCount; ++k)
    putExact(r, jvRace::runner(k),
             k <= static_cast<int>(entries.size()) ? entries[k - 1] : blankEntry());
  putExact(r, jvRace::kLineEnd, "\r\n");
  return r;
}

/// A jockey record; `name` is the 32 bytes of the name field.
inline std::string jockeyRecord(std::string_view code, std::string_view name) {
  std::string r(jvJockey::kLength, '-');
  putExact(r, jvJockey::kJockeyCode, code);
  putExact(r, jvJockey::kJockeyName, name);
  r.replace(r.size() - 2, 2, "\r\n");
  return r;
}

}  // namespace tavi::testing
