#include "import/convert_race_card.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/sjis.h"
#include "common/text.h"
#include "import/class_table.h"
#include "import/work_records.h"

namespace tavi {

namespace {

constexpr int kInput = 1;
constexpr int kOutput = 2;

const std::string kEmptyHorseId(jvRunner::kHorseId.width, ' ');

// The horse table's lines by their horse identifiers, the first line of an
// identifier where the table holds it more than once. A line of another
// length (a damaged or hand-edited UMA.DAT) is cut or padded to its width
// once, as it is read, so that every UMA1.DAT line keeps its own.
class HorseIndex {
 public:
  explicit HorseIndex(FileTable& files) {
    files.openForReading(kInput, uma::kPath);
    while (!files.atEnd(kInput)) {
      const std::string_view read = files.readLineView(kInput);
      const Text& line = lines_.emplace_back(cutToWidth(read, uma::kLength));
      // Keyed as read: a line cut short has a short identifier.
      index_.emplace(std::string_view(line).substr(0, uma::kHorseId.in(read).size()), line);
    }
    files.close(kInput);
  }

  /// The line of `horseId`; for a horse that is not there, the identifier
  /// followed by blank horse data, made in `*blank`.
  std::string_view lineOf(std::string_view horseId, Text* blank) const {
    auto it = index_.find(horseId);
    if (it != index_.end()) return it->second;
    *blank = padRight(horseId, uma::kLength);
    return *blank;
  }

  std::size_t size() const { return lines_.size(); }

 private:
  std::deque<Text> lines_;  // stays where it is as lines are added
  std::unordered_map<std::string_view, std::string_view> index_;
};

// "01" to "18".
Text horseNumberText(int k) {
  return Text{static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
}

}  // namespace

void convertRaceCard(Runtime& rt) {
  rt.console.clearScreen();
  rt.console.moveCursor(10, 10);
  rt.console.show(sj("出馬表を変換中です。"));

  FileTable& files = rt.files;
  const HorseIndex horseIndex(files);

  files.openForReading(kInput, jvRace::kPath);
  files.openForWriting(kOutput, uma1::kPath);
  files.reserve(kOutput, horseIndex.size() * uma1::kLineLength);
  Text line, blank;
  while (!files.atEnd(kInput)) {
    const Text race = lineSafe(files.readBytesView(kInput, jvRace::kLength));
    // The race's part of the line is the same for each of its runners.
    Text head;
    for (Field f :
         {jvRace::kCourseCode, jvRace::kYear, jvRace::kMeetingNumber, jvRace::kMeetingDay,
          jvRace::kRaceNumber, jvRace::kRaceDate, jvRace::kPostTime, jvRace::kRaceName,
          jvRace::kRaceTypeCode, jvRace::kRaceSpare1, jvRace::kDistance, jvRace::kTrackCode})
      head.append(f.in(race));
    head.append(raceClassCode(jvRace::kRaceTypeCode.in(race), jvRace::kConditionCode1.in(race),
                              jvRace::kConditionCode2.in(race), jvRace::kConditionCode3.in(race)));
    head.append(jvRace::kGradeCode.in(race)).append(jvRace::kRaceSpare2.in(race));
    for (int k = 1; k <= jvRace::kRunnerCount; ++k) {
      const std::string_view entry = jvRace::runner(k).in(race);
      const std::string_view horseId = jvRunner::kHorseId.in(entry);
      if (horseId == kEmptyHorseId) break;
      line.assign(head)
          .append(jvRunner::kBracketNumber.in(entry))
          .append(horseNumberText(k))
          .append(jvRunner::kWeightCarried.in(entry))
          .append(jvRunner::kJockeyCode.in(entry))
          .append(horseIndex.lineOf(horseId, &blank));
      files.writeField(kOutput, line);
      files.endLine(kOutput);
    }
  }
  files.closeAll();
  files.deleteFiles(jvRace::kPath);
}

}  // namespace tavi
