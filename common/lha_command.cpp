// The LHA command of the built-in command interpreter ("LHA E archive
// directory"): the archive read as lha_archive.h reads it, its members
// written into the directory on the drive.
#include <optional>
#include <string>
#include <vector>

#include "common/command_interpreter.h"
#include "common/file_table.h"
#include "common/lha_extract.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/temporary_files.h"
#include "common/text.h"

namespace tavi {

std::string lhaExtractCommand(std::string_view archive, std::string_view directory) {
  return "LHA E " + std::string(archive) + " " + std::string(directory);
}

Text lhaArchiveNotFoundMessage(std::string_view archive) {
  return sj("LHA: 書庫が見つかりません - ") + printableLhaName(archive);
}

namespace {

// Extraction of one archive into a directory, member by member: what it
// writes and shows for each member's outcome, then for the walk's end.
class Extraction {
 public:
  Extraction(const Drive& drive, Console& console, std::string_view archive,
             std::string_view directory, std::string directoryHost)
      : fs_(drive.fileSystem()),
        console_(console),
        archive_(archive),
        directoryHost_(std::move(directoryHost)),
        systemDirectory_(directory) {
    if (systemDirectory_.empty() || systemDirectory_.back() != '\\') systemDirectory_ += '\\';
  }

  // A member is written to a temporary file and renamed into place, so a
  // failed write never replaces an earlier file. A failed write stops the
  // extraction (false): the disk is full or the directory refuses it.
  bool take(const LhaMember& member) {
    if (member.skipped) {
      console_.show(member.refusal + printableLhaName(member.shown));
      return true;
    }
    if (!member.decoded) return refuse(member.refusal, member.shown);
    const std::string& name = member.name;
    std::string target = directoryHost_ + "/" + entryNamed(fs_, directoryHost_, name);
    std::string temp = directoryHost_ + "/" + temporaryFileName(name);
    removeTemporariesOf(fs_, directoryHost_, name);
    int err = fs_.writeNewShared(temp, member.data, false, /*sync=*/false);
    if (err == 0) err = fs_.renameFile(temp, target);
    if (err != 0) {
      fs_.removeFile(temp);
      refuse(sj("書き込めません - "), member.shown);
      summary_.writeError = writeErrorNumber(err);
      summary_.failedFile = systemDirectory_ + name;
      return false;
    }
    written_.push_back(target);
    console_.show(sj("展開しました - ") + printableLhaName(name));
    ++summary_.extracted;
    return true;
  }

  LhaSummary finish(const LhaWalk& walk) {
    if (walk.tooLarge) {
      for (const std::string& path : written_) fs_.removeFile(path);
      console_.show(sj("LHA: 展開するファイルの合計が 512 MiB を超えるので中止しました - ") +
                    printableLhaName(archive_));
      summary_.extracted = 0;
      summary_.tooLarge = true;
      return summary_;
    }
    if (walk.stopped) return summary_;
    if (!walk.opened) {
      console_.show(sj("LHA: 書庫を読み込めません - ") + printableLhaName(archive_));
      return {};
    }
    if (!walk.isArchive()) {
      console_.show(sj("LHA: LHA の書庫ではありません - ") + printableLhaName(archive_));
      return {};
    }
    if (!walk.cleanEnd) {
      console_.show(sj("LHA: 書庫が壊れています - ") + printableLhaName(archive_));
      ++summary_.failed;
    }
    summary_.archiveRead = true;
    console_.show(sj("        ") + std::to_string(summary_.extracted) +
                  sj(" 個のファイルを展開しました。"));
    return summary_;
  }

 private:
  bool refuse(const Text& why, std::string_view shown) {
    console_.show(why + printableLhaName(shown) + sj("  (展開しません)"));
    ++summary_.failed;
    return true;
  }

  FileSystem& fs_;
  Console& console_;
  std::string archive_;
  std::string directoryHost_;
  std::string systemDirectory_;
  std::vector<std::string> written_;  // host paths, to take back when the archive is too large
  LhaSummary summary_;
};

}  // namespace

LhaSummary extractLhaArchive(const Drive& drive, Console& console, std::string_view archive,
                             std::string_view directory, LhaMemo* memo) {
  LhaArchiveFile file = loadLhaArchive(drive, archive);
  if (!file.found) {
    console.show(lhaArchiveNotFoundMessage(archive));
    return {};
  }
  if (file.notRegular) {
    console.show(sj("LHA: 書庫が通常のファイルではありません - ") + printableLhaName(archive));
    LhaSummary summary;
    summary.notRegular = true;
    return summary;
  }
  if (file.tooLarge) {
    console.show(sj("LHA: 書庫が大きすぎます - ") + printableLhaName(archive));
    LhaSummary summary;
    summary.archiveTooLarge = true;
    return summary;
  }
  if (!file.loaded) {
    console.show(sj("LHA: 書庫を読み込めません - ") + printableLhaName(archive));
    return {};
  }
  std::optional<std::string> directoryHost = drive.hostPath(directory);
  if (!directoryHost || !drive.fileSystem().stat(*directoryHost).isDirectory) {
    console.show(sj("LHA: 展開先のディレクトリがありません - ") + printableLhaName(directory));
    return {};
  }

  Extraction extraction(drive, console, archive, directory, std::move(*directoryHost));
  if (memo == nullptr) {
    // Member by member, so that only one member is in memory at a time.
    return extraction.finish(
        walkLhaArchive(*file.bytes, [&](LhaMember&& member) { return extraction.take(member); }));
  }
  const LhaMemo::Archive& decoded = memo->decoded(std::move(file.bytes));
  LhaWalk walk = decoded.walk;
  for (const LhaMember& member : decoded.members) {
    if (!extraction.take(member)) {
      walk.stopped = true;
      break;
    }
  }
  return extraction.finish(walk);
}

namespace {

void runLha(CommandContext& context, const std::vector<std::string>& args, LhaMemo* memo) {
  if (args.size() != 3 || (args[0] != "E" && args[0] != "e")) {
    context.console.show(sj("LHA: 使い方  LHA E 書庫 展開先ディレクトリ\\"));
    return;
  }
  LhaSummary summary = extractLhaArchive(context.drive, context.console, args[1], args[2], memo);
  // A member that could not be written is the run-time error of its write,
  // so that it is not taken for a missing file by the stage that reads it.
  if (summary.writeError != 0) throw RunError(summary.writeError, summary.failedFile);
  if (summary.notRegular) throw RunError(kErrPathFileAccess, notRegularFileText(args[1]));
  if (summary.archiveTooLarge)
    throw RunError(kErrOutOfMemory, args[1] + sj(": 書庫が大きすぎます"));
  if (summary.tooLarge)
    throw RunError(kErrDiskFull, args[1] + sj(": 展開するファイルの合計が 512 MiB を超えます"));
}

}  // namespace

void lhaCommand(CommandContext& context, const std::vector<std::string>& args) {
  runLha(context, args, nullptr);
}

BuiltinCommand lhaCommandWith(LhaMemo& memo) {
  return [&memo](CommandContext& context, const std::vector<std::string>& args) {
    runLha(context, args, &memo);
  };
}

}  // namespace tavi
