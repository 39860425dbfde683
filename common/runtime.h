// Everything a stage may touch: the drive's files, the console and the
// command interpreter, and the clock. Stages get it as their one argument
// and reach the outside world only through it.
#pragma once

#include "common/clock.h"
#include "common/command_runner.h"
#include "common/console.h"
#include "common/drive.h"
#include "common/file_table.h"

namespace tavi {

class TableCache;  // speedindex/table_cache.h

struct Runtime {
  const Drive& drive;
  FileTable& files;
  Console& console;
  CommandRunner& commands;
  Clock& clock;
  /// For a run of many days: KTIME.DAT and BABA.DAT kept loaded between the
  /// stages. Without it a stage loads them itself.
  TableCache* tables = nullptr;
};

/// A stage of a menu choice.
using Stage = void (*)(Runtime&);

}  // namespace tavi
