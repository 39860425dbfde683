#include "shell/editor_commands.h"

#include "common/sjis.h"

namespace tavi {

namespace {

void editWith(Runtime& rt, const char* prompt, const char* opened) {
  Console& c = rt.console;
  c.clearScreen();
  c.moveCursor(5, 10);
  c.show(sj(prompt));
  c.moveCursor(5, 54);
  Text editor = c.askText("");
  rt.commands.run(editor + opened);
}

}  // namespace

void editPredictionSheets(Runtime& rt) {
  editWith(rt, "エディタの起動コマンドを入力して下さい。", " \\TAVI\\DATA\\H*.DAT");
}

void editBettingFiles(Runtime& rt) {
  editWith(rt, "エディタの起動コマンドを入力して下さい。", " \\TAVI\\DATA\\K*.DAT");
}

void editStandardTimes(Runtime& rt) {
  editWith(rt, "エデイタの起動コマンドを入力して下さい。", " \\TAVI\\KTIME.DAT");
}

void deleteWorkFiles(Runtime& rt) {
  rt.console.clearScreen();
  rt.commands.run("DEL \\TAVI\\WORK\\*.*");
}

}  // namespace tavi
