#include "speedindex/track_variant_table.h"

namespace tavi {

Text trackVariantKey(std::string_view courseCode, std::string_view year,
                     std::string_view raceDate) {
  Text key;
  key.reserve(trackVariantLine::kKey.width);
  key.append(courseCode).append(year).append(raceDate);
  return key;
}

TrackVariantTable TrackVariantTable::load(FileTable& files, int fileNumber,
                                          std::string_view systemPath) {
  TrackVariantTable table;
  files.openForReading(fileNumber, systemPath);
  while (!files.atEnd(fileNumber)) table.addLine(files.readLine(fileNumber));
  files.close(fileNumber);
  return table;
}

void TrackVariantTable::addLine(std::string_view line) {
  std::string_view key = trackVariantLine::kKey.in(line);
  Variants variants{textValue(trackVariantLine::kTurfVariant.in(line)),
                    textValue(trackVariantLine::kDirtVariant.in(line))};
  auto it = variants_.find(key);
  if (it != variants_.end()) {
    it->second = variants;
  } else {
    variants_.emplace(Text(key), variants);
  }
}

TrackVariant TrackVariantTable::lookup(std::string_view key, std::string_view surfaceLetter) const {
  auto it = variants_.find(key);
  if (it == variants_.end()) return {};
  return {true, surfaceLetter == "S" ? it->second.turf : it->second.dirt};
}

}  // namespace tavi
