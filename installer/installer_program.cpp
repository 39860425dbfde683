/*
 * Makes sure of a terminal and a current directory before anything is drawn, then runs the
 * dialogue on a TerminalSystem built from that directory. The result of runInstaller is dropped,
 * so a stopped or aborted installation also exits with 0.
 */
#include "installer/installer_program.h"

#include <cstdio>
#include <optional>
#include <string>

#include "common/run_error.h"
#include "common/terminal_system.h"
#include "installer/drive_mapping.h"
#include "installer/installer.h"

namespace tavi {

int installerProgram() {
  if (!requireTerminal("taviinst")) return 2;
  const Environment& env = processEnvironment();
  std::optional<std::string> here = env.currentDirectory();
  if (!here) {
    std::fprintf(stderr, "taviinst: 現在のディレクトリがわかりません。\n");
    return 2;
  }
  TerminalSystem system(*here);
  Console& console = system.console();
  try {
    runInstaller(system.runtime(), env, [&console] { hintPause(console); });
  } catch (const KeyboardClosed&) {
    return 1;
  }
  return 0;
}

}  // namespace tavi
