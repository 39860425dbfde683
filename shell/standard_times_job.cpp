/*
 * Reads the words of standard-times in one pass from left to right, then runs the request with a
 * progress bar. A word that fits no option, or an option whose value is missing or fails its test,
 * ends the job with status 2 before the run starts. The report goes to standard output whatever
 * the status.
 */
#include "shell/standard_times_job.h"

#include <cstdio>

#include "common/clock.h"
#include "common/meeting_days.h"
#include "common/progress_bar.h"
#include "standardtimes/standard_times_job.h"

namespace tavi {

namespace {

// Accepts 1 to 9999: "0012" counts as 12, while "0" and "10000" are refused. The limit of four
// digits also keeps std::stoi within int.
bool isCount(const std::string& text) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::stoi(text) >= 1;
}

}  // namespace

int runStandardTimesJob(const Drive& drive, const std::vector<std::string>& args) {
  StandardTimesRequest request;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Tested before args[i + 1] is read, so an option standing last falls through to the usage
    // message.
    const bool hasValue = i + 1 < args.size();
    if (a == "--install") {
      request.install = true;
    } else if (a == "--from" && hasValue && isMeetingBound(args[i + 1])) {
      // The increment steps over the value, so the loop does not take it for an option.
      request.from = args[++i];
    } else if (a == "--to" && hasValue && isMeetingBound(args[i + 1])) {
      request.to = args[++i];
    } else if (a == "--out" && hasValue) {
      request.outPath = args[++i];
    } else if (a == "--min-races" && hasValue && isCount(args[i + 1])) {
      request.minRaces = std::stoi(args[++i]);
    } else {
      std::fprintf(stderr,
                   "tavirune: standard-times: bad option %s\n"
                   "usage: tavirune standard-times [--from CODE] [--to CODE] [--min-races N] "
                   "[--out FILE] [--install]\n",
                   a.c_str());
      return 2;
    }
  }
  SystemClock clock;
  ProgressBar bar(stderr, clock);
  request.progress = bar.callback();
  StandardTimesOutcome outcome = runStandardTimes(drive, request);
  bar.clear();
  std::fputs(outcome.report.c_str(), stdout);
  if (outcome.status != 0)
    std::fprintf(stderr, "tavirune: standard-times: %s\n", outcome.error.c_str());
  return outcome.status;
}

}  // namespace tavi
