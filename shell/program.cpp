/*
 * Sends a call with any argument to batch mode and one without to the menu on the terminal. The
 * menu's start tests the terminal, then the drive directory, and only then builds the terminal
 * system and the lock, so a refused start returns 2 with neither built.
 */
#include "shell/program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/drive.h"
#include "common/drive_lock.h"
#include "common/environment.h"
#include "common/run_error.h"
#include "common/terminal_system.h"
#include "shell/batch.h"
#include "shell/main_menu.h"

namespace tavi {

bool isDriveDirectory(const std::string& root) {
  struct stat st;
  // stat follows symbolic links, so a link to a directory passes.
  if (::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  std::fprintf(stderr, "tavirune: ドライブのディレクトリがありません: %s\n", root.c_str());
  return false;
}

int runInteractive(const char* driveRoot) {
  std::string root = driveRoot != nullptr ? driveRoot : defaultDriveRoot();
  if (!requireTerminal("tavirune")) {
    std::fprintf(stderr, "tavirune: batch jobs: tavirune --help\n");
    return 2;
  }
  if (!isDriveDirectory(root)) return 2;
  TerminalSystem system(root);
  // Declared after the system, so it is destroyed before the system whose drive it was given.
  DriveLock lock(system.runtime().drive);
  try {
    mainMenu(system.runtime(), menuDispatchTable(), &lock);
  } catch (const KeyboardClosed&) {
    system.files().closeAllQuietly();
    return 1;
  }
  system.files().closeAllQuietly();
  return 0;
}

int taviruneMain(int argc, char** argv) {
  // Options alone (--drive DIR) still start the menu; runBatch decides.
  if (argc > 1) return runBatch(argc, argv);
  return runInteractive(nullptr);
}

}  // namespace tavi
