#include "import/merge_jockey_data.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/paths.h"
#include "common/sjis.h"
#include "common/text.h"
#include "import/extract_meeting_archive.h"
#include "import/work_records.h"

namespace tavi {

namespace {

constexpr int kInput = 1;
constexpr int kOutput = 2;
constexpr std::size_t kLineEndBytes = 2;

void convertJockeyFile(FileTable& files) {
  files.openForReading(kInput, jvJockey::kPath);
  files.openForWriting(kOutput, kisyu::kPath);
  Text line;
  while (!files.atEnd(kInput)) {
    // Safe fields make a safe line: only the two copied fields are mapped.
    const std::string_view record = files.readBytesView(kInput, jvJockey::kLength);
    line.assign(jvJockey::kJockeyCode.in(record)).append(jvJockey::kJockeyName.in(record));
    makeLineSafe(line);
    files.writeField(kOutput, line);
    files.endLine(kOutput);
  }
  files.closeAll();
}

std::vector<Text> loadJockeyTable(FileTable& files) {
  std::vector<Text> jockeys;
  files.openForReading(kInput, kisyu::kPath);
  while (!files.atEnd(kInput)) jockeys.push_back(files.readLine(kInput));
  files.closeAll();
  return jockeys;
}

// The jockey table's lines by their jockey codes, the first line of a code
// where the table holds it more than once.
class JockeyIndex {
 public:
  /// REQUIRES: `jockeys` outlives the index and stays as it is.
  explicit JockeyIndex(const std::vector<Text>& jockeys) {
    lines_.reserve(jockeys.size());
    for (const Text& line : jockeys) lines_.emplace(kisyu::kJockeyCode.in(line), &line);
  }

  /// The name of the jockey of `jockeyCode`; blanks for one not in the table.
  std::string_view nameOf(std::string_view jockeyCode) const {
    static const Text blank(kisyu::kJockeyName.width, ' ');
    auto it = lines_.find(jockeyCode);
    if (it == lines_.end()) return blank;
    return kisyu::kJockeyName.in(*it->second);
  }

 private:
  std::unordered_map<std::string_view, const Text*> lines_;
};

}  // namespace

void mergeJockeyData(Runtime& rt) {
  rt.console.clearScreen();
  rt.console.moveCursor(10, 10);
  rt.console.show(sj("騎手情報を変換中です。"));
  unpackJraVanArchive(rt, kJockeyArchivePath, {jvJockey::kPath});

  FileTable& files = rt.files;
  convertJockeyFile(files);
  const std::vector<Text> jockeys = loadJockeyTable(files);
  const JockeyIndex jockeyIndex(jockeys);

  files.openForReading(kInput, uma1::kPath);
  files.openForWriting(kOutput, uma2::kPath);
  files.reserve(kOutput, files.contents(kInput).size() / uma1::kLineLength * uma2::kLineLength);
  while (!files.atEnd(kInput)) {
    const std::string_view head = files.readBytesView(kInput, uma1::kHead.width);
    const std::string_view jockeyCode = files.readBytesView(kInput, uma1::kJockeyCode.width);
    const std::string_view horsePart = files.readBytesView(kInput, uma1::kHorsePart.width);
    const std::string_view tags = files.readBytesView(kInput, uma1::kPastTags.width);
    files.readBytesView(kInput, kLineEndBytes);
    files.writeField(kOutput, head);
    files.writeField(kOutput, horsePart);
    files.writeField(kOutput, jockeyIndex.nameOf(jockeyCode));
    files.writeField(kOutput, tags);
    files.endLine(kOutput);
  }
  files.closeAll();
  files.deleteFiles(jvJockey::kPath);
}

}  // namespace tavi
