/*
 * Turns the parsed command line into import options and runs the import, with progress on standard
 * error and the summary on standard output; the import's status is returned unchanged.
 */
#include "shell/database_job.h"

#include <cstdio>

#include "common/clock.h"
#include "common/progress_bar.h"
#include "database/database_import.h"

namespace tavi {

int runDatabaseJob(const JobContext& context, const JobArgs& args) {
  db::ImportOptions options;
  // at() throws std::out_of_range when there is no FILE word.
  options.databasePath = args.words.at(0);
  options.from = args.value("--from");
  options.to = args.value("--to");
  options.wait = context.wait;
  SystemClock clock;
  ProgressBar bar(stderr, clock);
  db::ImportProgress progress;
  progress.days = bar.callback();
  // Captures bar by reference, so it must not be called after this function returns.
  progress.message = [&bar](std::string_view line) {
    bar.message("tavirune: database: " + std::string(line));
  };
  // The bar's line ends before the summary, which goes to standard output.
  progress.finished = [&bar] { bar.clear(); };
  return db::importHistory(context.drive, options, clock, progress, stdout);
}

}  // namespace tavi
