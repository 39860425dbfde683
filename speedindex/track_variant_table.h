// The track-variant table, \TAVI\BABA.DAT: per course and race day how many
// tenths of a second the day's turf and dirt races ran slower than the
// standard times (negative: faster). The results conversion appends one
// line per converted day. Line layout (0-based offsets): the 8-byte key
// (course code, year, MMDD) at 0, the turf variant at 8 and the dirt
// variant at 12, four bytes each, read with textValue.
//
// The table is read once into an index; a lookup answers exactly what a scan
// of the whole file would, the last line with the key winning. A line
// matches when its first 8 bytes (all of it, if shorter) equal the key.
#pragma once

#include <string_view>
#include <vector>

#include "common/file_table.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/record_field.h"
#include "speedindex/standard_time_table.h"

namespace tavi {

constexpr int kTrackVariantsFileNumber = 4;

namespace trackVariantLine {
constexpr Field kKey{0, 8};
constexpr Field kCourseCode{0, 2};
constexpr Field kYear{2, 2};
constexpr Field kRaceDate{4, 4};
constexpr Field kTurfVariant{8, 4};
constexpr Field kDirtVariant{12, 4};
constexpr std::size_t kLength = 16;
}  // namespace trackVariantLine

/// course code + year + MMDD.
Text trackVariantKey(std::string_view courseCode, std::string_view year, std::string_view raceDate);

/// One line of the table without its line end: the key and the turf and
/// dirt variant texts, each in its field.
Text trackVariantLineText(std::string_view key, std::string_view turfVariant,
                          std::string_view dirtVariant);

struct TrackVariant {
  bool found = false;
  real value = 0;  // 0 when not found
  bool operator==(const TrackVariant&) const = default;
};

class TrackVariantTable {
 public:
  /// The empty table: no lookup finds a line.
  TrackVariantTable();

  /// Opens `systemPath` for reading as `fileNumber`, reads it with readLine
  /// up to its end (or a closing Ctrl-Z) and closes it. Errors: 53 when the
  /// file is missing, 55 when the number is open, 75 for a Ctrl-Z that
  /// lines follow (naming its line and byte), as the results conversion
  /// refuses to append to such a file.
  static TrackVariantTable load(FileTable& files, int fileNumber = kTrackVariantsFileNumber,
                                std::string_view systemPath = kTrackVariantsPath);

  /// As load, for a run that knows every key it will look up: only the lines
  /// with one of `keys` are kept, and lookups of other keys find nothing.
  static TrackVariantTable loadFor(FileTable& files, const std::vector<Text>& keys,
                                   int fileNumber = kTrackVariantsFileNumber,
                                   std::string_view systemPath = kTrackVariantsPath);

  /// Takes one more line of the file, after all lines added before it.
  void addLine(std::string_view line);

  /// The turf variant of the last line with the key when `surfaceLetter` is
  /// exactly "S", else its dirt variant; blank or non-numeric columns give a
  /// found variant of 0.
  TrackVariant lookup(std::string_view key, std::string_view surfaceLetter) const;

 private:
  LastLineIndex lines_;  // key -> turf and dirt variant texts
};

}  // namespace tavi
