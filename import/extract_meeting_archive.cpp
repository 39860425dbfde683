#include "import/extract_meeting_archive.h"

#include <optional>
#include <string>

#include "common/drive.h"
#include "common/file_system.h"
#include "common/lha_extract.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/text.h"
#include "import/work_records.h"

namespace tavi {

namespace {

void deleteIfPresent(const Drive& drive, std::string_view systemPath) {
  std::optional<std::string> host = drive.hostPath(systemPath);
  if (!host) return;
  FileSystem& fs = drive.fileSystem();
  FileInfo info = fs.stat(*host);
  if (!info.exists || info.isDirectory) return;
  if (int err = fs.removeFile(*host); err != 0)
    throw RunError(writeErrorNumber(err), std::string(systemPath));
}

}  // namespace

void unpackJraVanArchive(Runtime& rt, std::string_view archive,
                         std::initializer_list<std::string_view> readFiles) {
  for (std::string_view file : readFiles) deleteIfPresent(rt.drive, file);
  rt.commands.run(lhaExtractCommand(archive, kWorkDirectory));
  // The archiver has said that the archive is missing; without this the next
  // stage would stop at its input with nothing to tell which file it was.
  if (!rt.drive.hasFile(archive)) throw RunError(kErrFileNotFound, std::string(archive));
  // A file the stage needs is missing after the extraction: when the
  // archive is damaged, that is the error to tell, not the missing file.
  for (std::string_view file : readFiles) {
    if (rt.drive.hasFile(file)) continue;
    LhaArchiveFault fault =
        lhaArchiveFault(archive, readLhaArchive(rt.drive, archive, nullptr, /*withData=*/false));
    if (fault.number != 0) throw RunError(fault.number, fault.context);
    break;
  }
}

void extractMeetingArchiveFor(Runtime& rt, std::initializer_list<std::string_view> readFiles) {
  rt.console.clearScreen();
  rt.console.moveCursor(10, 10);
  Text entry = rt.console.askText(sj("開催コード＝"), /*standalone=*/true);
  Text code = slice(entry, 1, kMeetingCodeLength);
  Text archive = meetingArchivePath(code);
  if (!isSafeMeetingCode(code)) {
    for (std::string_view file : readFiles) deleteIfPresent(rt.drive, file);
    rt.console.show(lhaArchiveNotFoundMessage(archive));
    throw RunError(kErrFileNotFound, archive);
  }
  unpackJraVanArchive(rt, archive, readFiles);
}

void extractMeetingArchive(Runtime& rt) {
  extractMeetingArchiveFor(rt, {jvHorse::kPath, jvRace::kPath});
}

}  // namespace tavi
