// The winner of a flat race of the results, as the track variants and the
// standard times are measured from it: the key of the race in the
// standard-time table and the winner's time text.
#pragma once

#include <optional>
#include <string_view>

#include "common/numbers.h"

namespace tavi {

struct RaceWinner {
  Text key;                   // standardTimeKey: course, surface tag, distance, class code
  std::string_view time;      // the winner's time text (a view into the record)
  std::string_view distance;  // as it stands in the record, part of the key
  char surface = ' ';         // the surface letter, 'S' or 'D'
};

/// True when a results record names a day: its course is "01" to "10", its
/// year two digits and its date (MMDD) a month and a day of that month
/// (29 February included). A record of no day (a file of NUL bytes, junk)
/// cannot give a line of BABA.DAT and is skipped by every reader.
bool namesARaceDay(std::string_view record);

/// The winner of one results record (jvResult::kLength bytes). A race counts
/// when its race type is below "18", it has a winner (a runner block with
/// finish position "01"; with two such blocks, a dead heat, the later one
/// gives the time) and its track code has a surface tag (resultsSurfaceTag);
/// the class code is the class table's, two spaces for a class it does not
/// know. nullopt for a race that does not count. The fields are not checked
/// beyond that: a blank time or distance is returned as it stands.
std::optional<RaceWinner> flatRaceWinner(std::string_view record);

}  // namespace tavi
