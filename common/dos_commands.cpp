// The DEL and COPY commands of the built-in command interpreter.
#include <optional>
#include <vector>

#include "common/command_interpreter.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/temporary_files.h"
#include "common/text.h"

namespace tavi {

namespace {

// Host directory of a copy target: "A:\TAVI" is on drive A (driveHostPath);
// a target without a drive is on the current drive.
std::optional<std::string> targetDirectory(const CommandContext& context, std::string_view target) {
  if (target.find(':') == std::string_view::npos) return context.drive.hostPath(target);
  return driveHostPath(target, context.drive.fileSystem(), context.env);
}

}  // namespace

void delCommand(CommandContext& context, const std::vector<std::string>& args) {
  Console& console = context.console;
  if (args.empty()) {
    console.show(sj("パラメータの数が違います。"));
    return;
  }
  auto where = context.drive.hostDirectoryAndName(args[0]);
  FileSystem& fs = context.drive.fileSystem();
  std::vector<DirectoryEntry> entries;
  // A directory that is missing or is no directory, and a file that could
  // not be deleted, are run-time errors after the message: the files asked
  // for are still there.
  if (!where || fs.listDirectory(where->first, &entries) != 0) {
    console.show(sj("パスが見つかりません。"));
    throw RunError(kErrPathNotFound, args[0]);
  }
  std::vector<std::string> doomed;
  for (const DirectoryEntry& e : entries)
    if (!e.isDirectory && wildcardMatch(where->second, e.name)) doomed.push_back(e.name);
  if (where->second == "*.*") {
    Text answer =
        console.askText(sj("ディレクトリ中の全ファイルを削除します。よろしいですか (Y/N)?"), true);
    if (answer.empty() || (answer[0] != 'Y' && answer[0] != 'y')) return;
  }
  if (doomed.empty()) {
    console.show(sj("削除するファイルがありません。"));
    return;
  }
  std::optional<RunError> failed;
  for (const std::string& name : doomed) {
    if (int err = fs.removeFile(where->first + "/" + name); err != 0) {
      console.show(sj("削除できません: ") + name);
      std::size_t end = args[0].find_last_of("\\/");
      std::string directory = end == std::string::npos ? "" : args[0].substr(0, end + 1);
      if (!failed) failed = RunError(writeErrorNumber(err), directory + name);
    }
  }
  if (failed) throw *failed;
}

void copyCommand(CommandContext& context, const std::vector<std::string>& args) {
  Console& console = context.console;
  if (args.size() != 2) {
    console.show(sj("パラメータの数が違います。"));
    return;
  }
  FileSystem& fs = context.drive.fileSystem();
  const std::string& source = args[0];
  // Sources are names in the current directory, matched without case; a
  // program named NAME.EXE is the executable NAME of this system.
  std::string directory = context.env.currentDirectory().value_or(".");
  std::vector<DirectoryEntry> entries;
  fs.listDirectory(directory, &entries);
  std::vector<std::string> names;
  for (const DirectoryEntry& e : entries)
    if (!e.isDirectory && wildcardMatch(source, e.name)) names.push_back(e.name);
  if (names.empty() && source.size() > 4 &&
      equalsIgnoringAsciiCase(source.substr(source.size() - 4), ".EXE")) {
    std::string program = source.substr(0, source.size() - 4);
    for (const DirectoryEntry& e : entries)
      if (!e.isDirectory && equalsIgnoringAsciiCase(e.name, program)) names.push_back(e.name);
  }
  if (names.empty()) {
    console.show(sj("ファイルが見つかりません - ") + source);
    return;
  }
  std::optional<std::string> target = targetDirectory(context, args[1]);
  // One file may be copied to a name of its own: "COPY KTIME.DAT A:\TAVI\KTIME.NEW".
  std::string copyName;
  if (target && names.size() == 1 && !fs.stat(*target).isDirectory) {
    const std::size_t slash = target->rfind('/');
    if (slash != std::string::npos && slash > 0 && fs.stat(target->substr(0, slash)).isDirectory) {
      copyName = target->substr(slash + 1);
      target = target->substr(0, slash);
    }
  }
  if (!target || !fs.stat(*target).isDirectory) {
    console.show(sj("コピー先のディレクトリがありません - ") + args[1]);
    return;
  }
  int copied = 0;
  for (const std::string& name : names) {
    std::string data;
    FileInfo info = fs.stat(directory + "/" + name);
    if (fs.readFile(directory + "/" + name, &data) != 0) {
      console.show(sj("読み込めません - ") + name);
      continue;
    }
    // An existing file of that name, in any case, is the one replaced.
    const std::string& as = copyName.empty() ? name : copyName;
    std::string destination = *target + "/" + entryNamed(fs, *target, as);
    std::string temp = *target + "/" + temporaryFileName(as);
    removeTemporariesOf(fs, *target, as);
    if (fs.writeNewFile(temp, data, info.isExecutable, /*sync=*/true) != 0 ||
        fs.renameFile(temp, destination) != 0) {
      fs.removeFile(temp);
      console.show(sj("コピーできません - ") + name);
      continue;
    }
    console.show(name);
    ++copied;
  }
  console.show(sj("        ") + std::to_string(copied) + sj(" 個のファイルをコピーしました。"));
}

}  // namespace tavi
