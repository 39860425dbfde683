#include "shell/history_job.h"

#include <cstdio>

#include "common/meeting_days.h"
#include "history/history.h"
#include "history/progress_bar.h"
#include "shell/main_menu.h"

namespace tavi {

namespace {

const std::vector<Stage>& stagesOf(int choice) {
  for (const DispatchEntry& entry : menuDispatchTable())
    if (entry.choice == choice) return entry.stages;
  static const std::vector<Stage> none;
  return none;
}

int usageError(const std::string& what) {
  std::fprintf(stderr,
               "tavirune: history: %s\n"
               "usage: tavirune history [--from CODE] [--to CODE] [--predict] [--dry-run]\n",
               what.c_str());
  return 2;
}

}  // namespace

int runHistoryJob(const Drive& drive, const std::vector<std::string>& args) {
  HistoryOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--predict") {
      options.predict = true;
    } else if (a == "--dry-run") {
      options.dryRun = true;
    } else if (a == "--from" || a == "--to") {
      if (i + 1 >= args.size()) return usageError(a + " takes a meeting code");
      const std::string& code = args[++i];
      if (!isMeetingBound(code))
        return usageError("not a meeting code or its first digits: " + code);
      (a == "--from" ? options.from : options.to) = code;
    } else {
      return usageError("unknown option " + a);
    }
  }
  HistoryStages stages{stagesOf(1), stagesOf(3), stagesOf(4)};
  TerminalProgress progress(stderr);
  return runHistory(drive, options, stages, progress, stdout);
}

}  // namespace tavi
