#include "shell/standard_times_job.h"

#include <unistd.h>

#include <cstdio>

#include "common/meeting_days.h"
#include "standardtimes/standard_times_job.h"

namespace tavi {

namespace {

constexpr int kBarWidth = 40;

// A progress bar on standard error when it is a terminal.
void showProgress(int done, int total) {
  const int filled = total > 0 ? done * kBarWidth / total : kBarWidth;
  std::fprintf(stderr, "\r[%-*.*s] %d/%d days", kBarWidth, filled,
               "########################################", done, total);
  if (done == total) std::fputs("\n", stderr);
}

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
    const bool hasValue = i + 1 < args.size();
    if (a == "--install") {
      request.install = true;
    } else if (a == "--from" && hasValue && isMeetingBound(args[i + 1])) {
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
  if (isatty(STDERR_FILENO)) request.progress = showProgress;

  StandardTimesOutcome outcome = runStandardTimes(drive, request);
  std::fputs(outcome.report.c_str(), stdout);
  if (outcome.status != 0)
    std::fprintf(stderr, "tavirune: standard-times: %s\n", outcome.error.c_str());
  return outcome.status;
}

}  // namespace tavi
