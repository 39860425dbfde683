#include "import/convert_race_card.h"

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

std::vector<Text> loadHorseTable(FileTable& files) {
  std::vector<Text> horses;
  files.openForReading(kInput, uma::kPath);
  while (!files.atEnd(kInput)) horses.push_back(files.readLine(kInput));
  files.close(kInput);
  return horses;
}

// The horse table's lines by their horse identifiers, the first line of an
// identifier where the table holds it more than once.
class HorseIndex {
 public:
  /// REQUIRES: `horses` outlives the index and stays as it is.
  explicit HorseIndex(const std::vector<Text>& horses) {
    lines_.reserve(horses.size());
    for (const Text& line : horses) lines_.emplace(uma::kHorseId.in(line), &line);
  }

  /// The line of `horseId`; for a horse that is not there, the identifier
  /// followed by blank horse data.
  Text lineOf(std::string_view horseId) const {
    auto it = lines_.find(horseId);
    if (it == lines_.end()) return padRight(horseId, uma::kLength);
    // A line of another length (a damaged or hand-edited UMA.DAT) is cut or
    // padded to its width, so that every UMA1.DAT line keeps its own.
    return cutToWidth(*it->second, uma::kLength);
  }

 private:
  std::unordered_map<std::string_view, const Text*> lines_;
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
  const std::vector<Text> horses = loadHorseTable(files);
  const HorseIndex horseIndex(horses);

  files.openForReading(kInput, jvRace::kPath);
  files.openForWriting(kOutput, uma1::kPath);
  while (!files.atEnd(kInput)) {
    const Text race = lineSafe(files.readBytes(kInput, jvRace::kLength));
    const Text classCode =
        raceClassCode(jvRace::kRaceTypeCode.in(race), jvRace::kConditionCode1.in(race),
                      jvRace::kConditionCode2.in(race), jvRace::kConditionCode3.in(race));
    for (int k = 1; k <= jvRace::kRunnerCount; ++k) {
      const std::string_view entry = jvRace::runner(k).in(race);
      const std::string_view horseId = jvRunner::kHorseId.in(entry);
      if (horseId == kEmptyHorseId) break;
      for (Field f :
           {jvRace::kCourseCode, jvRace::kYear, jvRace::kMeetingNumber, jvRace::kMeetingDay,
            jvRace::kRaceNumber, jvRace::kRaceDate, jvRace::kPostTime, jvRace::kRaceName,
            jvRace::kRaceTypeCode, jvRace::kRaceSpare1, jvRace::kDistance, jvRace::kTrackCode})
        files.writeField(kOutput, f.in(race));
      files.writeField(kOutput, classCode);
      files.writeField(kOutput, jvRace::kGradeCode.in(race));
      files.writeField(kOutput, jvRace::kRaceSpare2.in(race));
      files.writeField(kOutput, jvRunner::kBracketNumber.in(entry));
      files.writeField(kOutput, horseNumberText(k));
      files.writeField(kOutput, jvRunner::kWeightCarried.in(entry));
      files.writeField(kOutput, jvRunner::kJockeyCode.in(entry));
      files.writeField(kOutput, horseIndex.lineOf(horseId));
      files.endLine(kOutput);
    }
  }
  files.closeAll();
  files.deleteFiles(jvRace::kPath);
}

}  // namespace tavi
