#include "import/merge_jockey_data.h"

#include <algorithm>
#include <string>
#include <string_view>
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
constexpr int kJockeys = 3;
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

// The jockey table's names by their jockey codes, the first line of a code
// where the table holds it more than once: views of the table, open as
// `number`, valid while it stays open.
class JockeyIndex {
 public:
  JockeyIndex(FileTable& files, int number) {
    while (!files.atEnd(number)) {
      const std::string_view line = files.readLineView(number);
      names_.push_back({kisyu::kJockeyCode.in(line), kisyu::kJockeyName.in(line)});
    }
    std::stable_sort(names_.begin(), names_.end(),
                     [](const Entry& a, const Entry& b) { return a.code < b.code; });
  }

  /// The name of the jockey of `jockeyCode`; blanks for one not in the table.
  std::string_view nameOf(std::string_view jockeyCode) const {
    static const Text blank(kisyu::kJockeyName.width, ' ');
    auto it = std::lower_bound(names_.begin(), names_.end(), jockeyCode,
                               [](const Entry& e, std::string_view code) { return e.code < code; });
    if (it == names_.end() || it->code != jockeyCode) return blank;
    return it->name;
  }

 private:
  struct Entry {
    std::string_view code;
    std::string_view name;
  };
  std::vector<Entry> names_;
};

}  // namespace

void mergeJockeyData(Runtime& rt) {
  rt.console.clearScreen();
  rt.console.moveCursor(10, 10);
  rt.console.show(sj("騎手情報を変換中です。"));
  unpackJraVanArchive(rt, kJockeyArchivePath, {jvJockey::kPath});

  FileTable& files = rt.files;
  convertJockeyFile(files);
  files.openForReading(kJockeys, kisyu::kPath);
  const JockeyIndex jockeyIndex(files, kJockeys);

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
