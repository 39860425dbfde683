/*
 * Builds and reads the lines of the track-variant file: a key of course, year and date, followed
 * by one column for turf and one for dirt. The index stores both columns as one text per key, and
 * a lookup cuts out the column for the surface and converts it then. Both loads refuse a file with
 * lines hidden behind an end mark.
 */
#include "speedindex/track_variant_table.h"

namespace tavi {

Text trackVariantKey(std::string_view courseCode, std::string_view year,
                     std::string_view raceDate) {
  Text key;
  key.reserve(trackVariantLine::kKey.width);
  key.append(courseCode).append(year).append(raceDate);
  return key;
}

Text trackVariantLineText(std::string_view key, std::string_view turfVariant,
                          std::string_view dirtVariant) {
  Text line;
  trackVariantLine::kKey.put(line, key);
  trackVariantLine::kTurfVariant.put(line, turfVariant);
  trackVariantLine::kDirtVariant.put(line, dirtVariant);
  return line;
}

TrackVariantTable TrackVariantTable::load(FileTable& files, int fileNumber,
                                          std::string_view systemPath) {
  TrackVariantTable table;
  readTableFile(files, fileNumber, systemPath, nullptr, table.lines_, EndMarks::kRefuseHiddenLines);
  return table;
}

TrackVariantTable TrackVariantTable::loadFor(FileTable& files, const std::vector<Text>& keys,
                                             int fileNumber, std::string_view systemPath) {
  TrackVariantTable table;
  readTableFile(files, fileNumber, systemPath, &keys, table.lines_, EndMarks::kRefuseHiddenLines);
  return table;
}

// The stored value runs from the end of the key to the end of the dirt column, so one entry serves
// both surfaces.
TrackVariantTable::TrackVariantTable()
    : lines_(trackVariantLine::kKey.width,
             trackVariantLine::kDirtVariant.end() - trackVariantLine::kKey.width) {}

void TrackVariantTable::addLine(std::string_view line) { lines_.add(line); }

TrackVariant TrackVariantTable::lookup(std::string_view key, std::string_view surfaceLetter) const {
  std::optional<std::string_view> columns = lines_.find(key);
  // Not found is {false, 0}; a line with blank columns gives {true, 0} instead.
  if (!columns) return {};
  constexpr std::size_t kKeyWidth = trackVariantLine::kKey.width;
  Field variant =
      surfaceLetter == "S" ? trackVariantLine::kTurfVariant : trackVariantLine::kDirtVariant;
  // The field offsets count from the start of the line, but the index returns only the bytes
  // behind the key. Taking off the key width moves turf from 8 to 0 and dirt from 12 to 4.
  return {true, textValue(Field{variant.offset - kKeyWidth, variant.width}.in(*columns))};
}

}  // namespace tavi
