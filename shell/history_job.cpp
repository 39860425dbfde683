#include "shell/history_job.h"

#include <cstdio>

#include "common/clock.h"
#include "common/progress_bar.h"
#include "history/history.h"
#include "model/probability_stage.h"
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

}  // namespace

int runHistoryJob(const JobContext& context, const JobArgs& args) {
  const Drive& drive = context.drive;
  HistoryOptions options;
  options.predict = args.has("--predict");
  options.dryRun = args.has("--dry-run");
  options.from = args.value("--from");
  options.to = args.value("--to");
  // The day's probabilities are the job's own (--model), never MODEL.DAT's.
  std::vector<Stage> predict = stagesOf(1);
  std::erase(predict, &writeWinProbabilities);
  HistoryStages stages{predict, stagesOf(3), stagesOf(4)};
  SystemClock clock;
  DaysProgress progress(clock);
  return runHistory(drive, options, stages, progress, stdout);
}

}  // namespace tavi
