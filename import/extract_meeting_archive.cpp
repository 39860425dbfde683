#include "import/extract_meeting_archive.h"

#include "common/drive.h"
#include "common/lha_extract.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {
constexpr std::size_t kMeetingCodeBytes = 7;
}  // namespace

bool isSafeMeetingCode(std::string_view code) {
  if (code.find("..") != std::string_view::npos) return false;
  if (code.find_first_of(" \t") != std::string_view::npos) return false;
  return isPlainFileName(std::string(code) + std::string(kArchiveExtension));
}

void extractMeetingArchive(Runtime& rt) {
  rt.console.clearScreen();
  rt.console.moveCursor(10, 10);
  Text entry = rt.console.askText(sj("開催コード＝"), /*standalone=*/true);
  Text code = slice(entry, 1, kMeetingCodeBytes);
  Text archive = meetingArchivePath(code);
  if (!isSafeMeetingCode(code)) {
    rt.console.show(lhaArchiveNotFoundMessage(archive));
    return;
  }
  rt.commands.run(lhaExtractCommand(archive, kWorkDirectory));
}

}  // namespace tavi
