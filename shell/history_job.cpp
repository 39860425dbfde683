#include "shell/history_job.h"

#include <cstdio>

#include "common/clock.h"
#include "common/meeting_days.h"
#include "common/progress_bar.h"
#include "history/history.h"
#include "shell/main_menu.h"

namespace tavi {

namespace {

const std::vector<Stage>& stagesOf(int choice) {
  for (const DispatchEntry& entry : menuDispatchTable())
    if (entry.choice == choice) return entry.stages;
  static const std::vector<Stage> none;
  return none;
}

// The run's days as a bar on standard error, the skipped days above it.
class DaysProgress : public HistoryProgress {
 public:
  explicit DaysProgress(Clock& clock) : bar_(stderr, clock) {}
  void beforeDay(int done, int total, std::string_view code) override {
    bar_.show(done, total, code);
  }
  void afterDay(int done, int total) override { bar_.show(done, total, {}); }
  void message(std::string_view utf8Line) override {
    bar_.message("tavirune: " + std::string(utf8Line));
  }
  void finished() override { bar_.clear(); }

 private:
  ProgressBar bar_;
};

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
  SystemClock clock;
  DaysProgress progress(clock);
  return runHistory(drive, options, stages, progress, stdout);
}

}  // namespace tavi
