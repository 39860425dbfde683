#include "shell/program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/drive.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/run_error.h"
#include "common/screen.h"
#include "common/terminal.h"
#include "shell/batch.h"
#include "shell/main_menu.h"

namespace tavi {

int runInteractive(const char* driveRoot) {
  std::string root = driveRoot != nullptr ? driveRoot : defaultDriveRoot();
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "tavirune: 端末から起動してください (標準入力・出力が端末ではありません)。\n"
                 "tavirune: batch jobs: tavirune --help\n");
    return 2;
  }
  struct stat st;
  if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "tavirune: ドライブのディレクトリがありません: %s\n", root.c_str());
    return 2;
  }
  RealFileSystem fs;
  Drive drive(fs, root);
  FileTable files(drive);
  Screen screen;
  TerminalDisplay display;
  TerminalKeyboard keyboard(display);
  Console console(screen, keyboard, display);
  ShellCommands shell(display);
  CommandInterpreter commands(drive, console, shell);
  SystemClock clock;
  Runtime rt{drive, files, console, commands, clock};
  try {
    mainMenu(rt);
  } catch (const KeyboardClosed&) {
    files.closeAllQuietly();
    return 1;
  }
  files.closeAllQuietly();
  return 0;
}

int taviruneMain(int argc, char** argv) {
  // Options alone (--drive DIR) still start the menu; runBatch decides.
  if (argc > 1) return runBatch(argc, argv);
  return runInteractive(nullptr);
}

}  // namespace tavi
