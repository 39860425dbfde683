#include "shell/editor_commands.h"

#include <string>
#include <string_view>

#include "common/paths.h"
#include "common/sjis.h"

namespace tavi {

namespace {

void editWith(Runtime& rt, const char* prompt, std::string_view opened) {
  Console& c = rt.console;
  c.clearScreen();
  c.moveCursor(5, 10);
  c.show(sj(prompt));
  c.moveCursor(5, 54);
  Text editor = c.askText("");
  rt.commands.run(editor + " " + std::string(opened));
}

}  // namespace

void editPredictionSheets(Runtime& rt) {
  editWith(rt, "エディタの起動コマンドを入力して下さい。", std::string(kDataDirectory) + "H*.DAT");
}

void editBettingFiles(Runtime& rt) {
  editWith(rt, "エディタの起動コマンドを入力して下さい。", std::string(kDataDirectory) + "K*.DAT");
}

void editStandardTimes(Runtime& rt) {
  editWith(rt, "エデイタの起動コマンドを入力して下さい。", kStandardTimesPath);
}

void deleteWorkFiles(Runtime& rt) {
  rt.console.clearScreen();
  rt.commands.run("DEL " + std::string(kWorkDirectory) + "*.*");
}

}  // namespace tavi
