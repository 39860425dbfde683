// The runtime of a program on the real terminal, disk and clock: what
// tavirune and taviinst both start with.
#pragma once

#include <string>

#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/drive.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/runtime.h"
#include "common/screen.h"
#include "common/terminal.h"

namespace tavi {

/// True when standard input and output are a terminal of which curses has a
/// usable description (chooseTerminalDescription); otherwise prints why the
/// program cannot start, as `program`, on standard error.
bool requireTerminal(const char* program);

class TerminalSystem {
 public:
  /// Starts curses; the drive is the host directory `root`.
  /// REQUIRES: requireTerminal() held. Only one may exist at a time.
  explicit TerminalSystem(std::string root);
  TerminalSystem(const TerminalSystem&) = delete;
  TerminalSystem& operator=(const TerminalSystem&) = delete;

  Runtime& runtime() { return runtime_; }
  Console& console() { return console_; }
  FileTable& files() { return files_; }

 private:
  RealFileSystem fs_;
  Drive drive_;
  FileTable files_;
  Screen screen_;
  TerminalDisplay display_;
  TerminalKeyboard keyboard_;
  Console console_;
  ShellCommands shell_;
  CommandInterpreter commands_;
  SystemClock clock_;
  Runtime runtime_;
};

}  // namespace tavi
