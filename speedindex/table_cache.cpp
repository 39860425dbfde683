#include "speedindex/table_cache.h"

namespace tavi {

namespace {

constexpr char kCtrlZ = 0x1A;

// True when the lines behind `indexed` can be read on from where it ends:
// it ends a line with LF (a CR alone may be followed by the LF of its line
// end) and holds no Ctrl-Z, at which reading stops.
bool canReadOnFrom(std::string_view indexed) {
  return (indexed.empty() || indexed.back() == '\n') && indexed.find(kCtrlZ) == std::string::npos;
}

}  // namespace

template <typename Table>
const Table& TableCache::refresh(FileTable& files, int fileNumber, std::string_view path,
                                 EndMarks endMarks, Loaded<Table>& loaded) {
  openTableFile(files, fileNumber, path, endMarks);
  std::string_view now = files.contents(fileNumber);
  if (loaded.loaded && now == loaded.bytes) {
    files.close(fileNumber);
    return loaded.table;
  }
  if (loaded.loaded && canReadOnFrom(loaded.bytes) && now.starts_with(loaded.bytes)) {
    files.readBytes(fileNumber, loaded.bytes.size());
  } else {
    loaded.table = Table();
    ++wholeLoads_;
  }
  while (!files.atEnd(fileNumber)) loaded.table.addLine(files.readLineView(fileNumber));
  loaded.bytes = now;
  loaded.loaded = true;
  files.close(fileNumber);
  return loaded.table;
}

const StandardTimeTable& TableCache::standardTimes(FileTable& files) {
  return refresh(files, kStandardTimesFileNumber, kStandardTimesPath, EndMarks::kStopAtFirst,
                 standardTimes_);
}

const TrackVariantTable& TableCache::trackVariants(FileTable& files) {
  return refresh(files, kTrackVariantsFileNumber, kTrackVariantsPath, EndMarks::kRefuseHiddenLines,
                 trackVariants_);
}

}  // namespace tavi
