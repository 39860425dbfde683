/*
 * Runs the payouts checker on the file named by the first word, prints its text as it comes, and
 * maps the result to an exit status.
 */
#include "shell/payouts_job.h"

#include <cstdio>

#include "payouts/payouts_check.h"
#include "shell/job_errors.h"

namespace tavi {

int runPayoutsCheckJob(const JobContext& context, const JobArgs& args) {
  const PayoutsCheck check = checkPayoutsFile(
      context.drive, args.words.at(0),
      [](const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); });
  if (!check.error.empty()) return printJobFailure("payouts check", check.error);
  return check.status;
}

}  // namespace tavi
