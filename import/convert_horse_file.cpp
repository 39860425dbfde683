#include "import/convert_horse_file.h"

#include "common/sjis.h"
#include "common/text.h"
#include "import/work_records.h"

namespace tavi {

namespace {

constexpr int kInput = 1;
constexpr int kOutput = 2;

// The past-race group of UMA.DAT in its own field order, each field with the
// field of the input block it is copied from.
struct FieldCopy {
  Field to;
  Field from;
};
constexpr FieldCopy kPastRaceCopies[] = {
    {pastRace::kCourseCode, jvPastRace::kCourseCode},
    {pastRace::kYear, jvPastRace::kYear},
    {pastRace::kSpare1, jvPastRace::kSpare1},
    {pastRace::kSpare2, jvPastRace::kSpare2},
    {pastRace::kSpare3, jvPastRace::kSpare3},
    {pastRace::kTime, jvPastRace::kTime},
    {pastRace::kDate, jvPastRace::kDate},
    {pastRace::kTrackCode, jvPastRace::kTrackCode},
    {pastRace::kDistance, jvPastRace::kDistance},
    {pastRace::kWeightCarried, jvPastRace::kWeightCarried},
    {pastRace::kSpare4, jvPastRace::kSpare4},
    {pastRace::kSpare5, jvPastRace::kSpare5},
    {pastRace::kFigure, jvPastRace::kFigure},
};

constexpr bool copiesFillTheGroup() {
  std::size_t at = 0;
  for (const FieldCopy& c : kPastRaceCopies) {
    if (c.to.offset != at || c.to.width != c.from.width) return false;
    at = c.to.end();
  }
  return at == pastRace::kLength;
}
static_assert(copiesFillTheGroup(), "past-race copies must write the group back to back");

}  // namespace

void convertHorseFile(Runtime& rt) {
  rt.console.clearScreen();
  rt.console.moveCursor(10, 10);
  rt.console.show(sj("競走馬データを変換中です。"));

  FileTable& files = rt.files;
  files.openForReading(kInput, jvHorse::kPath);
  files.openForWriting(kOutput, uma::kPath);
  files.reserve(kOutput, files.contents(kInput).size() / jvHorse::kLength * uma::kLineLength);
  // The line is made of copied fields alone, so making the line safe gives
  // the bytes that making the whole record safe would, at a tenth of the cost.
  Text line;
  line.reserve(uma::kLength);
  while (!files.atEnd(kInput)) {
    const std::string_view record = files.readBytesView(kInput, jvHorse::kLength);
    line.clear();
    line.append(jvHorse::kHorseId.in(record)).append(jvHorse::kHorseName.in(record));
    for (int k = 1; k <= kPastRaceCount; ++k) {
      const Field block = jvHorse::pastRace(k);
      for (const FieldCopy& c : kPastRaceCopies) line.append(inGroup(block, c.from).in(record));
    }
    for (int k = 1; k <= kPastRaceCount; ++k)
      line.append(inGroup(jvHorse::pastRace(k), jvPastRace::kTag).in(record));
    makeLineSafe(line);
    files.writeField(kOutput, line);
    files.endLine(kOutput);
  }
  files.closeAll();
  files.deleteFiles(jvHorse::kPath);
}

}  // namespace tavi
