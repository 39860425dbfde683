// Everything a stage may touch: the drive's files, the console and the
// command interpreter, and the clock. Stages get it as their one argument
// and reach the outside world only through it.
#pragma once

#include <string>

#include "common/clock.h"
#include "common/command_runner.h"
#include "common/console.h"
#include "common/drive.h"
#include "common/file_table.h"
#include "common/numbers.h"

namespace tavi {

class TableCache;  // speedindex/table_cache.h

/// What a stage did, recorded by the stage for whoever runs it (batch mode,
/// the history job), so that none of them reads it off the screen. A field
/// keeps its value unless the stage it belongs to runs.
struct StageOutcome {
  /// What the results conversion did with the day's line of BABA.DAT.
  enum class DayLine {
    kNone,             // no line: the results held no race of a day
    kAppended,         // the day had no line yet
    kReplaced,         // appended, replacing the day's earlier values
    kConvertedBefore,  // the day's line says the same already: nothing appended
  };
  DayLine dayLine = DayLine::kNone;
  Text dayLineText;  // the day's line, without its line end; empty for kNone
  /// The model stage wrote no probabilities for the sheet although there is
  /// a model; the console's status says why.
  bool modelNotUsed = false;
  /// For a model file that did not read: the file and why, in full (UTF-8).
  std::string modelNotUsedDetail;
};

struct Runtime {
  const Drive& drive;
  FileTable& files;
  Console& console;
  CommandRunner& commands;
  Clock& clock;
  /// For a run of many days: KTIME.DAT and BABA.DAT kept loaded between the
  /// stages. Stages read the tables through speedindex/stage_tables.h, which
  /// loads them for the stage when this is not set.
  TableCache* tables = nullptr;
  StageOutcome outcome{};
};

/// A stage of a menu choice.
using Stage = void (*)(Runtime&);

}  // namespace tavi
