// The runtime of a job that runs without a terminal (batch mode, the jobs
// over many days): the drive, a file table of its own, answers typed ahead,
// a screen nobody sees and the system clock. External commands are only
// recorded; the built-in ones (LHA, DEL, COPY) run.
#pragma once

#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/display.h"
#include "common/drive.h"
#include "common/file_table.h"
#include "common/keyboard.h"
#include "common/runtime.h"
#include "common/screen.h"

namespace tavi {

struct HeadlessSystem {
  /// REQUIRES: `d` outlives the system.
  explicit HeadlessSystem(const Drive& d) : drive(d), files(d) {}
  HeadlessSystem(const HeadlessSystem&) = delete;
  HeadlessSystem& operator=(const HeadlessSystem&) = delete;

  const Drive& drive;
  FileTable files;
  ScriptedKeyboard keyboard;
  Screen screen;
  NullDisplay display;
  Console console{screen, keyboard, display};
  RecordingExternalCommands external;
  CommandInterpreter commands{drive, console, external};
  SystemClock clock;
  Runtime rt{drive, files, console, commands, clock};
};

}  // namespace tavi
