#include "shell/editor_commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/paths.h"
#include "common/sjis.h"
#include "common/temporary_files.h"
#include "viewer/file_viewer.h"

namespace tavi {

namespace {

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The editor command typed at the prompt opens the files; an empty or blank
// one opens them in the built-in viewer, so that nothing is handed to the
// shell that it could run (a data file with the execute bit, as on FAT
// mounts). When no file matches, the user is told so instead of an editor
// getting the pattern itself.
void editWith(Runtime& rt, const char* prompt, std::string_view opened) {
  Console& c = rt.console;
  c.clearScreen();
  c.moveCursor(5, 10);
  c.show(sj(prompt));
  c.moveCursor(5, 54);
  Text editor = c.askText("");
  std::vector<std::string> files = matchingFiles(rt.drive, opened);
  if (files.empty()) {
    c.moveCursor(8, 10);
    c.show(std::string(opened) + sj(" に当たるファイルがありません。"));
    c.moveCursor(10, 10);
    c.show(sj("何かキーを押して下さい。"));
    c.readKey();
    return;
  }
  if (isBlank(editor)) {
    viewFiles(c, rt.drive, files);
    return;
  }
  const int status = rt.commands.run(editor + " " + std::string(opened));
  if (status == 0) return;
  // The editor's own complaint ("not found") would be drawn over at once.
  c.moveCursor(8, 10);
  c.show(sj("コマンドが終了状態 ") + std::to_string(status) + sj(" で終わりました: ") + editor);
  c.moveCursor(10, 10);
  c.show(sj("何かキーを押して下さい。"));
  c.readKey();
}

}  // namespace

void editPredictionSheets(Runtime& rt) {
  editWith(rt, "エディタの起動コマンドを入力して下さい。", kSheetFilesPattern);
}

void editBettingFiles(Runtime& rt) {
  editWith(rt, "エディタの起動コマンドを入力して下さい。", kBettingFilesPattern);
}

void editStandardTimes(Runtime& rt) {
  editWith(rt, "エデイタの起動コマンドを入力して下さい。", kStandardTimesPath);
}

void deleteWorkFiles(Runtime& rt) {
  rt.console.clearScreen();
  rt.commands.run("DEL " + std::string(kWorkDirectory) + "*.*");
  // Temporary files that killed jobs left beside the sheets and the tables;
  // only names of the program's own temporary pattern are touched.
  for (std::string_view directory : {kDataDirectory, kTaviDirectory})
    if (std::optional<std::string> host = rt.drive.hostPath(withoutClosingSeparator(directory)))
      removeLeftoverTemporaries(rt.drive.fileSystem(), *host);
}

}  // namespace tavi
