/*
 * Checks that a program has a terminal it can draw on, and joins display, keyboard, drive and
 * commands into one runtime.
 */
#include "common/terminal_system.h"

#include <unistd.h>

#include <cstdio>

namespace tavi {

bool requireTerminal(const char* program) {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return chooseTerminalDescription(program);
  std::fprintf(stderr, "%s: 端末から起動してください (標準入力・出力が端末ではありません)。\n",
               program);
  return false;
}

TerminalSystem::TerminalSystem(std::string root)
    : drive_(fs_, std::move(root)),
      files_(drive_),
      keyboard_(display_),
      console_(screen_, keyboard_, display_),
      shell_(display_),
      commands_(drive_, console_, shell_),
      runtime_{drive_, files_, console_, commands_, clock_} {
  // File activity updates the console, so screen changes can appear during long file work.
  files_.setActivityHook([this] { console_.update(); });
}

}  // namespace tavi
