#include "installer/installer_program.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/drive.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/run_error.h"
#include "common/screen.h"
#include "common/terminal.h"
#include "installer/drive_mapping.h"
#include "installer/installer.h"

namespace tavi {

int installerProgram() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "taviinst: 端末から起動してください (標準入力・出力が端末ではありません)。\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  if (ec) {
    std::fprintf(stderr, "taviinst: 現在のディレクトリがわかりません。\n");
    return 2;
  }
  RealFileSystem fs;
  Drive drive(fs, here.string());
  FileTable files(drive);
  Screen screen;
  TerminalDisplay display;
  TerminalKeyboard keyboard(display);
  Console console(screen, keyboard, display);
  ShellCommands shell(display);
  CommandInterpreter commands(drive, console, shell);
  SystemClock clock;
  Runtime rt{drive, files, console, commands, clock};
  ProcessEnvironment env;
  try {
    runInstaller(rt, env, [&console] { hintPause(console); });
  } catch (const KeyboardClosed&) {
    return 1;
  }
  return 0;
}

}  // namespace tavi
